#include "csv/reader.hpp"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "csv/input_file.hpp"
#include "csv/parser.hpp"
#include "csv/read_error.hpp"
#include "csv/single_byte_decoding.hpp"
#include "csv/sniff_blank_dialect.hpp"
#include "csv/sniff_preamble.hpp"
#include "csv/stopped.hpp"
#include "csv/table_builder.hpp"
#include "csv/utf16_decoding.hpp"
#include "csv/utf8_validation.hpp"
#include "csv/xml_characters.hpp"

namespace csv {

namespace {

// Large enough that reading costs no more in system calls than in parsing; a row-limited read
// starts small so that a five-row preview of a huge file reads almost nothing.
constexpr size_t CHUNK = 256 * 1024;
constexpr size_t FIRST_LIMITED_CHUNK = 16 * 1024;
// A UTF-16 chunk can end inside a surrogate pair: at most three bytes wait for the next one.
constexpr size_t UTF16_CARRY = 4;

bool is_utf16(Encoding encoding) {
    return encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
}

[[noreturn]] void throw_decoding_error(const ByteSource& source, Encoding encoding, uint64_t offset,
                                       char byte, bool utf8_text_around = false) {
    ReadError error(ReadError::Kind::InvalidBytes, source.name(), source.line_at(offset), offset,
                    ReadErrorDetails::of_byte(encoding, static_cast<unsigned char>(byte)));
    error.set_utf8_text_around(utf8_text_around);
    throw error;
}

class ChunkedReader {
  public:
    ChunkedReader(ByteSource& source, const ReadSpec& spec, ReadReport& report)
        : source_(source), spec_(spec), report_(report) {}

    Table run() {
        report_ = ReadReport{};
        report_.encoding = spec_.encoding;
        report_.delimiter = spec_.delimiter;
        if (spec_.consumer != nullptr) {
            spec_.consumer->begin_read();
            spec_.consumer->take_delimiter(spec_.delimiter);
        }
        reserve_arena();
        const bool single_byte = is_single_byte(spec_.encoding);
        const bool utf16 = is_utf16(spec_.encoding);
        size_t chunk = spec_.row_limit ? FIRST_LIMITED_CHUNK : CHUNK;
        std::unique_ptr<char[]> raw;
        if (single_byte || utf16)
            raw = std::make_unique_for_overwrite<char[]>(CHUNK + UTF16_CARRY);
        for (;;) {
            if (spec_.stop.stop_requested())
                throw ReadStopped();
            const bool at_end = single_byte ? feed_single_byte(raw.get(), chunk)
                                : utf16     ? feed_utf16(raw.get(), chunk)
                                            : feed_utf8(chunk);
            if (stopped_ || at_end)
                break;
            if (spec_.consumer != nullptr) {
                // Past the arena's size wait the held-back bytes and, for UTF-8, a split character.
                const size_t after = held_back() + (single_byte || utf16 ? 0 : carry_);
                builder_.hand_over(*spec_.consumer, after, true);
            }
            chunk = CHUNK;
        }
        parser_->finish(builder_);
        if (spec_.consumer != nullptr)
            builder_.hand_over(*spec_.consumer, 0, false);
        report_.dropped_characters = filter_.dropped();
        Table table = builder_.finish(&report_);
        table.set_preamble(std::move(preamble_));
        table.set_delimiter(spec_.delimiter);
        table.set_later_tables(report_.later_tables);
        table.set_header_line(report_.header_line);
        return table;
    }

  private:
    void reserve_arena() {
        const uint64_t hint = source_.size_hint();
        if (spec_.row_limit || spec_.consumer != nullptr) {
            builder_.arena().reserve(CHUNK * 3 + 16);
        } else if (is_single_byte(spec_.encoding) || is_utf16(spec_.encoding)) {
            // Umlauts and signs grow by one or two bytes; untouched capacity costs no memory.
            builder_.arena().reserve(hint + hint / 4 + CHUNK * 3 + 16);
        } else {
            builder_.arena().reserve(hint + CHUNK + 16);
        }
    }

