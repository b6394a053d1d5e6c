// Reading a written workbook back with independent readers: Debian's python3 with openpyxl, and
// Gnumeric's ssconvert. Both are started with an argument vector (under Wine through the host
// bridge, see host_programs.hpp).
// Header-only test helper; not thread-safe (use from the test's thread).
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "support/host_programs.hpp"

namespace test_support {

// openpyxl's view of a workbook as JSON:
// {"sheets": [{"name", "cells": [[[value, type], ...], ...] (type "n", "s", "d" or null for
//   empty; a date as "2024-01-02 00:00:00", a time of day as "08:30:00"),
//   "formats": {"B2": "#,##0.00", ...} (every number format other than General),
//   "tables": [{"name", "ref", "style", "autofilter", "columns"}], "widths": {"A": w, ...},
//   "freeze": "A2" or null}]}
inline const char* OPENPYXL_DUMP = R"PY(
import json, sys, warnings
warnings.simplefilter("error")
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for ws in book.worksheets:
    cells = []
    formats = {}
    for row in ws.iter_rows():
        cells.append([[c.value, None if c.value is None else c.data_type] for c in row])
        formats.update({c.coordinate: c.number_format for c in row
                        if c.value is not None and c.number_format != "General"})
    tables = []
    for table in ws.tables.values():
        tables.append({"name": table.displayName, "ref": table.ref,
                       "style": table.tableStyleInfo.name if table.tableStyleInfo else None,
                       "autofilter": table.autoFilter is not None,
                       "columns": [c.name for c in table.tableColumns]})
    widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
    sheets.append({"name": ws.title, "cells": cells, "formats": formats, "tables": tables,
                   "widths": widths, "freeze": ws.freeze_panes})
print(json.dumps({"sheets": sheets}, default=str))
)PY";

inline nlohmann::json read_with_openpyxl(const std::filesystem::path& workbook) {
    auto result =
        run_host_program("/usr/bin/python3", {"-c", OPENPYXL_DUMP, workbook.string()}, {2});
    if (!result.started || result.exit_code != 0) {
        throw std::runtime_error("openpyxl could not read " + workbook.string() + ": " +
                                 result.error + result.output);
    }
    return nlohmann::json::parse(result.output);
}

// The first sheet as CSV text, as Gnumeric reads it.
inline std::string read_with_ssconvert(const std::filesystem::path& workbook,
                                       const std::filesystem::path& scratch_folder) {
    auto target = scratch_folder / "ssconvert-readback.csv";
    auto result = run_host_program(
        "ssconvert", {"--export-type=Gnumeric_stf:stf_csv", workbook.string(), target.string()},
        {1, 2}, std::chrono::seconds(60));
    if (!result.started || result.exit_code != 0) {
        throw std::runtime_error("ssconvert could not read " + workbook.string() + ": " +
                                 result.error + result.output);
    }
    std::string text;
    {
        // Closed before the file is removed: Windows refuses to delete an open file.
        std::ifstream in(target, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(target);
    return text;
}

// Python shared by the readers below: the parts of a workbook's sheets in the workbook's order,
// found through its relationships, each with its tables' names and refs.
inline const char* PACKAGE_PARTS = R"PY(
import posixpath, re, zipfile
def sheet_parts(package):
    def targets(rels_part, base):
        found = {}
        for rid, target in re.findall(r'Id="([^"]+)"[^>]*Target="([^"]+)"',
                                      package.read(rels_part).decode()):
            found[rid] = posixpath.normpath(posixpath.join(base, target))
        return found
    book_rels = targets("xl/_rels/workbook.xml.rels", "xl")
    parts = []
    for rid in re.findall(r'<sheet [^>]*r:id="([^"]+)"', package.read("xl/workbook.xml").decode()):
        part = book_rels[rid]
        tables = []
        rels = posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")
        if rels in package.namelist():
            for target in targets(rels, posixpath.dirname(part)).values():
                xml = package.read(target).decode()
                tables.append({"name": re.search(r' displayName="([^"]+)"', xml).group(1),
                               "ref": re.search(r' ref="([^"]+)"', xml).group(1)})
        parts.append((part, tables))
    return parts
)PY";

// A summary of every sheet for workbooks too long to load whole: openpyxl in read-only mode counts
// the rows and gives the first two and the last; the tables (name, ref) and the frozen cell come
// from the package's own parts, found through the workbook's relationships.
// {"sheets": [{"name", "rows", "first": [...], "second": [...], "last": [...],
//   "tables": [{"name", "ref"}], "freeze": "A2" or null, "widths": [w, ...]}]}
inline const std::string OPENPYXL_SUMMARY = std::string(PACKAGE_PARTS) + R"PY(
import json, sys
import openpyxl
path = sys.argv[1]
book = openpyxl.load_workbook(path, read_only=True)
sheets = []
for ws in book.worksheets:
    rows, first, second, last = 0, None, None, None
    for row in ws.iter_rows(values_only=True):
        rows += 1
        values = list(row)
        if rows == 1: first = values
        if rows == 2: second = values
        last = values
    sheets.append({"name": ws.title, "rows": rows, "first": first, "second": second,
                   "last": last, "tables": [], "freeze": None, "widths": []})
book.close()
package = zipfile.ZipFile(path)
for index, (part, tables) in enumerate(sheet_parts(package)):
    head = package.open(part).read(1 << 16).decode(errors="ignore")
    pane = re.search(r'<pane [^>]*topLeftCell="([A-Z]+[0-9]+)"', head)
    sheets[index]["freeze"] = pane.group(1) if pane else None
    sheets[index]["widths"] = [float(w) for w in re.findall(r'<col [^>]*width="([0-9.]+)"', head)]
    sheets[index]["tables"] = tables
print(json.dumps({"sheets": sheets}))
)PY";

