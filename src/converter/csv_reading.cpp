#include "converter/csv_reading.hpp"

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config.hpp"
#include "converter/read_failure_text.hpp"
#include "converter/read_report_log.hpp"
#include "csv/encoding.hpp"
#include "csv/input_file.hpp"
#include "csv/read_error.hpp"
#include "csv/reader.hpp"
#include "csv/sample.hpp"
#include "csv/sniffer.hpp"
#include "csv/stopped.hpp"
#include "csv/text_start.hpp"

namespace converter {

namespace {

// The first encoding that reads wins, so the order matters. Latin-1 has a character for every byte
// and therefore stands last; placed earlier, it would accept text meant for the encodings after
// it.
constexpr std::string_view AUTOMATIC_TRIALS[] = {"utf-8-sig", "utf-8", "cp1252", "latin1"};
constexpr char FALLBACK_DELIMITER = ';';

// `error` with the failures so far nested under it, as one exception.
template <class Error>
std::exception_ptr chain_failure(const Error& error, const std::exception_ptr& earlier) {
    // The first failure has nothing to hang below it.
    if (!earlier)
        return std::make_exception_ptr(error);
    // std::throw_with_nested captures the exception being handled at that moment, so the earlier
    // failure has to be in flight first. After utf-8-sig and cp1252 have failed, the cp1252
    // failure is outermost and holds the other.
    try {
        std::rethrow_exception(earlier);
    } catch (...) {
        try {
            std::throw_with_nested(error);
        } catch (...) {
            return std::current_exception();
        }
    }
}

CsvRead read_trial(const std::string& input_file, std::string_view encoding_name,
                   std::optional<char> delimiter, const ReadOptions& options) {
    const auto encoding = csv::encoding_from_name(encoding_name);
    if (!encoding)
        throw std::invalid_argument("unknown encoding");
    // The sniffing decodes with this trial's encoding, so two trials on one file may use different
    // delimiters. detect_delimiter returns exactly one character, so index 0 exists.
    const char used =
        delimiter ? *delimiter : detect_delimiter(input_file, std::string(encoding_name))[0];
    csv::ReadSpec spec{used, *encoding, options.row_limit, options.stop, options.consumer};
    CsvRead read{{}, std::string(encoding_name), used, {}};
    read.table = csv::read_csv(input_file, spec, read.report);
    return read;
}

[[noreturn]] void refuse_start(const std::string& input_file, const csv::TextStart& start) {
    csv::ReadError::Details details;
    details.signature = start.signature;
    details.nul_bytes = start.nul_bytes;
    details.bytes_looked_at = start.bytes_looked_at;
    if (start.kind == csv::TextStart::Kind::Workbook)
        throw csv::ReadError(csv::ReadError::Kind::Workbook, input_file, 0, 0, details);
    // Has to come before the general NotText refusal, which would otherwise take this case too.
    if (start.signature == csv::Signature::Utf32)
        throw csv::ReadError(csv::ReadError::Kind::Utf32, input_file);
    throw csv::ReadError(csv::ReadError::Kind::NotText, input_file, 0, 0, details);
}

// What the file's first bytes decide before any trial. A file that cannot be opened gets no
// verdict here: the trials fail on it and report why.
csv::TextStart inspect_start(const std::string& input_file) {
    csv::TextStart start;
    try {
        csv::InputFile file(input_file);
        start = csv::inspect_text_start(file);
    } catch (const csv::ReadError&) {
        return {};
    }
    // Stands outside the try on purpose: the handler above would swallow the refusal, itself a
    // csv::ReadError, and the trials would run on a file already known to be no text.
    if (start.kind == csv::TextStart::Kind::Binary || start.kind == csv::TextStart::Kind::Workbook)
        refuse_start(input_file, start);
    return start;
}

}  // namespace

csv::Table read_csv_robust(const std::string& input_file, const config::Settings* config,
                           const ReadOptions& options) {
    if (config != nullptr) {
        return read_csv_robust(input_file, config::conversion_settings(*config), options);
    }
    return read_csv_robust(input_file, config::conversion_settings(config::get_config()), options);
}

csv::Table read_csv_robust(const std::string& input_file,
                           const config::ConversionSettings& settings, const ReadOptions& options) {
    // Encoding, delimiter and report are dropped here; read_csv_detailed has logged them by then.
    return read_csv_detailed(input_file, settings, options).table;
}

CsvRead read_preview(const std::string& input_file, const config::ConversionSettings& settings,
                     size_t rows) {
    // Only the row limit is set: the default stop token never asks for a stop, and without a
    // consumer the rows land in the table.
    ReadOptions options;
    options.row_limit = rows;
    return read_csv_detailed(input_file, settings, options);
}

CsvRead read_csv_detailed(const std::string& input_file, const config::ConversionSettings& settings,
                          const ReadOptions& options) {
    const auto& encoding = settings.encoding;
    const auto& delimiter = settings.delimiter;

    std::vector<std::string_view> trials;
    bool encoding_from_settings = encoding.has_value();
    const csv::TextStart start = inspect_start(input_file);
    if (start.kind == csv::TextStart::Kind::Utf16Le ||
        start.kind == csv::TextStart::Kind::Utf16Be) {
        // The mark is unambiguous, and no code page of the settings would read this file.
        trials.push_back(start.kind == csv::TextStart::Kind::Utf16Le ? "utf-16-le" : "utf-16-be");
        encoding_from_settings = false;
    } else if (encoding) {
        // A byte-order mark at the very start only says the file is UTF-8: skipped, never text
        // (where it would read as a mark of joined files).
        trials.push_back(*encoding == "utf-8" ? "utf-8-sig" : std::string_view(*encoding));
    } else {
        trials.assign(std::begin(AUTOMATIC_TRIALS), std::end(AUTOMATIC_TRIALS));
    }

    std::exception_ptr failures;
    std::optional<csv::ReadError> utf8_failure;
    std::optional<csv::ReadError> chosen_encoding_failure;
    for (const std::string_view trial : trials) {
        // "utf-8" differs from "utf-8-sig" only in keeping a byte-order mark as text: bytes that
        // failed the one fail the other, so that verdict is not fetched twice.
        if (trial == "utf-8" && utf8_failure)
            continue;
        try {
            CsvRead read = read_trial(input_file, trial, delimiter, options);
            log_read_report(read.report, {encoding_from_settings, delimiter.has_value()},
                            read.table.column_count(), input_file);
            if (utf8_failure && utf8_failure->utf8_text_around())
                log_utf8_fallback(*utf8_failure, read.report, input_file);
            return read;
        } catch (const csv::ReadStopped&) {
            throw;
        } catch (const csv::ReadError& error) {
            // No encoding makes a pipe or a device a file, nor a shortened file whole: refused at
            // once instead of a next trial reading what is left.
            if (error.kind() == csv::ReadError::Kind::NotRegular ||
                error.kind() == csv::ReadError::Kind::Changed)
                throw;
            if (trial == "utf-8-sig" && error.about_decoding()) {
                utf8_failure = error;
            }
            if (encoding_from_settings && error.about_decoding())
                chosen_encoding_failure = error;
            failures = chain_failure(error, failures);
        } catch (const std::exception& error) {
            failures = chain_failure(
                std::runtime_error(input_file + " (" + std::string(trial) + "): " + error.what()),
                failures);
        }
    }
    // No detection ran for an encoding the settings chose: its failure says what did not read.
    const std::string message = chosen_encoding_failure
                                    ? chosen_encoding_failure_message(*chosen_encoding_failure)
                                    : std::string(ENCODING_FAILURE_MESSAGE);
    try {
        if (failures)
            std::rethrow_exception(failures);
    } catch (...) {
        std::throw_with_nested(std::runtime_error(message));
    }
    throw std::runtime_error(ENCODING_FAILURE_MESSAGE);
}

std::string detect_delimiter(const std::string& file_path, const std::string& encoding) {
    const std::string fallback(1, FALLBACK_DELIMITER);
    try {
        const auto decoding = csv::encoding_from_name(encoding);
        if (!decoding)
            return fallback;
        csv::InputFile file(file_path);
        const csv::Sample sample = csv::read_sample(file, *decoding);
        if (sample.text.empty())
            return fallback;
        const auto sniffed = csv::sniff_delimiter(sample);
        return sniffed ? std::string(1, *sniffed) : fallback;
    } catch (const std::exception&) {
        // Giving the fallback hides no error from read_trial: the read that follows meets an
        // unreadable file itself and reports the reason.
        return fallback;
    }
}

namespace {

// Header cleaning trims by the Unicode white-space set the program has always used.

bool is_white_space(char32_t c) {
    // Zero-width characters such as U+200B and the byte-order mark U+FEFF lie outside these ranges
    // and stay in a name.
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point starting at text[i] and its length in bytes; a malformed sequence reads as one
// byte that is not white space.
std::pair<char32_t, size_t> code_point_at(std::string_view text, size_t i) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test for ASCII
    // below.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // Length 0 marks a continuation byte (0x80 to 0xBF), which cannot start a character.
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size())
        return {0xFFFD, 1};
    if (length == 1)
        return {lead, 1};
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. The no-break space C2 A0 gives 0x02, then 0x02 << 6 | 0x20 = 0xA0.
    char32_t c = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {0xFFFD, 1};
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    return {c, length};
}

std::string clean_name(std::string_view name) {
    size_t begin = 0;
    while (begin < name.size()) {
        const auto [c, length] = code_point_at(name, begin);
        if (!is_white_space(c))
            break;
        begin += length;
    }
    size_t end = name.size();
    // A name of nothing but white space has been used up by the first loop, so begin equals end
    // and the result is empty.
    while (end > begin) {
        size_t start = end - 1;
        // Steps back over continuation bytes to the lead byte, looking at four bytes at most, the
        // longest UTF-8 sequence.
        while (start > begin && end - start < 4 &&
               (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80) {
            --start;
        }
        const auto [c, length] = code_point_at(name, start);
        // If the code point found does not end exactly at `end`, the tail is malformed; it counts
        // as text and trimming stops.
        if (start + length != end || !is_white_space(c))
            break;
        end = start;
    }
    std::string cleaned(name.substr(begin, end - begin));
    // Going byte by byte cannot damage a longer character, since UTF-8 uses only bytes from 0x80
    // up inside one. Each character is replaced singly, so a CR LF inside a name becomes two
    // blanks.
    for (char& c : cleaned) {
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    }
    return cleaned;
}

}  // namespace

std::string clean_header_name(std::string_view name) {
    return clean_name(name);
}

csv::Table& clean_headers(csv::Table& table) {
    // Different names can become equal, as " a" and "a" do, or empty; this loop does not check for
    // either.
    for (size_t column = 0; column < table.column_count(); ++column) {
        table.set_column_name(column, clean_name(table.column_name(column)));
    }
    return table;
}

}  // namespace converter
