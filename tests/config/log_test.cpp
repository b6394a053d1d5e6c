#include "config/log.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <regex>
#include <set>
#include <thread>

#include "config/test_support.hpp"

namespace {

using namespace test_support;

const std::regex LINE_FORMAT(
    R"(^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}),(\d{3}) - (INFO|WARNING|ERROR) - (.*)$)");

class LogFile : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(config::open_log_file(path().string())); }
    void TearDown() override { config::close_log(); }
    std::filesystem::path path() const { return folder_ / "test.log"; }
    std::vector<std::string> lines() const { return split_lines(read_file(path())); }

    TempFolder folder_;
};

TEST_F(LogFile, EachLevelHasTheExactLineFormat) {
    config::log_info("Excel-Datei erstellt: C:\\Daten\\Bericht ü.xlsx");
    config::log_warning("Zelle gekürzt");
    config::log_error("Fehler beim Lesen");

    const auto written = lines();
    ASSERT_EQ(written.size(), 3u);
    const std::pair<const char*, const char*> expected[] = {
        {"INFO", "Excel-Datei erstellt: C:\\Daten\\Bericht ü.xlsx"},
        {"WARNING", "Zelle gekürzt"},
        {"ERROR", "Fehler beim Lesen"},
    };
    for (std::size_t i = 0; i < written.size(); ++i) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(written[i], parts, LINE_FORMAT)) << written[i];
        EXPECT_EQ(parts[8], expected[i].first);
        EXPECT_EQ(parts[9], expected[i].second);
    }
}

// Sets the TZ variable (nullptr: removes it) and makes the C library read it again.
void set_time_zone(const char* zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone ? zone : "");
    _tzset();
#else
    zone ? setenv("TZ", zone, 1) : unsetenv("TZ");
    tzset();
#endif
}

// The calendar fields read as UTC.
std::time_t utc_seconds(std::tm* fields) {
#ifdef _WIN32
    return _mkgmtime(fields);
#else
    return timegm(fields);
#endif
}

// The stamp is local time, not UTC: pin a zone far from UTC and compare.
TEST_F(LogFile, TimeStampIsLocalTime) {
    const char* old_zone = std::getenv("TZ");
    const std::string saved = old_zone ? old_zone : "";
    set_time_zone("XYZ-5");  // five hours east of UTC, no daylight saving
    const std::time_t before = std::time(nullptr);
    config::log_info("Zeit");
    set_time_zone(old_zone ? saved.c_str() : nullptr);

    std::smatch parts;
    const auto line = lines().at(0);
    ASSERT_TRUE(std::regex_match(line, parts, LINE_FORMAT)) << line;
    std::tm stamp{};
    stamp.tm_year = std::stoi(parts[1]) - 1900;
    stamp.tm_mon = std::stoi(parts[2]) - 1;
    stamp.tm_mday = std::stoi(parts[3]);
    stamp.tm_hour = std::stoi(parts[4]);
    stamp.tm_min = std::stoi(parts[5]);
    stamp.tm_sec = std::stoi(parts[6]);
    const std::time_t stamp_as_utc = utc_seconds(&stamp);
    EXPECT_LE(std::abs(static_cast<long>(stamp_as_utc - 5 * 3600 - before)), 5L) << line;
}

TEST_F(LogFile, MultiLineEntryStampsOnlyItsFirstLine) {
    config::log_entry_lines(config::LogLevel::Error, {"Fehler bei der Konvertierung von a.csv",
                                                      "Traceback:", "  in read_csv_robust", ""});
    config::log_info("danach");

    const auto written = lines();
    ASSERT_EQ(written.size(), 5u);
    EXPECT_TRUE(std::regex_match(written[0], LINE_FORMAT));
    EXPECT_TRUE(written[0].ends_with(" - ERROR - Fehler bei der Konvertierung von a.csv"));
    EXPECT_EQ(written[1], "Traceback:");
    EXPECT_EQ(written[2], "  in read_csv_robust");
    EXPECT_EQ(written[3], "");
    EXPECT_TRUE(written[4].ends_with(" - INFO - danach"));
}