    // The dialect is sniffed from the start of the text, which the first chunk always holds
    // (it is larger than any sample).
    // Returns the bytes of a preamble at the text's start, which the parser skips.
    size_t start_parser(std::string_view first_text, bool at_end) {
        report_.blank_after_delimiter = blank_follows_every_delimiter(first_text, spec_.delimiter);
        parser_.emplace(Dialect{spec_.delimiter, report_.blank_after_delimiter}, spec_.row_limit);
        TextShape shape =
            sniff_shape(first_text, spec_.delimiter, report_.blank_after_delimiter, at_end);
        report_.last_field_no_column = shape.last_field_no_column;
        if (shape.last_field_no_column)
            builder_.drop_empty_last_field();
        report_.no_header_row = shape.no_header_row;
        if (shape.no_header_row) {
            builder_.start_without_header(shape.header_width);
        } else {
            builder_.leave_out_repeated_headers();
        }
        for (const LaterTable& later : shape.later_tables)
            report_.later_tables.push_back({later.record - 1, later.line});
        Preamble& preamble = shape.preamble;
        if (preamble.lines.empty())
            return 0;
        report_.preamble_lines = preamble.lines.size();
        report_.header_line = 1 + preamble.line_ends;
        builder_.note_lines_skipped(preamble.line_ends);
        if (spec_.consumer != nullptr)
            spec_.consumer->take_preamble(preamble.lines);
        preamble_ = std::move(preamble.lines);
        return preamble.text_length;
    }

    size_t held_back() const { return parser_ ? parser_->held_back() : 0; }

    // Returns whether the source is exhausted. The arena past its size holds, in this order, the
    // bytes the parser held back, the start of a UTF-8 sequence split by the chunk border, and
    // then the new bytes.
    bool feed_utf8(size_t chunk) {
        TextArena& arena = builder_.arena();
        const size_t held = held_back();
        arena.ensure_room(held + carry_ + chunk);
        const size_t begin = arena.size();
        char* const input = arena.data() + begin;
        const size_t got = source_.read(input + held + carry_, chunk);
        const bool at_end = got < chunk;
        size_t parse_begin = begin;
        size_t unchecked = begin + held;
        size_t length = carry_ + got;
        if (first_chunk_ && spec_.encoding == Encoding::Utf8Sig && length >= 3 &&
            std::memcmp(input, "\xEF\xBB\xBF", 3) == 0) {
            parse_begin += 3;
            unchecked += 3;
            length -= 3;
            input_offset_ += 3;
            report_.byte_order_mark = true;
        }
        first_chunk_ = false;
        const Utf8Scan scan = scan_utf8(arena.data() + unchecked, length, at_end);
        utf8_multi_byte_seen_ = utf8_multi_byte_seen_ || scan.multi_byte;
        if (scan.invalid) {
            const char* after = arena.data() + unchecked + scan.valid_length + 1;
            const bool utf8_around = utf8_multi_byte_seen_ ||
                                     holds_utf8_multi_byte(after, length - scan.valid_length - 1);
            throw_decoding_error(source_, spec_.encoding, input_offset_ + scan.valid_length,
                                 arena.data()[unchecked + scan.valid_length], utf8_around);
        }
        const size_t valid_end = unchecked + scan.valid_length;
        carry_ = length - scan.valid_length;
        input_offset_ += scan.valid_length;
        // The carried bytes must survive the parse, which may overwrite the input it consumed.
        char carried[4];
        std::memcpy(carried, arena.data() + valid_end, carry_);
        const size_t text_end =
            unchecked + filter_.filter(arena.data() + unchecked, valid_end - unchecked);
        if (!parser_)
            parse_begin += start_parser(arena.view(parse_begin, text_end - parse_begin), at_end);
        stopped_ = parser_->feed(builder_, parse_begin, text_end);
        std::memcpy(arena.data() + arena.size() + parser_->held_back(), carried, carry_);
        return at_end;
    }

