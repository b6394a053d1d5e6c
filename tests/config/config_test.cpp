/*
 * Checks loading and saving of the settings file config.json against real files in a base folder
 * that each test sets up for itself. Loading is judged by four things together: the settings
 * returned, the bytes left on disk, the folder's contents and the log lines. Saving is judged by
 * the exact text written, by errors reaching the caller, and by the old file surviving a failure.
 * The expected texts at the top feed both groups. Tests that depend on file permissions run their
 * call through a helper and skip where it yields no result.
 */
#include "config/config.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "config/json_file.hpp"
#include "config/test_support.hpp"
#include "support/host_programs.hpp"

namespace {

using namespace test_support;

// The byte-order mark in UTF-8. Rows put it in front of otherwise valid JSON to show that it does
// not stop a load.
const std::string BOM = "\xEF\xBB\xBF";

// The defaults as compact JSON, in the order a new file lists them.
const std::string DEFAULTS_COMPACT =
    R"({"design_id":"blue_prem","custom_design":"TableStyleMedium 2","language":"de",)"
    R"("appearance_mode":"System","auto_open_explorer":true,"header_cleaning":true,)"
    R"("freeze_top_row":true,"filtering":true,"auto_open_file":false,"output_directory":"",)"
    R"("integ_context":false,"integ_desktop":false,"integ_startmenu":false,)"
    R"("delimiter_override":"Auto","encoding_override":"Auto"})";

// The defaults minus "language", to follow keys a file already holds.
const std::string DEFAULTS_AFTER_LANGUAGE =
    R"("design_id":"blue_prem","custom_design":"TableStyleMedium 2",)"
    R"("appearance_mode":"System","auto_open_explorer":true,"header_cleaning":true,)"
    R"("freeze_top_row":true,"filtering":true,"auto_open_file":false,"output_directory":"",)"
    R"("integ_context":false,"integ_desktop":false,"integ_startmenu":false,)"
    R"("delimiter_override":"Auto","encoding_override":"Auto")";

// Compared byte for byte, so the four-space indent, the key order and the absence of a final line
// break all matter. One load case also cuts off the opening brace with substr(1) to place another
// key in front.
const std::string DEFAULTS_FILE = R"({
    "design_id": "blue_prem",
    "custom_design": "TableStyleMedium 2",
    "language": "de",
    "appearance_mode": "System",
    "auto_open_explorer": true,
    "header_cleaning": true,
    "freeze_top_row": true,
    "filtering": true,
    "auto_open_file": false,
    "output_directory": "",
    "integ_context": false,
    "integ_desktop": false,
    "integ_startmenu": false,
    "delimiter_override": "Auto",
    "encoding_override": "Auto"
})";

// What a file holding only the language becomes: the existing key stays first and the missing
// defaults follow in their usual order. Several load cases end in this same text.
const std::string LANGUAGE_EN_REPAIRED_FILE = R"({
    "language": "en",
    "design_id": "blue_prem",
    "custom_design": "TableStyleMedium 2",
    "appearance_mode": "System",
    "auto_open_explorer": true,
    "header_cleaning": true,
    "freeze_top_row": true,
    "filtering": true,
    "auto_open_file": false,
    "output_directory": "",
    "integ_context": false,
    "integ_desktop": false,
    "integ_startmenu": false,
    "delimiter_override": "Auto",
    "encoding_override": "Auto"
})";

// How the file is judged after loading: unchanged compares it with the text written beforehand,
// exact with a text given in the row, and repaired with the returned settings run through the
// program's own formatter. A row using unchanged must therefore supply a starting file.
enum class After { unchanged, exact, repaired };

// One starting file with the answer, the file and the log it must lead to. The log list must not
// be empty, because the test looks at its last entry.
struct LoadCase {
    const char* name;
    std::optional<std::string> before;  // nothing: no config.json
    std::string returned;               // compact JSON; key order counts
    After after;
    std::string after_text;  // for After::exact
    // Expected log entries after "INFO - Suche Konfig unter: <path>"; an entry ending in '*'
    // is matched as a prefix.
    std::vector<std::string> log;
};