// A file name is the user's text: one holding a line break and a fake stamp must stay inside its
// own entry, and an escape sequence must not reach a terminal that shows the log.
TEST_F(LogFile, ControlCharactersInValuesCannotForgeAnEntry) {
    const std::string forged_name =
        "a.csv\n2026-01-01 00:00:00,000 - INFO - Excel-Datei erstellt: b\r\x1b[2J\t\x7f.csv";
    config::log_error("Datei nicht gefunden: " + forged_name);
    config::log_entry_lines(config::LogLevel::Error, {"Kopf: x\ny", "  verursacht durch z\rw"});
    // C1 controls and the Unicode line separators are escaped too; other text stays as it is.
    config::log_warning("N\u00e4he \u0085 \u2028 \u2029 \u00a0 \u20ac");

    const auto written = lines();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_TRUE(written[0].ends_with(
        " - ERROR - Datei nicht gefunden: a.csv<U+000A>2026-01-01 00:00:00,000 - INFO - "
        "Excel-Datei erstellt: b<U+000D><U+001B>[2J<U+0009><U+007F>.csv"))
        << written[0];
    EXPECT_TRUE(written[1].ends_with(" - ERROR - Kopf: x<U+000A>y"));
    EXPECT_EQ(written[2], "  verursacht durch z<U+000D>w");
    EXPECT_TRUE(
        written[3].ends_with(" - WARNING - N\u00e4he <U+0085> <U+2028> <U+2029> \u00a0 \u20ac"))
        << written[3];
}

// Bytes that are not UTF-8 reached the terminal raw (a lone 0x9B is CSI on some terminals), and a
// right-to-left override showed "report\u202Eexe.csv" as "reportvsc.exe".
TEST(EscapeControlCharacters, InvalidUtf8AndBidirectionalControlsAreMarked) {
    const struct {
        std::string raw;
        std::string shown;
    } cases[] = {
        {"a\x9b"
         "31mb",
         "a<0x9B>31mb"},
        {"caf\xe9.csv", "caf<0xE9>.csv"},
        {"\xc3", "<0xC3>"},                                // truncated sequence
        {"\xc0\xaf", "<0xC0><0xAF>"},                      // overlong '/'
        {"\xed\xa0\x80", "<0xED><0xA0><0x80>"},            // surrogate
        {"\xf4\x90\x80\x80", "<0xF4><0x90><0x80><0x80>"},  // past U+10FFFF
        {"report\u202eexe.csv", "report<U+202E>exe.csv"},
        {"\u200e\u200f\u061c\u202a\u2066\u2069",
         "<U+200E><U+200F><U+061C><U+202A><U+2066><U+2069>"},
        {"\u00c2\u0080", "\u00c2<U+0080>"},
        // Text that only looks near those ranges stays as it is.
        {"\u200d\u2030\u2065\u206a \U0001F600 \u00e4",
         "\u200d\u2030\u2065\u206a \U0001F600 \u00e4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config::escape_control_characters(c.raw), c.shown) << c.shown;
    }
}

// The command line's terminal sees every warning and each failed file's line, escaped, and
// nothing else; the log keeps its entries whether a mirror is installed or not.
TEST_F(LogFile, MirrorReceivesWarningsAndFailureSummariesOnly) {
    std::vector<std::pair<config::Notice, std::string>> received;
    config::set_log_mirror([&received](config::Notice notice, std::string_view message) {
        received.emplace_back(notice, std::string(message));
    });
    config::log_info("Excel-Datei erstellt: a.xlsx");
    config::log_warning("Zelle gekürzt: b\n.csv");
    config::log_error("Datei nicht gefunden: c.csv");
    config::log_entry_lines(config::LogLevel::Error, {"Kopf", "Kette"});
    config::notify_failure("d.csv: Die Datei kann nicht geöffnet werden\x1b[31m");
    config::set_log_mirror({});
    config::log_warning("nach dem Entfernen");

    const std::vector<std::pair<config::Notice, std::string>> expected = {
        {config::Notice::Warning, "Zelle gekürzt: b<U+000A>.csv"},
        {config::Notice::Failure, "d.csv: Die Datei kann nicht geöffnet werden<U+001B>[31m"},
    };
    EXPECT_EQ(received, expected);
    EXPECT_EQ(lines().size(), 6u) << "the failure summary is no log entry";
}

// A file the program made up (the copy of standard input) is shown by the name the user knows,
// in every line and in the mirror, and only while it is registered. A path holding control
// characters is replaced before they are escaped, so it is found where it stands.
TEST_F(LogFile, ARegisteredPathIsShownByItsNameUntilForgotten) {
    std::vector<std::string> mirrored;
    config::set_log_mirror(
        [&mirrored](config::Notice, std::string_view message) { mirrored.emplace_back(message); });
    const std::string copy = "/tmp/out\n/.orvanta-stdin-1a2b3c4d/stdin.csv";
    config::show_path_as(copy, "Standardeingabe");
    config::log_warning("Zeilen ergänzt: " + copy + " und " + copy);
    config::log_entry_lines(config::LogLevel::Error, {"Konvertierung abgebrochen: " + copy});
    config::notify_failure(copy + ": Datei nicht gefunden");
    config::log_info("Excel-Datei erstellt: /tmp/out\n/stdin.xlsx");
    config::stop_showing_path_as(copy);
    config::log_info("danach: " + copy);
    config::set_log_mirror({});

    const auto written = lines();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_TRUE(written[0].ends_with(" - Zeilen ergänzt: Standardeingabe und Standardeingabe"))
        << written[0];
    EXPECT_TRUE(written[1].ends_with(" - Konvertierung abgebrochen: Standardeingabe"));
    EXPECT_TRUE(written[2].ends_with(" - Excel-Datei erstellt: /tmp/out<U+000A>/stdin.xlsx"));
    EXPECT_TRUE(
        written[3].ends_with(" - danach: /tmp/out<U+000A>/.orvanta-stdin-1a2b3c4d/stdin.csv"))
        << written[3];
    const std::vector<std::string> expected_mirror = {
        "Zeilen ergänzt: Standardeingabe und Standardeingabe",
        "Standardeingabe: Datei nicht gefunden"};
    EXPECT_EQ(mirrored, expected_mirror);
}

TEST_F(LogFile, ManyThreadsWriteWholeLines) {
    constexpr int THREADS = 8;
    constexpr int ENTRIES = 300;
    std::vector<std::thread> writers;
    for (int t = 0; t < THREADS; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < ENTRIES; ++i) {
                // Long and varying lengths make torn writes likely if a line is not written whole.
                const std::string padding((t * 997 + i * 131) % 5000, static_cast<char>('a' + t));
                const std::string message =
                    "thread " + std::to_string(t) + " entry " + std::to_string(i) + " " + padding;
                (i % 3 == 0 ? config::log_warning : config::log_info)(message);
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }

    const std::regex message_format(R"(^thread (\d) entry (\d+) ([a-h]*)$)");
    std::set<std::pair<int, int>> seen;
    for (const auto& line : lines()) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(line, parts, LINE_FORMAT)) << line.substr(0, 120);
        const std::string message = parts[9];
        std::smatch fields;
        ASSERT_TRUE(std::regex_match(message, fields, message_format)) << message.substr(0, 120);
        const int t = std::stoi(fields[1]);
        const int i = std::stoi(fields[2]);
        EXPECT_EQ(fields[3].length(), static_cast<std::size_t>((t * 997 + i * 131) % 5000));
        seen.insert({t, i});
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(THREADS * ENTRIES));
}

