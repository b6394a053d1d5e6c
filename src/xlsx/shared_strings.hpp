// The workbook's shared-strings table: short texts stored once in the package and referenced by
// index from their cells, and the rewriter that turns the sheet stream's text placeholders into
// such references.
//
// Why: deflate finds repeats only within 32 KB, so a text that recurs every few hundred rows
// (an e-mail address, a customer) is stored again and again when written inline; referenced by
// index it is stored once. On a million-row sheet this makes the workbook about a tenth smaller.
// The table is capped in entries and bytes so that a sheet of millions of distinct texts costs
// bounded memory: once it is full, or for a text longer than MAX_SHARED_TEXT_BYTES, the text is
// written inline.
//
// Thread-safety: one thread at a time. While a sheet streams, the table belongs to that sheet's
// compressor thread (through SharedStringCells); the workbook reads it after the stream ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/deflate.hpp"

#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

namespace xlsx::detail {

// A hint only: asks for the cache line at `address` ahead of its use.
inline void prefetch_line(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#elif defined(_M_X64) || defined(_M_IX86)
    _mm_prefetch(static_cast<const char*>(address), _MM_HINT_T0);
#else
    (void)address;
#endif
}

// Longer texts rarely repeat; they would only fill the table.
inline constexpr std::size_t MAX_SHARED_TEXT_BYTES = 128;

struct SharedStringsLimits {
    uint32_t max_entries = 1'572'864;       // 3/4 of the largest hash table (2^21 slots)
    std::size_t max_text_bytes = 32 << 20;  // the texts themselves
};

class SharedStrings {
  public:
    struct Added {
        bool shared;      // false: the table declined the text (full, or the text too long)
        uint32_t index;   // valid when shared; dense, in order of first appearance
        bool line_break;  // valid when shared: the text holds an LF (looked for once, when stored)
    };

    explicit SharedStrings(SharedStringsLimits limits = {});

    // `text` must be valid UTF-8, already cut to Excel's cell length.
    Added add(std::string_view text) { return add(text, hash(text)); }
    // The same in two steps, so that a caller with several texts at hand can hash them and
    // prefetch their slots first: the table outgrows the caches, and the lookups then wait for
    // memory together instead of one after the other.
    static uint64_t hash(std::string_view text);
    void prefetch(uint64_t hash) const {
        if (!slots_.empty())
            prefetch_line(&slots_[home_slot(static_cast<uint32_t>(hash >> 32))]);
    }
    Added add(std::string_view text, uint64_t hash);

    uint32_t unique_count() const { return unique_count_; }
    uint64_t reference_count() const { return references_; }
    // Calls `visit(text)` for every stored text in index order.
    template <typename Visit>
    void for_each(Visit&& visit) const {
        for (std::size_t block = 0; block < blocks_.size(); ++block) {
            const char* record = blocks_[block].get();
            const char* const end = record + block_fill_[block];
            while (record < end) {
                const auto length = static_cast<unsigned char>(record[0]);
                visit(std::string_view(record + RECORD_HEADER, length));
                record += RECORD_HEADER + length;
            }
        }
    }

  private:
    // The texts live in records [length: 1 byte][index: 4 bytes][bytes] in 1 MiB blocks (the
    // first starts smaller and grows in place); a slot points to its record, so a lookup touches
    // the slot and, on a tag match, one record.
    struct Slot {
        uint32_t tag = 0;     // upper half of the hash
        uint32_t record = 0;  // offset of the record + 1; 0 marks a free slot
    };
    static constexpr std::size_t BLOCK_BYTES = 1 << 20;
    static constexpr std::size_t FIRST_BLOCK_BYTES = 16 << 10;
    static constexpr std::size_t RECORD_HEADER = 5;
    // Set in a record's index when its text holds a line break: indexes stay far below it (the
    // table holds at most 3/4 of 2^21 texts).
    static constexpr uint32_t LINE_BREAK_MARK = 1u << 31;
    static_assert(MAX_SHARED_TEXT_BYTES < 256);

    // A slot's place follows from its tag alone (its top bits), so growing the table moves
    // slots without reading their texts.
    std::size_t home_slot(uint32_t tag) const {
        return static_cast<std::size_t>((static_cast<uint64_t>(tag) * slots_.size()) >> 32);
    }
    const char* record_at(uint32_t offset) const {
        return blocks_[offset / BLOCK_BYTES].get() + offset % BLOCK_BYTES;
    }
    void grow_table();
    uint32_t store(std::string_view text, bool line_break);

    SharedStringsLimits limits_;
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<uint32_t> block_fill_;
    std::size_t last_block_bytes_ = 0;  // the last block's size; earlier ones are full-size
    std::size_t text_bytes_ = 0;
    uint32_t unique_count_ = 0;
    uint64_t references_ = 0;
};

// In the sheet stream, a short text cell is written as "<c" followed by a placeholder:
// TEXT_PLACEHOLDER, one byte holding the text's length, one holding the length of the cell's
// reference, the reference ("B7") and the raw UTF-8 text (valid, at most MAX_SHARED_TEXT_BYTES
// bytes). The byte cannot occur otherwise: XML text never carries it raw (it is escaped as
// _x0001_). SharedStringCells completes such cells on the compressor thread, as a shared-string
// reference or, when the table declines, inline; a text holding a line break gets the cell
// format that shows its lines.
//
// The completed cell names its reference before its type (<c r="B7" t="s">), as number cells
// do: every cell then opens with the same bytes, which deflate finds more of. Measured with
// bench/deflate_levels on sheets of the benchmark's 100,000 rows: 2.5 % smaller as text, 4.4 %
// smaller typed, and a quarter smaller at zlib's level 5 on 4,000 rows of half "Foo", half 12345.
inline constexpr char TEXT_PLACEHOLDER = '\x01';
// Written behind a cell's reference (r="B7), it gives the cell the format of text shown on its
// lines (WRAPPED_TEXT_STYLE); the attribute after it closes its value.
inline constexpr std::string_view WRAPPED_TEXT_BEHIND_REFERENCE = "\" s=\"1";
// For an inline cell whose text turned out to hold a line break while it was escaped: puts
// WRAPPED_TEXT_BEHIND_REFERENCE in at `after_reference`, moving what was written up to `end`
// (which must have room behind it), and returns the new end.
char* insert_wrapped_text_style(char* after_reference, char* end);
inline constexpr std::size_t TEXT_PLACEHOLDER_BYTES = 3;  // the mark and the two lengths

class SharedStringCells : public ChunkRewriter {
  public:
    explicit SharedStringCells(SharedStrings& table);
    void rewrite(const char* data, std::size_t length, Output& output) override;

  private:
    struct Placeholder {
        std::size_t offset;  // of the mark in the chunk
        std::size_t end;     // just past the text
        std::string_view reference;
        std::string_view text;
        uint64_t hash;
    };
    static Placeholder read_placeholder(const char* data, std::size_t at);
    SharedStrings& table_;
    std::vector<Placeholder> placeholders_;
};

// The shared-strings part around its items: "<?xml ...><sst ...>" and "</sst>".
std::string shared_strings_head_xml(uint64_t reference_count, uint32_t unique_count);
inline constexpr std::string_view SHARED_STRINGS_TAIL_XML = "</sst>";
// One <si> item; the caller provides escaped_bound(text.size()) + SHARED_ITEM_MARKUP_BYTES bytes.
inline constexpr std::size_t SHARED_ITEM_MARKUP_BYTES = 64;
char* write_shared_item(char* out, std::string_view text);

}  // namespace xlsx::detail