// The settings that follow this prefix are those read from the file, after obsolete keys are taken
// out but before defaults are added. That is why a file with only a language is logged as just
// that one key.
const std::string LOADED = "INFO - Konfiguration geladen: ";
// Expected in the rows where an existing file is rewritten, whether a key was missing or an
// obsolete one was removed.
const std::string SYNCED = "INFO - Konfiguration synchronisiert.";
// The star makes this a prefix match, as the rest of the message varies. The load test also
// compares a row's last entry with this constant to recognise the failure cases.
const std::string LOAD_ERROR = "ERROR - Fehler beim Laden der Konfiguration: *";

// Builds one object whose value is a chain of nested empty arrays: a depth of 2 gives {"x": [[]]}.
std::string deeply_nested(int depth) {
    return R"({"x": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// These rows are built from the strings above when the program starts, so those strings must stay
// defined earlier in the file. The rows fall into three groups: a missing file is created, a
// readable object is completed in place, and anything else is reported and left untouched while
// the defaults are returned. Keys already present keep their position and value even when the type
// is unexpected, so "filtering": [true] survives and only absent keys are appended.
const LoadCase LOAD_CASES[] = {
    {"no file: defaults written in table order",
     std::nullopt,
     DEFAULTS_COMPACT,
     After::exact,
     DEFAULTS_FILE,
     {"INFO - Standard-Konfiguration erstellt."}},
    {"complete file: loaded, not rewritten",
     DEFAULTS_FILE,
     DEFAULTS_COMPACT,
     After::unchanged,
     "",
     {LOADED + DEFAULTS_COMPACT}},
    {"complete file with byte-order mark",
     BOM + DEFAULTS_FILE,
     DEFAULTS_COMPACT,
     After::unchanged,
     "",
     {LOADED + DEFAULTS_COMPACT}},
    {"only language: defaults appended after it",
     R"({"language": "en"})",
     R"({"language":"en",)" + DEFAULTS_AFTER_LANGUAGE + "}",
     After::exact,
     LANGUAGE_EN_REPAIRED_FILE,
     {LOADED + R"({"language":"en"})", SYNCED}},
    {"byte-order mark and a missing key: rewritten without the mark",
     BOM + R"({"language": "en"})",
     R"({"language":"en",)" + DEFAULTS_AFTER_LANGUAGE + "}",
     After::exact,
     LANGUAGE_EN_REPAIRED_FILE,
     {LOADED + R"({"language":"en"})", SYNCED}},
    {"empty object", "{}", DEFAULTS_COMPACT, After::exact, DEFAULTS_FILE, {LOADED + "{}", SYNCED}},
    {"obsolete mail keys removed and never logged",
     R"({"send_email": true, "language": "en", "email_password": "geheim-123",
         "email_smtp_server": "smtp.example.org", "email_smtp_port": 587,
         "email_sender": "a@example.org", "email_recipient": "b@example.org",
         "email_subject": "Bericht", "open_email_client": false})",
     R"({"language":"en",)" + DEFAULTS_AFTER_LANGUAGE + "}",
     After::exact,
     LANGUAGE_EN_REPAIRED_FILE,
     {LOADED + R"({"language":"en"})", SYNCED}},
    {"obsolete key alone in an otherwise complete file still rewrites it",
     R"({"email_password": "geheim", )" + DEFAULTS_FILE.substr(1),
     DEFAULTS_COMPACT,
     After::exact,
     DEFAULTS_FILE,
     {LOADED + DEFAULTS_COMPACT, SYNCED}},
    {"user and unknown keys keep their order and values",
     R"({"zeta": {"deep": [1, {"x": null}, [], {}]}, "design_id": "green", "alpha": 1.5})",
     R"({"zeta":{"deep":[1,{"x":null},[],{}]},"design_id":"green","alpha":1.5,)"
     R"("custom_design":"TableStyleMedium 2","language":"de",)"
     R"("appearance_mode":"System","auto_open_explorer":true,"header_cleaning":true,)"
     R"("freeze_top_row":true,"filtering":true,"auto_open_file":false,"output_directory":"",)"
     R"("integ_context":false,"integ_desktop":false,"integ_startmenu":false,)"
     R"("delimiter_override":"Auto","encoding_override":"Auto"})",
     After::repaired,
     "",
     {LOADED + R"({"zeta":{"deep":[1,{"x":null},[],{}]},"design_id":"green","alpha":1.5})",
      SYNCED}},
    {"values of unexpected types stay as they are",
     R"({"auto_open_explorer": "nein", "design_id": 5, "output_directory": null,
         "filtering": [true]})",
     R"({"auto_open_explorer":"nein","design_id":5,"output_directory":null,"filtering":[true],)"
     R"("custom_design":"TableStyleMedium 2","language":"de","appearance_mode":"System",)"
     R"("header_cleaning":true,"freeze_top_row":true,"auto_open_file":false,)"
     R"("integ_context":false,"integ_desktop":false,"integ_startmenu":false,)"
     R"("delimiter_override":"Auto","encoding_override":"Auto"})",
     After::repaired,
     "",
     {LOADED + R"({"auto_open_explorer":"nein","design_id":5,"output_directory":null,)"
               R"("filtering":[true]})",
      SYNCED}},
    {"a value with line breaks stays on one log line",
     R"({"output_directory": "a\nb"})",
     R"({"output_directory":"a\nb","design_id":"blue_prem","custom_design":"TableStyleMedium 2",)"
     R"("language":"de","appearance_mode":"System","auto_open_explorer":true,)"
     R"("header_cleaning":true,"freeze_top_row":true,"filtering":true,"auto_open_file":false,)"
     R"("integ_context":false,"integ_desktop":false,"integ_startmenu":false,)"
     R"("delimiter_override":"Auto","encoding_override":"Auto"})",
     After::repaired,
     "",
     {LOADED + R"({"output_directory":"a\nb"})", SYNCED}},
    {"not JSON", R"({"language": "en",)", DEFAULTS_COMPACT, After::unchanged, "", {LOAD_ERROR}},
    {"empty file", "", DEFAULTS_COMPACT, After::unchanged, "", {LOAD_ERROR}},
    {"JSON array", "[1, 2]", DEFAULTS_COMPACT, After::unchanged, "", {LOAD_ERROR}},
    {"JSON string", R"("language")", DEFAULTS_COMPACT, After::unchanged, "", {LOAD_ERROR}},
    {"JSON null", "null", DEFAULTS_COMPACT, After::unchanged, "", {LOAD_ERROR}},
    {"invalid UTF-8 in a value",
     "{\"output_directory\": \"C:\\\\Daten\\\\M\xFC"
     "ller\"}",
     DEFAULTS_COMPACT,
     After::unchanged,
     "",
     {LOAD_ERROR}},
    {"nesting deep enough to exhaust the stack",
     deeply_nested(200000),
     DEFAULTS_COMPACT,
     After::unchanged,
     "",
     {LOAD_ERROR}},
};