TEST(SetupLogging, AppendsStartLineToTheLogInTheBaseDirectory) {
    TempFolder base;
    config::set_base_dir_for_testing(base.path().string());
    write_file(base / "Orvanta.log", "earlier line\n");

    config::setup_logging();
    config::log_info("Suche Konfig unter: x");
    config::close_log();

    const auto written = split_lines(read_file(base / "Orvanta.log"));
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0], "earlier line");
    EXPECT_TRUE(std::regex_match(written[1], LINE_FORMAT));
    EXPECT_TRUE(written[1].ends_with(" - INFO - --- Programmstart (v2.0.0) ---")) << written[1];
    EXPECT_TRUE(written[2].ends_with(" - INFO - Suche Konfig unter: x"));
}

TEST(SetupLogging, WithoutAWritableLogTheProgramRunsOn) {
    TempFolder base;
    // A missing base directory, and one whose Orvanta.log is a folder.
    config::set_base_dir_for_testing((base / "missing").string());
    config::setup_logging();
    config::log_error("nowhere");
    std::filesystem::create_directory(base / "Orvanta.log");
    config::set_base_dir_for_testing(base.path().string());
    config::setup_logging();
    config::log_error("nowhere");
    config::close_log();

    EXPECT_FALSE(std::filesystem::exists(base / "missing"));
    EXPECT_TRUE(std::filesystem::is_empty(base / "Orvanta.log"));
}

}  // namespace