inline nlohmann::json summarize_with_openpyxl(const std::filesystem::path& workbook) {
    auto result = run_host_program("/usr/bin/python3", {"-c", OPENPYXL_SUMMARY, workbook.string()},
                                   {2}, std::chrono::seconds(300));
    if (!result.started || result.exit_code != 0) {
        throw std::runtime_error("openpyxl could not summarize " + workbook.string() + ": " +
                                 result.error + result.output);
    }
    return nlohmann::json::parse(result.output);
}

// A glimpse of every sheet of a workbook too long to load whole, at the cost of its top rows:
// openpyxl in read-only mode gives the first `head_rows` rows as [value, type] pairs (as
// read_with_openpyxl does); the sheet's part, decompressed as a stream and never parsed whole,
// gives its last row's number, the raw texts of that row's values and the ranges marked as text
// meant as such (no "number stored as text" warning); the tables (name, ref) come from the
// package's own parts.
// {"sheets": [{"name", "head": [[[value, type], ...], ...], "last_row": n,
//   "last_values": ["1048572", ...], "marked": "C2:C9 D4", "tables": [{"name", "ref"}]}]}
inline const std::string OPENPYXL_GLIMPSE = std::string(PACKAGE_PARTS) + R"PY(
import json, sys
import openpyxl
path, head_rows = sys.argv[1], int(sys.argv[2])
book = openpyxl.load_workbook(path, read_only=True)
sheets = []
for ws in book.worksheets:
    head = [[[c.value, None if c.value is None else c.data_type] for c in row]
            for row in ws.iter_rows(max_row=head_rows)]
    sheets.append({"name": ws.title, "head": head})
book.close()
package = zipfile.ZipFile(path)
for index, (part, tables) in enumerate(sheet_parts(package)):
    tail = b""
    with package.open(part) as stream:
        while True:
            chunk = stream.read(1 << 20)
            if not chunk:
                break
            tail = (tail + chunk)[-(1 << 16):]
    tail = tail.decode(errors="ignore")
    last = tail.rsplit("<row ", 1)[-1].split("</row>", 1)[0]
    number = re.match(r'r="([0-9]+)"', last)
    sheets[index]["last_row"] = int(number.group(1)) if number else None
    sheets[index]["last_values"] = re.findall(r"<(?:v|t)(?: [^>]*)?>([^<]*)</(?:v|t)>", last)
    marked = re.search(r'<ignoredError sqref="([^"]*)"', tail)
    sheets[index]["marked"] = marked.group(1) if marked else ""
    sheets[index]["tables"] = tables
print(json.dumps({"sheets": sheets}, default=str))
)PY";

inline nlohmann::json glimpse_with_openpyxl(const std::filesystem::path& workbook, int head_rows) {
    auto result = run_host_program(
        "/usr/bin/python3", {"-c", OPENPYXL_GLIMPSE, workbook.string(), std::to_string(head_rows)},
        {2}, std::chrono::seconds(300));
    if (!result.started || result.exit_code != 0) {
        throw std::runtime_error("openpyxl could not glimpse " + workbook.string() + ": " +
                                 result.error + result.output);
    }
    return nlohmann::json::parse(result.output);
}

}  // namespace test_support