bool entry_matches(const std::string& expected, const std::string& actual) {
    // The empty check comes first because back() on an empty string is undefined.
    if (!expected.empty() && expected.back() == '*') {
        // The star itself is cut off before comparing, so "ERROR - x: *" accepts any line that
        // starts with "ERROR - x: ".
        return actual.starts_with(std::string_view(expected).substr(0, expected.size() - 1));
    }
    return actual == expected;
}

TEST(GetConfig, LoadsRepairsAndLogsPerCase) {
    for (const auto& c : LOAD_CASES) {
        SCOPED_TRACE(c.name);
        // A new base for every row keeps the file and log of one case out of the next.
        IsolatedBase base;
        const auto path = base / "config.json";
        if (c.before) {
            write_file(path, *c.before);
        }

        const config::Settings config = config::get_config();

        // The expected text is parsed and dumped again so both sides get the same formatting.
        // Comparing text instead of values makes a wrong key order fail too.
        EXPECT_EQ(config.dump(), config::Settings::parse(c.returned).dump());
        switch (c.after) {
            case After::unchanged:
                // The optional is dereferenced without a check, which holds because the only row
                // without a starting file uses exact.
                EXPECT_EQ(read_file(path), *c.before);
                break;
            case After::exact:
                EXPECT_EQ(read_file(path), c.after_text);
                break;
            case After::repaired:
                // This ties the file to the returned settings, not to a fixed layout. The layout
                // itself is pinned by the exact rows and by the save tests.
                EXPECT_EQ(read_file(path), config::format_json_document(config));
                break;
        }
        // A rewrite may not leave a temporary file next to the settings.
        EXPECT_EQ(folder_listing(base.dir()), std::vector<std::string>{"config.json"});

        std::vector<std::string> expected_log = {"INFO - Suche Konfig unter: " + path.string()};
        expected_log.insert(expected_log.end(), c.log.begin(), c.log.end());
        const auto log = base.log_entries();
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(log.size(), expected_log.size()) << ::testing::PrintToString(log);
        for (std::size_t i = 0; i < log.size(); ++i) {
            EXPECT_TRUE(entry_matches(expected_log[i], log[i]))
                << "expected " << expected_log[i] << "\n  actual " << log[i];
        }
        // A load failure must also say which file it concerns, which the prefix match above does
        // not cover.
        if (c.log.back() == LOAD_ERROR) {
            EXPECT_NE(log.back().find(path.string()), std::string::npos)
                << "the error names the file: " << log.back();
        }
    }
}

