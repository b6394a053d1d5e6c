/* The cells both writer benchmarks write (ours in C++, the libxlsxwriter peer in C): rows like
 * the conversion corpus, 2 number columns and 8 text columns with umlauts, produced by one
 * deterministic generator so both programs write exactly the same cells. */
#ifndef ORVANTA_BENCH_XLSX_BENCH_CELLS_H
#define ORVANTA_BENCH_XLSX_BENCH_CELLS_H

#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* bench_fill_row writes columns 0 to 9 by literal index, so changing this count also needs changes
   there and in bench_header. */
#define BENCH_COLUMNS 10

static const char* const bench_header[BENCH_COLUMNS] = {
    "ID", "Datum", "Name", "Ort", "Betrag", "Menge", "Aktiv", "E-Mail", "Bemerkung", "Kategorie"};
/* First and last names are picked with `% 10`, cities and notes with `% 8`. A list that changes
   length needs its modulus changed too, or entries go unused or are read past the end. */
static const char* const bench_first[] = {"Jürgen", "Anna",  "Björn",  "Özlem", "Zoë",
                                          "Hans-Peter", "Marie", "Günther", "Lena", "Søren"};
static const char* const bench_last[] = {"Müller", "Schmidt", "Weiß",    "Groß",    "Bäcker",
                                         "Nowak",  "O'Brien", "Schäfer", "Koç",     "Fuß"};
static const char* const bench_city[] = {"München",  "Köln", "Düsseldorf", "Berlin",
                                         "Nürnberg", "Zürich", "Wien",     "Göttingen"};
static const char* const bench_note[] = {"Lieferung bis Freitag", "Rückfrage; siehe Mail",
                                         "Kunde sagt \"dringend\"", "", "Rabatt 3 %, Skonto 2 %",
                                         "bitte anrufen", "Größe XL; Farbe grün", "—"};

typedef struct {
    /* Carried over from row to row. The caller sets a nonzero seed before the first row: zero
       stays zero under the shifts and xors, so each draw would return 0. */
    uint64_t state;
    char text[BENCH_COLUMNS][96];
    int is_number[BENCH_COLUMNS];
} bench_row;

static uint64_t bench_next(bench_row* row) {
    row->state ^= row->state << 13;
    row->state ^= row->state >> 7;
    row->state ^= row->state << 17;
    return row->state;
}

/* Fills the ten cells of data row `index` (1-based); an empty text is an empty cell. */
static void bench_fill_row(bench_row* row, uint32_t index) {
    const char* first = bench_first[bench_next(row) % 10];
    const char* last = bench_last[bench_next(row) % 10];
    long cents = (long)(bench_next(row) % 5500001) - 500000;
    /* Split without the sign: a remainder of 623456 gives 123456 cents, 1234 euros and the text
       "1.234,56". A remainder of 499950 gives -50 cents and "-0,50"; the minus must come from
       `cents`, as `euros` is 0 there. */
    long euros = (cents < 0 ? -cents : cents) / 100;
    char euro_text[32];
    /* One separator is enough because the amount never exceeds 50000 euros. The padding keeps
       inner zeros, so 1005 becomes "1.005". */
    if (euros >= 1000) {
        snprintf(euro_text, sizeof euro_text, "%ld.%03ld", euros / 1000, euros % 1000);
    } else {
        snprintf(euro_text, sizeof euro_text, "%ld", euros);
    }
    snprintf(row->text[0], 96, "%u", index);
    snprintf(row->text[1], 96, "%02u.%02u.2024", (unsigned)(bench_next(row) % 28 + 1),
             (unsigned)(bench_next(row) % 12 + 1));
    snprintf(row->text[2], 96, "%s, %s", last, first);
    snprintf(row->text[3], 96, "%s", bench_city[bench_next(row) % 8]);
    snprintf(row->text[4], 96, "%s%s,%02ld", cents < 0 ? "-" : "", euro_text,
             (cents < 0 ? -cents : cents) % 100);
    snprintf(row->text[5], 96, "%u", (unsigned)(bench_next(row) % 1000));
    snprintf(row->text[6], 96, "%s", bench_next(row) % 2 ? "ja" : "nein");
    snprintf(row->text[7], 96, "%s.%s%u@beispiel.de", first, last, (unsigned)(bench_next(row) % 1000));
    snprintf(row->text[8], 96, "%s", bench_note[bench_next(row) % 8]);
    snprintf(row->text[9], 96, "Kategorie %c", (char)('A' + bench_next(row) % 8));
    /* The date and the amount with its decimal comma go out as text; only columns 0 and 5 hold
       plain digits for a number cell. */
    for (int c = 0; c < BENCH_COLUMNS; ++c) row->is_number[c] = (c == 0 || c == 5);
}

#endif
