// The workbook's shared-strings table: short texts stored once in the package and referenced by
// index from their cells.
//
// Referencing a text by a small index instead of repeating it compresses markedly better (the
// sheet's deflate sees a few digits instead of a long back-reference), so text cells go through
// the table while it has room. The table is capped in entries and bytes so that a sheet of
// millions of distinct texts costs bounded memory: once it is full, or for a text longer than
// kMaxSharedTextBytes, add() declines and the caller writes the text inline.
//
// Contract: add() takes raw UTF-8 already cut to Excel's cell length; a text it stores for the
// first time must be valid UTF-8 (else it returns `invalid` and stores nothing). Indices are
// dense, in order of first appearance.
//
// Thread-safety: one thread at a time (the workbook's owning thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xlsx::detail {

// Longer texts rarely repeat; they would only fill the table.
inline constexpr std::size_t kMaxSharedTextBytes = 128;

struct SharedStringsLimits {
    uint32_t max_entries = 1'572'864;       // 3/4 of the largest hash table (2^21 slots)
    std::size_t max_text_bytes = 32 << 20;  // the texts themselves
};

class SharedStrings {
  public:
    enum class Outcome { shared, declined, invalid };
    struct Added {
        Outcome outcome;
        uint32_t index;  // valid when outcome == shared
    };

    explicit SharedStrings(SharedStringsLimits limits = {});

    Added add(std::string_view text) { return add(text, hash(text)); }
    // The same in two steps, so that a caller with several texts at hand can hash them all and
    // prefetch their slots before looking them up: the lookups then wait for memory together.
    static uint64_t hash(std::string_view text);
    void prefetch(uint64_t hash) const {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[home_slot(static_cast<uint32_t>(hash >> 32))]);
    }
    // Second step: once the slot is near, fetches the record the lookup will compare with.
    void prefetch_record(uint64_t hash) const {
        if (slots_.empty())
            return;
        const std::size_t mask = slots_.size() - 1;
        const auto tag = static_cast<uint32_t>(hash >> 32);
        for (std::size_t at = home_slot(tag); slots_[at].record != 0; at = (at + 1) & mask) {
            if (slots_[at].tag == tag) {
                __builtin_prefetch(record_at(slots_[at].record - 1));
                return;
            }
        }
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
                visit(std::string_view(record + kRecordHeader, length));
                record += kRecordHeader + length;
            }
        }
    }

  private:
    // The texts live in records [length: 1 byte][index: 4 bytes][bytes] in 1 MiB blocks; a slot
    // points to its record, so a lookup touches the slot and, on a tag match, one record (the
    // table outgrows the caches, and each miss costs more than the hashing).
    struct Slot {
        uint32_t tag = 0;     // upper half of the hash
        uint32_t record = 0;  // offset of the record + 1; 0 marks a free slot
    };
    static constexpr std::size_t kBlockBytes = 1 << 20;
    static constexpr std::size_t kRecordHeader = 5;
    static_assert(kMaxSharedTextBytes < 256);

    // A slot's place follows from its tag alone (its top bits), so growing the table moves
    // slots without reading their texts.
    std::size_t home_slot(uint32_t tag) const {
        return static_cast<std::size_t>((static_cast<uint64_t>(tag) * slots_.size()) >> 32);
    }
    const char* record_at(uint32_t offset) const {
        return blocks_[offset / kBlockBytes].get() + offset % kBlockBytes;
    }
    void grow_table();
    uint32_t store(std::string_view text);

    SharedStringsLimits limits_;
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<uint32_t> block_fill_;
    std::size_t text_bytes_ = 0;
    uint32_t unique_count_ = 0;
    uint64_t references_ = 0;
};

// The shared-strings part around its items: "<?xml ...><sst ...>" and "</sst>".
std::string shared_strings_head_xml(uint64_t reference_count, uint32_t unique_count);
inline constexpr std::string_view kSharedStringsTailXml = "</sst>";
// One <si> item; the caller provides escaped_bound(text.size()) + kSharedItemMarkupBytes bytes.
inline constexpr std::size_t kSharedItemMarkupBytes = 64;
char* write_shared_item(char* out, std::string_view text);

}  // namespace xlsx::detail