// A folder sitting at the file's path is neither replaced nor emptied. The call still answers with
// the defaults and logs one error after the search line.
TEST(GetConfig, ConfigFolderIsReportedAndLeftAlone) {
    IsolatedBase base;
    std::filesystem::create_directory(base / "config.json");
    write_file(base / "config.json" / "keep.txt", "x");

    EXPECT_EQ(config::get_config().dump(), config::Settings::parse(DEFAULTS_COMPACT).dump());

    EXPECT_EQ(read_file(base / "config.json" / "keep.txt"), "x");
    const auto log = base.log_entries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[1].starts_with("ERROR - Fehler beim Laden der Konfiguration: ")) << log[1];
}

// A config.json grown huge once copied itself whole into the log at every start.
TEST(GetConfig, HugeFileIsLoggedCutWithItsSize) {
    IsolatedBase base;
    // The two-byte ü at the end makes the value 100000 + 2 = 100002 bytes long, the size checked
    // below.
    const std::string content =
        R"({"language": "en", "notiz": ")" + std::string(100000, 'x') + "\u00fc" + R"("})";
    write_file(base / "config.json", content);

    const config::Settings loaded = config::get_config();
    EXPECT_EQ(loaded["notiz"].get<std::string>().size(), 100002u) << "the value itself stays whole";

    const auto log = base.log_entries();
    ASSERT_GE(log.size(), 2u);
    const std::string& line = log[1];
    EXPECT_TRUE(line.starts_with(LOADED + R"({"language":"en","notiz":"xxx)"))
        << line.substr(0, 80);
    // Only the log line is shortened. The limit leaves room for the prefix and the closing note
    // around the part of the settings that is kept.
    EXPECT_LT(line.size(), 4200u);
    // The size in the note is that of the whole file, not of the shortened text or of the one long
    // value.
    EXPECT_TRUE(line.ends_with(" ... (gekürzt, die Datei hat " + std::to_string(content.size()) +
                               " Bytes)"))
        << line.substr(line.size() - 80);
}

// Named pipes, devices and symbolic links: Linux only.
#ifndef _WIN32
TEST(GetConfig, SpecialFilesAreRefusedWithoutBlocking) {
    IsolatedBase base;
    // Opening a pipe for reading normally waits until someone writes to it, so a loader that
    // simply opened the file would hang here.
    ASSERT_EQ(mkfifo((base / "config.json").c_str(), 0600), 0);
    EXPECT_EQ(config::get_config().dump(), config::Settings::parse(DEFAULTS_COMPACT).dump());
    EXPECT_TRUE(std::filesystem::is_fifo(base / "config.json"));

    // The pipe has to go first, as a link cannot be created over an existing name.
    std::filesystem::remove(base / "config.json");
    // Reading /dev/zero never reaches an end, so the loader must refuse it instead of reading
    // until the file is exhausted.
    std::filesystem::create_symlink("/dev/zero", base / "config.json");
    EXPECT_EQ(config::get_config().dump(), config::Settings::parse(DEFAULTS_COMPACT).dump());

    const auto log = base.log_entries();
    // Two loads with two lines each: the search lines are at 0 and 2, the errors at 1 and 3.
    ASSERT_EQ(log.size(), 4u);
    for (std::size_t i : {1u, 3u}) {
        EXPECT_TRUE(log[i].starts_with("ERROR - Fehler beim Laden der Konfiguration: ")) << log[i];
        EXPECT_NE(log[i].find("config.json"), std::string::npos) << log[i];
    }
}

// An existence check that follows links reports a dangling one as missing, which would lead into
// the branch that creates defaults. The test requires an error instead, with the link still there
// and nothing created at its target.
TEST(GetConfig, DanglingLinkIsNotReplacedByDefaults) {
    IsolatedBase base;
    std::filesystem::create_symlink(base / "elsewhere.json", base / "config.json");

    EXPECT_EQ(config::get_config().dump(), config::Settings::parse(DEFAULTS_COMPACT).dump());

    EXPECT_TRUE(std::filesystem::is_symlink(base / "config.json"));
    EXPECT_FALSE(std::filesystem::exists(base / "elsewhere.json"));
    EXPECT_TRUE(base.log_entries().back().starts_with("ERROR - Fehler beim Laden der Konfig"));
}
#endif

TEST(GetConfig, UncreatableDefaultsAreLoggedAndServeTheRun) {
    IsolatedBase base;
    // The base now points into a folder that does not exist, so there is no file to load and no
    // place to create one. The log is still read through the original base.
    config::set_base_dir_for_testing((base / "missing-folder").string());

    EXPECT_EQ(config::get_config().dump(), config::Settings::parse(DEFAULTS_COMPACT).dump());

    const auto log = base.log_entries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[1].starts_with("ERROR - Konnte Standard-Konfig nicht erstellen: ")) << log[1];
    EXPECT_NE(log[1].find("config.json"), std::string::npos) << log[1];
}

