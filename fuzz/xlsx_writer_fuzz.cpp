// libFuzzer target over the XLSX writer: the input becomes a random table (any bytes as cell
// text, numbers, empty cells, a header row with empty and repeated names), written as a styled
// Excel table into a workbook, with a few lowered limits so that small inputs reach the inline
// strings and ZIP64. The workbook is then read back here: it must unzip (every entry's size and
// CRC right), every part must be well-formed XML, and every cell must read back as written
// (text decoded the way Excel decodes _xHHHH_, numbers verbatim, text that was not valid UTF-8
// refused and absent, cut text listed as cut, header cells as the table's column names).
#include <expat.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_folder.hpp"
#include "xlsx/cell_rules.hpp"
#include "xlsx/workbook.hpp"

namespace {

using fuzz_support::check;

// ---- reading the package -------------------------------------------------------------------

uint32_t u16(const std::string& b, size_t at) {
    // An offset that leads outside the file aborts here, before the bytes are read; u32 and u64
    // inherit this check.
    check(at + 2 <= b.size());
    // Little-endian, so the bytes 50 4B give 0x4B50. Without the unsigned casts a byte from 0x80
    // up could be sign-extended and spoil the upper bits.
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// Returns 64 bits although the value fits in 32, so that u64 can shift the upper half left by 32.
uint64_t u32(const std::string& b, size_t at) {
    return u16(b, at) | static_cast<uint64_t>(u16(b, at + 2)) << 16;
}

uint64_t u64(const std::string& b, size_t at) {
    return u32(b, at) | u32(b, at + 4) << 32;
}

// Inflates in a single call into a buffer of exactly the size the directory states, so a wrong
// stated size shows up as a failed check.
std::string inflate_raw(std::string_view compressed, uint64_t expected_size) {
    std::string out(expected_size, '\0');
    z_stream stream{};
    // Negative window bits select raw deflate: ZIP entries carry no zlib header or checksum.
    check(inflateInit2(&stream, -15) == Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    // Z_STREAM_END alone would accept a stream shorter than stated; total_out rules that out. A
    // longer one runs out of output space and never reaches the end.
    check(status == Z_STREAM_END && stream.total_out == expected_size);
    inflateEnd(&stream);
    return out;
}

// Entry name -> uncompressed content, from the central directory (ZIP64 fields included).
std::map<std::string, std::string> unzip(const std::string& file) {
    check(file.size() >= 22);
    const size_t end = file.size() - 22;  // the writer adds no archive comment
    check(u32(file, end) == 0x06054b50);
    uint64_t entries = u16(file, end + 10);
    uint64_t directory = u32(file, end + 16);
    // These all-ones values mean that the real numbers are in the ZIP64 end record.
    if (directory == 0xFFFFFFFF || entries == 0xFFFF) {
        // The ZIP64 locator is 20 bytes long and sits directly before the end record; it holds the
        // offset of the ZIP64 end record.
        const size_t locator = end - 20;
        check(u32(file, locator) == 0x07064b50);
        const size_t zip64_end = static_cast<size_t>(u64(file, locator + 8));
        check(u32(file, zip64_end) == 0x06064b50);
        entries = u64(file, zip64_end + 32);
        directory = u64(file, zip64_end + 48);
    }
    std::map<std::string, std::string> parts;
    size_t at = static_cast<size_t>(directory);
    for (uint64_t i = 0; i < entries; ++i) {
        check(u32(file, at) == 0x02014b50);
        const uint32_t method = u16(file, at + 10);
        const uint64_t crc = u32(file, at + 16);
        uint64_t compressed = u32(file, at + 20);
        uint64_t size = u32(file, at + 24);
        const size_t name_length = u16(file, at + 28);
        const size_t extra_length = u16(file, at + 30);
        const size_t comment_length = u16(file, at + 32);
        uint64_t local = u32(file, at + 42);
        // Covers the fixed 46 bytes plus name and extra field, so the substr below gets the full
        // name and the extra field starts inside the file.
        check(at + 46 + name_length + extra_length <= file.size());
        const std::string name = file.substr(at + 46, name_length);
        // ZIP64 extra field: the values that are 0xFFFFFFFF above, in this order.
        for (size_t extra = at + 46 + name_length; extra < at + 46 + name_length + extra_length;) {
            const uint32_t id = u16(file, extra);
            const size_t length = u16(file, extra + 2);
            if (id == 0x0001) {
                size_t field = extra + 4;
                // A value is present only if its 32-bit field is all ones, so `field` advances
                // only past values that are there. With `size` and `local` all ones but not
                // `compressed`, `size` is read at extra + 4 and `local` at extra + 12.
                if (size == 0xFFFFFFFF) {
                    size = u64(file, field);
                    field += 8;
                }
                if (compressed == 0xFFFFFFFF) {
                    compressed = u64(file, field);
                    field += 8;
                }
                if (local == 0xFFFFFFFF)
                    local = u64(file, field);
            }
            // The length excludes the 4 bytes of id and length, so they are added to reach the
            // next extra record.
            extra += 4 + length;
        }
        check(u32(file, static_cast<size_t>(local)) == 0x04034b50);
        // The data follows the local header, whose name and extra lengths are read afresh because
        // its extra field may differ in length from the directory's.
        const size_t data =
            static_cast<size_t>(local) + 30 + u16(file, local + 26) + u16(file, local + 28);
        check(data + compressed <= file.size());
        const std::string_view stored(file.data() + data, static_cast<size_t>(compressed));
        std::string content;
        if (method == 8) {
            content = inflate_raw(stored, size);
        } else {
            // Any method other than 8 must be 0, stored, where both sizes are the same by
            // definition.
            check(method == 0 && compressed == size);
            content = std::string(stored);
        }
        // The CRC is taken over the uncompressed content, so it also verifies the result of
        // inflate_raw.
        check(crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                    static_cast<uInt>(content.size())) == crc);
        // emplace reports false for a name already present, so two entries with the same name fail
        // here.
        check(parts.emplace(name, std::move(content)).second);
        at += 46 + name_length + extra_length + comment_length;
    }
    return parts;
}

// ---- reading the XML parts ------------------------------------------------------------------

// What the sheet and the shared strings hold: cell reference -> (type, text).
struct Cells {
    // In document order, because a cell of type "s" refers to its string by position.
    std::vector<std::string> shared;
    std::map<std::string, std::pair<std::string, std::string>> cells;

    // parse state
    std::string text;
    // Character data counts only inside a `t` or `v` element; on_text drops the rest, such as
    // whitespace between elements.
    bool in_text = false;
    bool in_value = false;
    std::string ref;
    std::string type;
};

void XMLCALL on_start(void* user, const XML_Char* name, const XML_Char** attributes) {
    auto& c = *static_cast<Cells*>(user);
    const std::string_view element(name);
    // Cleared per string and not per `t`, so a string split over several `t` elements is joined
    // into one text.
    if (element == "si" || element == "is") {
        c.text.clear();
    } else if (element == "t") {
        c.in_text = true;
    } else if (element == "v") {
        c.in_value = true;
        c.text.clear();
    } else if (element == "c") {
        c.ref.clear();
        // A cell without a `t` attribute is a number by the format's default.
        c.type = "n";
        // Expat passes names and values alternately and ends the array with a null pointer.
        for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
            if (std::string_view(a[0]) == "r")
                c.ref = a[1];
            if (std::string_view(a[0]) == "t")
                c.type = a[1];
        }
    }
}

void XMLCALL on_end(void* user, const XML_Char* name) {
    auto& c = *static_cast<Cells*>(user);
    const std::string_view element(name);
    if (element == "t") {
        c.in_text = false;
    } else if (element == "v") {
        c.in_value = false;
    } else if (element == "si") {
        c.shared.push_back(c.text);
    } else if (element == "c") {
        // The index is resolved at once, so the shared strings must have been parsed into the same
        // Cells before the sheet.
        if (c.type == "s") {
            const size_t index = std::stoul(c.text);
            check(index < c.shared.size());
            c.cells[c.ref] = {"s", c.shared[index]};
        } else if (c.type == "inlineStr") {
            // Inline strings are filed as "s" just like shared ones, so the comparison does not
            // depend on which form the writer chose for a text.
            c.cells[c.ref] = {"s", c.text};
        } else {
            c.cells[c.ref] = {c.type, c.text};
        }
    }
}

void XMLCALL on_text(void* user, const XML_Char* text, int length) {
    auto& c = *static_cast<Cells*>(user);
    // Appended, not assigned: Expat may deliver one run of text in several calls.
    if (c.in_text || c.in_value)
        c.text.append(text, static_cast<size_t>(length));
}

// Parses `xml` (must be well-formed) and collects cells and shared strings into `cells`.
void parse_xml(const std::string& xml, Cells* cells) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    // Without `cells` no handlers are set, and the parse only tests that the part is well-formed.
    if (cells != nullptr) {
        XML_SetUserData(parser, cells);
        XML_SetElementHandler(parser, on_start, on_end);
        XML_SetCharacterDataHandler(parser, on_text);
    }
    // The final 1 marks the whole document as delivered, so an unclosed element is an error too.
    const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    check(ok);
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Three bytes are enough, since four hex digits reach at most U+FFFF. For example, 0x20AC becomes
// E2 82 AC.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Excel's reading of _xHHHH_ (exactly four hex digits; one UTF-16 unit each, never a surrogate
// here since the writer escapes no character above U+FFFF).
std::string decode_escapes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // The length test comes first so that the index accesses after it stay inside the text.
        if (i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x' && is_hex(text[i + 2]) &&
            is_hex(text[i + 3]) && is_hex(text[i + 4]) && is_hex(text[i + 5]) &&
            text[i + 6] == '_') {
            append_utf8(out, static_cast<uint32_t>(std::stoul(text.substr(i + 2, 4), nullptr, 16)));
            // Decoded output is not scanned again: "_x005F_x000D_" gives "_" and then the plain
            // text "x000D_", so a literal "_x000D_" survives the round trip.
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Takes zero-based indices. Letters have no zero digit, hence the value - 1 in each step: row 0,
// column 27 starts with 28, yields B, goes on with 1, yields A, and returns "AB1".
std::string cell_name(uint32_t row, uint32_t column) {
    std::string letters;
    for (uint32_t value = column + 1; value > 0; value = (value - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (value - 1) % 26));
    return letters + std::to_string(row + 1);
}

size_t utf16_units(std::string_view text) {
    size_t units = 0;
    for (unsigned char c : text) {
        // Continuation bytes are skipped, so each character counts once at its lead byte. A lead
        // from 0xF0 up means a character above U+FFFF, which takes two UTF-16 units.
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const uint16_t columns = input.ConsumeIntegralInRange<uint16_t>(1, 12);
    const uint32_t rows = input.ConsumeIntegralInRange<uint32_t>(1, 40);
    const bool with_table = input.ConsumeBool();
    const bool long_cell = input.ConsumeBool();
    xlsx::WorkbookOptions options;
    options.max_shared_strings = input.ConsumeIntegralInRange<uint32_t>(0, 64);
    options.zip64_entry_threshold = input.ConsumeBool() ? 4 : 0xFFFF;

    const auto path = fuzz_support::fuzz_folder() / "book.xlsx";
    // What each cell should read back as: (type, text); absent for empty or refused cells.
    std::map<std::string, std::pair<std::string, std::string>> expected;
    // The names as given, by column. A refused or empty header cell leaves its entry empty.
    std::vector<std::string> header(columns);
    {
        // This scope ends the workbook's life before the file is read back.
        xlsx::Workbook book(path, options);
        xlsx::Worksheet& sheet = book.add_worksheet("Daten-Export");
        for (uint32_t row = 0; row < rows; ++row) {
            for (uint16_t column = 0; column < columns; ++column) {
                std::string text = input.ConsumeRandomLengthString(64);
                if (long_cell && row == 1 && column == 0)
                    text = std::string(xlsx::MAX_CELL_CHARACTERS + 5, 'x') + text;
                // Row 0 is written as text even when it looks like a number, because its cells may
                // become table column names.
                const bool number = row > 0 && xlsx::is_exact_number(text);
                try {
                    if (number) {
                        sheet.write_number(row, column, text);
                    } else {
                        sheet.write_string(row, column, text);
                    }
                } catch (const xlsx::Error&) {
                    // Only text that is not valid UTF-8 is refused.
                    check(!number && !text.empty());
                    // Skips both records below, so a refused cell is expected to be absent from
                    // the sheet.
                    continue;
                }
                if (row == 0)
                    header[column] = text;
                if (!text.empty())
                    expected[cell_name(row, column)] = {number ? "n" : "s", text};
            }
        }
        // Cut cells read back cut.
        for (const auto& cut : sheet.truncated_cells()) {
            auto& cell = expected[cell_name(cut.row, cut.column)].second;
            // The expected text is still uncut here, so its length must equal the original length
            // the writer reported.
            check(utf16_units(cell) == cut.original_length);
            // `keep` counts bytes while `units` counts UTF-16 units, the measure of the limit.
            size_t keep = 0;
            for (size_t units = 0; keep < cell.size();) {
                const unsigned char lead = static_cast<unsigned char>(cell[keep]);
                const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                const size_t needed = lead >= 0xF0 ? 2 : 1;
                // A character is kept whole or not at all: if one unit is left and the next
                // character needs two, the text ends one unit below the limit.
                if (units + needed > xlsx::MAX_CELL_CHARACTERS)
                    break;
                units += needed;
                keep += length;
            }
            cell.resize(keep);
        }
        if (with_table && rows > 1) {
            xlsx::TableOptions table;
            table.style_name = "TableStyleMedium 2";
            try {
                sheet.add_table(0, 0, rows - 1, static_cast<uint16_t>(columns - 1), table);
                // The header cells now hold the table's column names.
                for (uint16_t column = 0; column < columns; ++column)
                    expected.erase(cell_name(0, column));
                // A renamed column must report the name that was written to its header cell,
                // before the table changed it.
                for (const auto& renamed : sheet.renamed_table_columns())
                    check(renamed.given == header[renamed.column]);
            } catch (const xlsx::Error& error) {
                // Printed before the abort, since check() itself gives no reason.
                std::fprintf(stderr, "add_table refused %u rows: %s\n", rows, error.what());
                check(false);
            }
            sheet.set_column_width(0, static_cast<uint16_t>(columns - 1), 12.5);
            sheet.freeze_panes(1, 0);
        }
        // Must come before the file is opened below, which expects a finished package.
        book.close();
    }

    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto parts = unzip(file);
    check(parts.count("[Content_Types].xml") == 1 && parts.count("xl/workbook.xml") == 1);
    Cells cells;
    // Parsed ahead of the loop because on_end looks up shared strings while it reads the sheet.
    // The part may be absent.
    if (const auto shared = parts.find("xl/sharedStrings.xml"); shared != parts.end())
        parse_xml(shared->second, &cells);
    for (const auto& [name, content] : parts) {
        if (name == "xl/worksheets/sheet1.xml") {
            parse_xml(content, &cells);
        } else if (name != "xl/sharedStrings.xml") {
            parse_xml(content, nullptr);
        }
    }
    // The same condition as for adding the table; otherwise row 0 stays in `expected` and is
    // compared like other cells.
    if (with_table && rows > 1) {
        // Header cells: non-empty, unique names, as the table part lists them.
        for (uint16_t column = 0; column < columns; ++column) {
            const auto found = cells.cells.find(cell_name(0, column));
            check(found != cells.cells.end() && !found->second.second.empty());
            // Removed here as they were from `expected`, so that the counts below cover the same
            // cells.
            cells.cells.erase(found);
        }
    }
    // Equal counts, with each expected cell found below, leave no room for an extra cell in the
    // sheet.
    check(cells.cells.size() == expected.size());
    for (const auto& [ref, cell] : expected) {
        const auto found = cells.cells.find(ref);
        check(found != cells.cells.end());
        check(found->second.first == cell.first);
        // Only strings carry escapes; a number is compared by its characters, so "1.50" read back
        // as "1.5" would fail.
        const std::string text =
            cell.first == "s" ? decode_escapes(found->second.second) : found->second.second;
        check(text == cell.second);
    }
    return 0;
}