    // `raw` has room for UTF16_CARRY bytes before the chunk: the part of a code unit or surrogate
    // pair that the previous chunk cut off goes there.
    bool feed_utf16(char* raw, size_t chunk) {
        const size_t got = source_.read(raw + carry_, chunk);
        const bool at_end = got < chunk;
        size_t length = carry_ + got;
        size_t skip = 0;
        if (first_chunk_ && length >= 2) {
            // The mark that chose this encoding is no text.
            const bool big_endian = spec_.encoding == Encoding::Utf16Be;
            if (std::memcmp(raw, big_endian ? "\xFE\xFF" : "\xFF\xFE", 2) == 0) {
                skip = 2;
                report_.byte_order_mark = true;
            }
        }
        first_chunk_ = false;
        TextArena& arena = builder_.arena();
        const size_t held = held_back();
        arena.ensure_room(held + length * 2 + 8);
        const size_t begin = arena.size();
        const Utf16Decode result = decode_utf16(spec_.encoding == Encoding::Utf16Be, raw + skip,
                                                length - skip, arena.data() + begin + held, at_end);
        if (result.replaced > 0 && report_.replaced_units.count == 0) {
            report_.replaced_units.first_line = source_.line_at(
                input_offset_ + skip + result.first_replaced,
                spec_.encoding == Encoding::Utf16Be ? LineUnits::Utf16Be : LineUnits::Utf16Le);
        }
        report_.replaced_units.count += result.replaced;
        const size_t used = skip + result.consumed;
        input_offset_ += used;
        carry_ = length - used;
        std::memmove(raw, raw + used, carry_);
        const size_t written = filter_.filter(arena.data() + begin + held, result.written);
        size_t parse_begin = begin;
        if (!parser_)
            parse_begin += start_parser(arena.view(begin, written), at_end);
        stopped_ = parser_->feed(builder_, parse_begin, begin + held + written);
        return at_end;
    }

    bool feed_single_byte(char* raw, size_t chunk) {
        const size_t got = source_.read(raw, chunk);
        TextArena& arena = builder_.arena();
        const size_t held = held_back();
        arena.ensure_room(held + got * 3 + 8);
        const size_t begin = arena.size();
        const SingleByteDecode result =
            decode_single_byte(spec_.encoding, raw, got, arena.data() + begin + held);
        if (result.invalid) {
            throw_decoding_error(source_, spec_.encoding, input_offset_ + result.consumed,
                                 raw[result.consumed]);
        }
        input_offset_ += got;
        const size_t written = filter_.filter(arena.data() + begin + held, result.written);
        size_t parse_begin = begin;
        if (!parser_)
            parse_begin += start_parser(arena.view(begin, written), got < chunk);
        stopped_ = parser_->feed(builder_, parse_begin, begin + held + written);
        return got < chunk;
    }

    ByteSource& source_;
    const ReadSpec& spec_;
    ReadReport& report_;
    std::optional<Parser> parser_;
    TableBuilder builder_;
    XmlCharacterFilter filter_;
    std::vector<std::vector<std::string>> preamble_;
    uint64_t input_offset_ = 0;  // file offset of the first byte not yet validated
    size_t carry_ = 0;  // bytes of a UTF-8 sequence or UTF-16 pair split by the chunk border
    bool first_chunk_ = true;
    bool stopped_ = false;
    bool utf8_multi_byte_seen_ = false;
};

}  // namespace

Table read_csv(ByteSource& source, const ReadSpec& spec, ReadReport& report) {
    return ChunkedReader(source, spec, report).run();
}

Table read_csv(const std::string& path, const ReadSpec& spec, ReadReport& report) {
    InputFile file(path);
    return read_csv(file, spec, report);
}

Table read_csv(ByteSource& source, const ReadSpec& spec) {
    ReadReport report;
    return read_csv(source, spec, report);
}

Table read_csv(const std::string& path, const ReadSpec& spec) {
    ReadReport report;
    return read_csv(path, spec, report);
}

}  // namespace csv