// A file that exists but cannot be read is a load error, not a missing file, so no defaults may be
// written over it.
TEST(GetConfig, UnreadableFileIsReportedAndLeftAlone) {
    IsolatedBase base;
    write_file(base / "config.json", R"({"language": "en"})");
    open_for_others(base.dir().parent_path());
    open_for_others(base.dir());
    std::filesystem::permissions(base / "config.json", std::filesystem::perms::none);

    // Root is not held back by permission bits, so the load runs through a helper that enforces
    // them. The lambda reduces its finding to one bool, and the file and log are examined
    // afterwards.
    auto result = run_with_enforced_permissions([] {
        return config::get_config().dump() == config::Settings::parse(DEFAULTS_COMPACT).dump();
    });
    if (!result) {
        GTEST_SKIP() << "cannot run without read permission here";
    }
    EXPECT_TRUE(*result);
    // Reading must be allowed again before the test itself can look at the content.
    std::filesystem::permissions(base / "config.json", std::filesystem::perms::owner_read);
    EXPECT_EQ(read_file(base / "config.json"), R"({"language": "en"})");
    const auto log = base.log_entries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[1].starts_with("ERROR - Fehler beim Laden der Konfiguration: ")) << log[1];
    EXPECT_NE(log[1].find("config.json"), std::string::npos) << log[1];
}

// The loader must not let a failed write-back change its answer or leave debris behind.
TEST(GetConfig, FailedWriteBackIsSilentAndKeepsTheFile) {
    IsolatedBase base;
    const std::string before = R"({"language": "en"})";
    write_file(base / "config.json", before);
    open_for_others(base.dir().parent_path());
    // Mode 0555 forbids creating or renaming entries in the folder, while the settings file stays
    // readable. The load therefore succeeds and only the later write-back fails.
    std::filesystem::permissions(base.dir(), std::filesystem::perms(0555));
    std::filesystem::permissions(base / "config.json", std::filesystem::perms(0644));

    auto result = run_with_enforced_permissions([] {
        const auto config = config::get_config();
        // The caller still gets the completed settings, with the defaults added after the
        // language, although the file on disk keeps only its one key.
        return config.dump() ==
               config::Settings::parse(R"({"language":"en",)" + DEFAULTS_AFTER_LANGUAGE + "}")
                   .dump();
    });
    if (!result) {
        GTEST_SKIP() << "cannot run without write permission here";
    }
    EXPECT_TRUE(*result);
    EXPECT_EQ(read_file(base / "config.json"), before);
    EXPECT_EQ(folder_listing(base.dir()), std::vector<std::string>{"config.json"});
    const auto log = base.log_entries();
    // The two lines are the search and the loaded settings. Neither the synchronised line nor an
    // error may follow.
    ASSERT_EQ(log.size(), 2u) << "no line for the failed write-back";
    EXPECT_EQ(log[1], LOADED + R"({"language":"en"})");
}

