#include "xlsx/shared_strings.hpp"

#include <algorithm>
#include <cstring>

#include "xlsx/package_parts.hpp"
#include "xlsx/xml_escape.hpp"

namespace xlsx::detail {

namespace {

constexpr std::size_t FIRST_SLOTS = 1 << 12;
constexpr std::size_t MAX_SLOTS = 1 << 21;

uint64_t load64(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

uint32_t load32(const char* p) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// The tail is read with whole, possibly overlapping loads: gathering its bytes one by one into a
// word stalls the load that follows.
uint64_t hash_bytes(std::string_view text) {
    const std::size_t size = text.size();
    const char* p = text.data();
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ (size * 0xC2B2AE3D27D4EB4Full);
    const auto mix = [&](uint64_t word) {
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    };
    if (size >= 8) {
        for (std::size_t pos = 0; pos + 8 < size; pos += 8)
            mix(load64(p + pos));
        mix(load64(p + size - 8));
    } else if (size >= 4) {
        mix((static_cast<uint64_t>(load32(p)) << 32) | load32(p + size - 4));
    } else if (size > 0) {
        mix((static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
            (static_cast<uint64_t>(static_cast<unsigned char>(p[size / 2])) << 8) |
            static_cast<unsigned char>(p[size - 1]));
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
    if (text.empty() || text.size() > MAX_SHARED_TEXT_BYTES)
        return {false, 0, false};
    if (slots_.empty())
        slots_.resize(FIRST_SLOTS);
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
            std::memcmp(record + RECORD_HEADER, text.data(), text.size()) == 0) {
            uint32_t index;
            std::memcpy(&index, record + 1, sizeof index);
            ++references_;
            return {true, index & ~LINE_BREAK_MARK, (index & LINE_BREAK_MARK) != 0};
        }
    }
    // A new text: the table must have room for it.
    const bool full =
        unique_count_ >= limits_.max_entries || text_bytes_ + text.size() > limits_.max_text_bytes;
    if (full)
        return {false, 0, false};
    if ((static_cast<std::size_t>(unique_count_) + 1) * 4 > slots_.size() * 3) {
        if (slots_.size() >= MAX_SLOTS)
            return {false, 0, false};
        grow_table();
        return add(text, hash);  // the free slot found above has moved
    }
    const uint32_t index = unique_count_;
    const bool line_break = std::memchr(text.data(), '\n', text.size()) != nullptr;
    slots_[at] = {tag, store(text, line_break) + 1};
    ++unique_count_;
    ++references_;
    return {true, index, line_break};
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

uint32_t SharedStrings::store(std::string_view text, bool line_break) {
    const std::size_t size = RECORD_HEADER + text.size();
    if (blocks_.empty() || last_block_bytes_ - block_fill_.back() < size) {
        if (!blocks_.empty() && last_block_bytes_ < BLOCK_BYTES) {
            // Records keep their offsets: a block only grows up to its full size.
            const std::size_t bigger = last_block_bytes_ * 2;
            std::unique_ptr<char[]> grown(new char[bigger]);
            std::memcpy(grown.get(), blocks_.back().get(), block_fill_.back());
            blocks_.back() = std::move(grown);
            last_block_bytes_ = bigger;
        } else {
            // A workbook with a few texts needs a few kilobytes, not a whole block.
            last_block_bytes_ = blocks_.empty() ? FIRST_BLOCK_BYTES : BLOCK_BYTES;
            blocks_.push_back(std::unique_ptr<char[]>(new char[last_block_bytes_]));
            block_fill_.push_back(0);
        }
    }
    char* record = blocks_.back().get() + block_fill_.back();
    record[0] = static_cast<char>(text.size());
    const uint32_t index = unique_count_ | (line_break ? LINE_BREAK_MARK : 0);
    std::memcpy(record + 1, &index, sizeof index);
    std::memcpy(record + RECORD_HEADER, text.data(), text.size());
    const auto offset =
        static_cast<uint32_t>((blocks_.size() - 1) * BLOCK_BYTES + block_fill_.back());
    block_fill_.back() += static_cast<uint32_t>(size);
    text_bytes_ += text.size();
    return offset;
}

namespace {

// Room for one completed cell (its markup and reference), apart from its escaped text.
constexpr std::size_t CELL_END_BYTES = 96;
constexpr std::size_t CELL_BYTES = escaped_bound(MAX_SHARED_TEXT_BYTES) + CELL_END_BYTES;
static_assert(WRAPPED_TEXT_STYLE == 1, "WRAPPED_TEXT_BEHIND_REFERENCE names it");
// How many placeholders ahead the slots are fetched.
constexpr std::size_t PREFETCH_DISTANCE = 8;

char* put(char* out, std::string_view literal) {
    std::memcpy(out, literal.data(), literal.size());
    return out + literal.size();
}

}  // namespace

SharedStringCells::SharedStringCells(SharedStrings& table) : table_(table) {}

SharedStringCells::Placeholder SharedStringCells::read_placeholder(const char* data,
                                                                   std::size_t at) {
    const std::size_t text_length = static_cast<unsigned char>(data[at + 1]);
    const std::size_t reference_length = static_cast<unsigned char>(data[at + 2]);
    const char* const reference = data + at + TEXT_PLACEHOLDER_BYTES;
    const std::string_view text(reference + reference_length, text_length);
    return {at,
            at + TEXT_PLACEHOLDER_BYTES + reference_length + text_length,
            {reference, reference_length},
            text,
            SharedStrings::hash(text)};
}

void SharedStringCells::rewrite(const char* data, std::size_t length, Output& output) {
    // First the placeholders and their hashes, so that slots can be fetched ahead of use.
    placeholders_.clear();
    for (std::size_t pos = 0; pos < length;) {
        const void* mark = std::memchr(data + pos, TEXT_PLACEHOLDER, length - pos);
        if (mark == nullptr)
            break;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(mark) - data);
        const Placeholder placeholder = read_placeholder(data, at);
        placeholders_.push_back(placeholder);
        pos = placeholder.end;
    }
    for (std::size_t i = 0; i < std::min(PREFETCH_DISTANCE, placeholders_.size()); ++i)
        table_.prefetch(placeholders_[i].hash);

    // Copies the plain XML in front of a placeholder, in pieces that fit the output's room.
    const auto copy = [&](std::size_t from, std::size_t to) {
        while (from < to) {
            if (output.room() == 0)
                output.more(0);
            const std::size_t piece = std::min(output.room(), to - from);
            std::memcpy(output.at, data + from, piece);
            output.at += piece;
            from += piece;
        }
    };
    std::size_t pos = 0;
    for (std::size_t i = 0; i < placeholders_.size(); ++i) {
        if (i + PREFETCH_DISTANCE < placeholders_.size())
            table_.prefetch(placeholders_[i + PREFETCH_DISTANCE].hash);
        const Placeholder& placeholder = placeholders_[i];
        copy(pos, placeholder.offset);
        const SharedStrings::Added added = table_.add(placeholder.text, placeholder.hash);
        if (output.room() < CELL_BYTES)
            output.more(CELL_BYTES);
        char* out = output.at;
        out = put(out, " r=\"");
        out = put(out, placeholder.reference);
        if (added.shared) {
            if (added.line_break)
                out = put(out, WRAPPED_TEXT_BEHIND_REFERENCE);
            out = put(out, "\" t=\"s\"><v>");
            out = write_decimal(out, added.index);
            out = put(out, "</v></c>");
        } else {
            char* const after_reference = out;
            out = put(out, needs_space_preserve(placeholder.text)
                               ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                               : "\" t=\"inlineStr\"><is><t>");
            bool line_break = false;
            // Validated when the cell was written.
            write_escaped_text(out, placeholder.text, line_break);
            if (line_break)
                out = insert_wrapped_text_style(after_reference, out);
            out = put(out, "</t></is></c>");
        }
        output.at = out;
        pos = placeholder.end;
    }
    copy(pos, length);
}

char* insert_wrapped_text_style(char* after_reference, char* end) {
    const std::size_t length = WRAPPED_TEXT_BEHIND_REFERENCE.size();
    std::memmove(after_reference + length, after_reference,
                 static_cast<std::size_t>(end - after_reference));
    std::memcpy(after_reference, WRAPPED_TEXT_BEHIND_REFERENCE.data(), length);
    return end + length;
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
