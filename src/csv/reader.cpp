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
#include "csv/stopped.hpp"
#include "csv/table_builder.hpp"
#include "csv/utf8_validation.hpp"

namespace csv {

namespace {

// Large enough that reading costs no more in system calls than in parsing; a row-limited read
// starts small so that a five-row preview of a huge file reads almost nothing.
constexpr size_t CHUNK = 256 * 1024;
constexpr size_t FIRST_LIMITED_CHUNK = 16 * 1024;

std::string hex_byte(char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X",
                  static_cast<unsigned>(static_cast<unsigned char>(byte)));
    return text;
}

[[noreturn]] void throw_decoding_error(const ByteSource& source, Encoding encoding, uint64_t offset,
                                       char byte) {
    std::string problem;
    std::string hint;
    switch (encoding) {
        case Encoding::Utf8Sig:
        case Encoding::Utf8:
            problem = "Ungültige UTF-8-Bytefolge ab Byte " + hex_byte(byte) + ".";
            hint = "Die Datei ist nicht UTF-8-kodiert; eine Kodierung wie Windows-1252 wählen.";
            break;
        case Encoding::Cp1252:
            problem = "Das Byte " + hex_byte(byte) + " ist in Windows-1252 nicht belegt.";
            hint = "Die Datei ist nicht Windows-1252-kodiert; ISO-8859-1 (Latin-1) wählen.";
            break;
        default:
            problem = "Das Byte " + hex_byte(byte) + " ist in " +
                      std::string(encoding_name(encoding)) + " nicht belegt.";
            hint = "Eine andere Kodierung wählen.";
            break;
    }
    throw ReadError(source.name(), source.line_at(offset), offset, problem, hint,
                    ReadError::Kind::Decoding);
}

class ChunkedReader {
  public:
    ChunkedReader(ByteSource& source, const ReadSpec& spec, ReadReport& report)
        : source_(source), spec_(spec), report_(report) {}

    Table run() {
        report_ = ReadReport{};
        report_.encoding = spec_.encoding;
        report_.delimiter = spec_.delimiter;
        reserve_arena();
        const bool single_byte = is_single_byte(spec_.encoding);
        size_t chunk = spec_.row_limit ? FIRST_LIMITED_CHUNK : CHUNK;
        std::unique_ptr<char[]> raw;
        if (single_byte)
            raw = std::make_unique_for_overwrite<char[]>(CHUNK);
        for (;;) {
            if (spec_.stop.stop_requested())
                throw ReadStopped();
            const bool at_end = single_byte ? feed_single_byte(raw.get(), chunk) : feed_utf8(chunk);
            if (stopped_ || at_end)
                break;
            chunk = CHUNK;
        }
        parser_->finish(builder_);
        return builder_.finish(&report_);
    }

  private:
    void reserve_arena() {
        const uint64_t hint = source_.size_hint();
        if (spec_.row_limit) {
            builder_.arena().reserve(CHUNK * 3 + 16);
        } else if (is_single_byte(spec_.encoding)) {
            // Umlauts and signs grow by one or two bytes; untouched capacity costs no memory.
            builder_.arena().reserve(hint + hint / 4 + CHUNK * 3 + 16);
        } else {
            builder_.arena().reserve(hint + CHUNK + 16);
        }
    }

    // The dialect is sniffed from the start of the text, which the first chunk always holds
    // (it is larger than any sample).
    void start_parser(std::string_view first_text) {
        report_.blank_after_delimiter = blank_follows_every_delimiter(first_text, spec_.delimiter);
        parser_.emplace(Dialect{spec_.delimiter, report_.blank_after_delimiter}, spec_.row_limit);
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
        if (scan.invalid) {
            throw_decoding_error(source_, spec_.encoding, input_offset_ + scan.valid_length,
                                 arena.data()[unchecked + scan.valid_length]);
        }
        const size_t valid_end = unchecked + scan.valid_length;
        carry_ = length - scan.valid_length;
        input_offset_ += scan.valid_length;
        // The carried bytes must survive the parse, which may overwrite the input it consumed.
        char carried[4];
        std::memcpy(carried, arena.data() + valid_end, carry_);
        if (!parser_)
            start_parser(arena.view(parse_begin, valid_end - parse_begin));
        stopped_ = parser_->feed(builder_, parse_begin, valid_end);
        std::memcpy(arena.data() + arena.size() + parser_->held_back(), carried, carry_);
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
        if (!parser_)
            start_parser(arena.view(begin, result.written));
        stopped_ = parser_->feed(builder_, begin, begin + held + result.written);
        return got < chunk;
    }

    ByteSource& source_;
    const ReadSpec& spec_;
    ReadReport& report_;
    std::optional<Parser> parser_;
    TableBuilder builder_;
    uint64_t input_offset_ = 0;  // file offset of the first byte not yet validated
    size_t carry_ = 0;           // bytes of a UTF-8 sequence split by the chunk border
    bool first_chunk_ = true;
    bool stopped_ = false;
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
