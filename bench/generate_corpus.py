#!/usr/bin/env python3
"""Writes the deterministic benchmark corpus into the given folder (default build-bench/corpus).

Files (written only when missing or when the generator changed):
  utf8_1m_x10.csv     1,000,000 rows x 10 mixed columns, ";" delimited UTF-8 with a signature,
                      quoted fields (with ";", doubled quotes, rare line breaks) and umlauts
  cp1252_1m_x10.csv   the same rows in Windows-1252
  wide_10k_x200.csv   10,000 rows x 200 columns, "," delimited UTF-8
  tiny_1k.csv         the first rows of utf8_1m_x10.csv, about 1 KB
  huge_1g.csv         utf8_1m_x10.csv's rows repeated to about 1 GB (for the row-limit read)
  utf8_3m_x10.csv     3,000,000 rows of the same kind: a table that goes on over three sheets
                      (written when missing, apart from the others)
"""
import os
import random
import sys

VERSION = "1"
FIRST = ["Jürgen", "Anna", "Björn", "Özlem", "Zoë", "Hans-Peter", "Marie", "Günther", "Lena", "Søren"]
LAST = ["Müller", "Schmidt", "Weiß", "Groß", "Bäcker", "Nowak", "O'Brien", "Schäfer", "Koç", "Fuß"]
CITY = ["München", "Köln", "Düsseldorf", "Berlin", "Nürnberg", "Zürich", "Wien", "Göttingen"]
NOTES = ["Lieferung bis Freitag", "Rückfrage; siehe Mail", 'Kunde sagt "dringend"', "",
         "Rabatt 3 %, Skonto 2 %", "bitte anrufen", "Größe XL; Farbe grün", "—"]


def german_amount(cents):
    sign = "-" if cents < 0 else ""
    cents = abs(cents)
    euros = f"{cents // 100:,}".replace(",", ".")
    return f"{sign}{euros},{cents % 100:02d}"


def quoted(text):
    return '"' + text.replace('"', '""') + '"'


def mixed_rows(count, rng):
    yield "ID;Datum;Name;Ort;Betrag;Menge;Aktiv;E-Mail;Bemerkung;Kategorie"
    for i in range(1, count + 1):
        first, last = rng.choice(FIRST), rng.choice(LAST)
        note = rng.choice(NOTES)
        if i % 997 == 0:
            note = "erste Zeile\nzweite Zeile"
        day, month = rng.randint(1, 28), rng.randint(1, 12)
        yield ";".join([
            str(i),
            f"{day:02d}.{month:02d}.2024",
            quoted(f"{last}, {first}"),
            rng.choice(CITY),
            german_amount(rng.randint(-500000, 5000000)),
            str(rng.randint(0, 999)),
            rng.choice(["ja", "nein"]),
            f"{first.lower()}.{last.lower()}@example.de".replace("'", ""),
            quoted(note) if note else "",
            f"K{rng.randint(1, 40):02d}",
        ])


def wide_rows(rows, columns, rng):
    yield ",".join(f"Spalte {c}" for c in range(1, columns + 1))
    for _ in range(rows):
        yield ",".join(str(rng.randint(0, 100000)) if c % 3 else f"Wert {rng.randint(0, 99)}"
                       for c in range(columns))


def write_lines(path, lines, encoding, signature=False):
    with open(path, "w", encoding=encoding, newline="") as out:
        if signature:
            out.write("\ufeff")
        for line in lines:
            out.write(line)
            out.write("\r\n")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join("build-bench", "corpus")
    os.makedirs(folder, exist_ok=True)
    long_table = os.path.join(folder, "utf8_3m_x10.csv")
    if not os.path.exists(long_table):
        write_lines(long_table + ".part", mixed_rows(3_000_000, random.Random(2030)), "utf-8",
                    signature=True)
        os.replace(long_table + ".part", long_table)
    stamp = os.path.join(folder, "VERSION")
    if os.path.exists(stamp) and open(stamp).read() == VERSION:
        return
    utf8 = os.path.join(folder, "utf8_1m_x10.csv")
    write_lines(utf8, mixed_rows(1_000_000, random.Random(2024)), "utf-8", signature=True)
    write_lines(os.path.join(folder, "cp1252_1m_x10.csv"),
                mixed_rows(1_000_000, random.Random(2024)), "cp1252")
    write_lines(os.path.join(folder, "wide_10k_x200.csv"),
                wide_rows(10_000, 200, random.Random(7)), "utf-8")
    with open(utf8, "rb") as source:
        head = source.read(1024)
    with open(os.path.join(folder, "tiny_1k.csv"), "wb") as out:
        out.write(head[: head.rfind(b"\r\n") + 2])
    with open(utf8, "rb") as source:
        header = source.readline()
        body = source.read()
    with open(os.path.join(folder, "huge_1g.csv"), "wb") as out:
        out.write(header)
        while out.tell() < 1_000_000_000:
            out.write(body)
    with open(stamp, "w") as out:
        out.write(VERSION)


if __name__ == "__main__":
    main()