TEST(SaveConfig, WritesPythonStyleJson) {
    IsolatedBase base;
    config::Settings config = config::Settings::parse(R"({"language": "en"})");
    // One value that covers the escaping rules: a backslash and quotes, a letter outside ASCII, a
    // slash that stays as it is, DEL, a control character with no short form, a tab, and an emoji
    // that needs two code units.
    config["output_directory"] = "C:\\Daten\\Müller \"neu\"/\x7f\x01\t😀";
    config["nested"] = config::Settings::parse(R"({"list": [1, {"x": null}, [], {}], "f": 1e100})");
    config["auto_open_file"] = false;

    config::save_config(config);

    EXPECT_EQ(read_file(base / "config.json"), R"({
    "language": "en",
    "output_directory": "C:\\Daten\\M\u00fcller \"neu\"/\u007f\u0001\t\ud83d\ude00",
    "nested": {
        "list": [
            1,
            {
                "x": null
            },
            [],
            {}
        ],
        "f": 1e+100
    },
    "auto_open_file": false
})");
    // Escaping may change the text but not the values or the order of the keys.
    EXPECT_EQ(config::Settings::parse(read_file(base / "config.json")).dump(), config.dump())
        << "saved settings read back unchanged";
}

// An independent writer of the same format: the file must match what Python's json module
// writes for the same value.
TEST(SaveConfig, MatchesPythonJsonModule) {
    if (!std::filesystem::exists("/usr/bin/python3")) {
        GTEST_SKIP() << "no /usr/bin/python3";
    }
    IsolatedBase base;
    // The numbers include 18446744073709551615, the largest unsigned 64-bit value, which a signed
    // integer or a double could not carry exactly.
    config::Settings config = config::Settings::parse(R"({
        "ascii": "plain", "latin": "Grüße, Ærø", "cjk": "表", "astral": "𝄞 and 🙂",
        "controls": "\u0000\u001f\u007f\b\f\n\r\t", "quotes": "\"\\/",
        "numbers": [0, -1, 2.5, 1e-7, 18446744073709551615], "empty": [{}, []]})");
    config::save_config(config);
    const auto script = base / "check.py";
    // The script parses the saved file, writes it again with an indent of 4 and ends with 0 only
    // if the two texts are identical. Any difference in escapes, spacing or number format
    // therefore ends with 1.
    write_file(script,
               "import json,sys\n"
               "text=open(sys.argv[1],encoding='utf-8').read()\n"
               "sys.exit(0 if json.dumps(json.loads(text), indent=4) == text else 1)\n");
    const auto checked = test_support::run_host_program(
        "/usr/bin/python3", {script.string(), (base / "config.json").string()}, {0, 1});
    EXPECT_TRUE(checked.started && checked.exit_code == 0) << read_file(base / "config.json");
}

