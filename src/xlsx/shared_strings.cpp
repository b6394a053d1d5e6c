#include "xlsx/shared_strings.hpp"

#include <cstring>

#include "xlsx/utf8.hpp"
#include "xlsx/xml_escape.hpp"

namespace xlsx::detail {

namespace {

constexpr std::size_t kFirstSlots = 1 << 12;
constexpr std::size_t kMaxSlots = 1 << 21;

uint64_t hash_bytes(std::string_view text) {
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ (text.size() * 0xC2B2AE3D27D4EB4Full);
    const char* p = text.data();
    std::size_t left = text.size();
    while (left >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
        p += 8;
        left -= 8;
    }
    if (left > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, left);
        hash = (hash ^ word) * 0xC4CEB9FE1A85EC53ull;
    }
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    return hash;
}

}  // namespace

SharedStrings::SharedStrings(SharedStringsLimits limits) : limits_(limits) {}

uint64_t SharedStrings::hash(std::string_view text) {
    return hash_bytes(text);
}

SharedStrings::Added SharedStrings::add(std::string_view text, uint64_t hash) {
    if (text.empty() || text.size() > kMaxSharedTextBytes)
        return {Outcome::declined, 0};
    if (slots_.empty())
        slots_.resize(kFirstSlots);
    const auto tag = static_cast<uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = home_slot(tag);
    for (;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.record == 0)
            break;
        if (slot.tag != tag)
            continue;
        const char* record = record_at(slot.record - 1);
        if (static_cast<unsigned char>(record[0]) == text.size() &&
            std::memcmp(record + kRecordHeader, text.data(), text.size()) == 0) {
            uint32_t index;
            std::memcpy(&index, record + 1, sizeof index);
            ++references_;
            return {Outcome::shared, index};
        }
    }
    // A new text: the table must have room for it.
    const bool full =
        unique_count_ >= limits_.max_entries || text_bytes_ + text.size() > limits_.max_text_bytes;
    if (full)
        return {Outcome::declined, 0};
    if (!is_valid_utf8(text))
        return {Outcome::invalid, 0};
    if ((static_cast<std::size_t>(unique_count_) + 1) * 4 > slots_.size() * 3) {
        if (slots_.size() >= kMaxSlots)
            return {Outcome::declined, 0};
        grow_table();
        return add(text, hash);  // the free slot found above has moved
    }
    const uint32_t index = unique_count_;
    slots_[at] = {tag, store(text) + 1};
    ++unique_count_;
    ++references_;
    return {Outcome::shared, index};
}

void SharedStrings::grow_table() {
    std::vector<Slot> bigger(slots_.size() * 2);
    slots_.swap(bigger);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : bigger) {
        if (slot.record == 0)
            continue;
        std::size_t at = home_slot(slot.tag);
        while (slots_[at].record != 0)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

uint32_t SharedStrings::store(std::string_view text) {
    const std::size_t size = kRecordHeader + text.size();
    if (blocks_.empty() || kBlockBytes - block_fill_.back() < size) {
        blocks_.push_back(std::make_unique<char[]>(kBlockBytes));
        block_fill_.push_back(0);
    }
    char* record = blocks_.back().get() + block_fill_.back();
    record[0] = static_cast<char>(text.size());
    const uint32_t index = unique_count_;
    std::memcpy(record + 1, &index, sizeof index);
    std::memcpy(record + kRecordHeader, text.data(), text.size());
    const auto offset =
        static_cast<uint32_t>((blocks_.size() - 1) * kBlockBytes + block_fill_.back());
    block_fill_.back() += static_cast<uint32_t>(size);
    text_bytes_ += text.size();
    return offset;
}

std::string shared_strings_head_xml(uint64_t reference_count, uint32_t unique_count) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
           std::to_string(reference_count) + "\" uniqueCount=\"" + std::to_string(unique_count) +
           "\">";
}

char* write_shared_item(char* out, std::string_view text) {
    const std::string_view open =
        needs_space_preserve(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    std::memcpy(out, open.data(), open.size());
    out += open.size();
    write_escaped_text(out, text);  // stored texts are valid UTF-8
    std::memcpy(out, "</t></si>", 9);
    return out + 9;
}

}  // namespace xlsx::detail