#ifndef _WIN32
// A rewritten config.json replaced the user's link by a file of its own and lost its mode.
TEST(SaveConfig, KeepsALinkAndTheFilesPermissions) {
    IsolatedBase base;
    std::filesystem::create_directory(base / "kept");
    write_file(base / "kept" / "settings.json", DEFAULTS_FILE);
    // Owner-only access, so that a replacement file created with ordinary default permissions
    // would show up below.
    std::filesystem::permissions(
        base / "kept" / "settings.json",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(base / "kept" / "settings.json", base / "config.json");
    config::Settings config = config::DEFAULT_CONFIG();
    config["language"] = "en";

    config::save_config(config);

    EXPECT_TRUE(std::filesystem::is_symlink(base / "config.json"));
    // The new value must arrive in the file the link points to, not merely be visible through some
    // file at the link's place.
    EXPECT_EQ(config::Settings::parse(read_file(base / "kept" / "settings.json"))["language"],
              "en");
    EXPECT_EQ(std::filesystem::status(base / "kept" / "settings.json").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The link's target folder is checked as well, since a temporary file could be left there
    // instead of in the base folder.
    EXPECT_EQ(folder_listing(base / "kept"), std::vector<std::string>{"settings.json"});
}
#endif

// Unlike loading, which falls back to defaults, saving throws when it cannot write. Both obstacles
// are tried: a folder occupying the file's name, and a base folder that does not exist.
TEST(SaveConfig, FailureReachesTheCallerAndKeepsTheOldFile) {
    IsolatedBase base;
    std::filesystem::create_directory(base / "config.json");
    EXPECT_THROW(config::save_config(config::DEFAULT_CONFIG()), config::JsonFileError);
    EXPECT_TRUE(std::filesystem::is_directory(base / "config.json"));
    EXPECT_EQ(folder_listing(base.dir()), std::vector<std::string>{"config.json"})
        << "no temporary file left behind";

    config::set_base_dir_for_testing((base / "missing-folder").string());
    EXPECT_THROW(config::save_config(config::DEFAULT_CONFIG()), config::JsonFileError);
}

TEST(SaveConfig, UnwritableFolderKeepsTheOldFileWhole) {
    IsolatedBase base;
    write_file(base / "config.json", DEFAULTS_FILE);
    open_for_others(base.dir().parent_path());
    std::filesystem::permissions(base.dir(), std::filesystem::perms(0555));
    // The file itself is writable by everyone and only the folder is closed. Overwriting in place
    // could succeed here, so the expected exception shows that a save does not fall back to that,
    // which could leave a half-written file.
    std::filesystem::permissions(base / "config.json", std::filesystem::perms(0666));

    auto result = run_with_enforced_permissions([] {
        // The exception is turned into a bool inside the lambda, because that is what the helper
        // hands back. A save that does not throw returns false and fails the check below.
        try {
            config::save_config(config::Settings::parse(R"({"language": "en"})"));
        } catch (const config::JsonFileError&) {
            return true;
        }
        return false;
    });
    if (!result) {
        GTEST_SKIP() << "cannot run without write permission here";
    }
    EXPECT_TRUE(*result) << "the failure reaches the caller";
    EXPECT_EQ(read_file(base / "config.json"), DEFAULTS_FILE);
}

TEST(SaveConfig, InvalidUtf8ReachesTheCallerAndKeepsTheOldFile) {
    IsolatedBase base;
    write_file(base / "config.json", DEFAULTS_FILE);
    config::Settings config = config::DEFAULT_CONFIG();
    // A lone \xFC byte is not valid UTF-8, so the settings cannot be turned into JSON. The failure
    // has to come before the existing file is touched.
    config["output_directory"] = "M\xFCller";
    EXPECT_THROW(config::save_config(config), config::JsonFileError);
    EXPECT_EQ(read_file(base / "config.json"), DEFAULTS_FILE);
    EXPECT_EQ(folder_listing(base.dir()), std::vector<std::string>{"config.json"});
}

// Saves racing each other must each leave a whole file, never a mix or a truncated one.
TEST(SaveConfig, ConcurrentSavesLeaveOneWholeFile) {
    IsolatedBase base;
    std::vector<config::Settings> versions;
    for (int i = 0; i < 8; ++i) {
        config::Settings config = config::DEFAULT_CONFIG();
        // Each version has its own letter and length, from 2000 times a to 5500 times h. Text
        // mixed from two saves, or the tail of a longer one behind a shorter one, would match none
        // of them.
        config["output_directory"] = std::string(2000 + i * 500, static_cast<char>('a' + i));
        versions.push_back(config);
    }
    std::vector<std::thread> writers;
    for (const auto& config : versions) {
        // The threads hold references into the vector, so it must be complete before the first one
        // starts and must not change until they are joined.
        writers.emplace_back([&config] {
            // Eight threads with 20 rounds each make 160 saves that overlap on the same file.
            for (int round = 0; round < 20; ++round) {
                config::save_config(config);
            }
        });
    }
    // Reading waits for all writers, so the file seen below is the final one.
    for (auto& writer : writers) {
        writer.join();
    }
    const auto saved = config::Settings::parse(read_file(base / "config.json"));
    // Which version wins is left open. The saved file only has to equal one of them in full.
    EXPECT_NE(std::find(versions.begin(), versions.end(), saved), versions.end());
    EXPECT_EQ(folder_listing(base.dir()), std::vector<std::string>{"config.json"});
}

}  // namespace
