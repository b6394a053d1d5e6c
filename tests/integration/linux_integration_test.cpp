// The Linux integration against a throw-away home: HOME, the XDG variables and the bus address
// point into a temporary folder, so nothing reaches the real desktop. The program registered is
// a recording stand-in under a path full of characters that quoting must survive; the entries
// are started through GLib's own launcher (gio launch), as the desktops start them.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <thread>

#include "config/test_support.hpp"
#include "integration/desktop_entries.hpp"
#include "integration/integration.hpp"
#include "platform/process.hpp"

namespace integration {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

// Registers and unregisters the program for real, but inside a temporary home, and checks files,
// permissions, logs and actual starts. SetUp saves these variables, points them into the temporary
// folder and installs a recorder script as the program; TearDown puts them back. A test switches
// an integration on or off and examines the Outcome and the files left behind. Where entries are
// started, the recorder appends its arguments to a record file, which runs() reads back. Tests
// that need an absent tool, or permissions that cannot be enforced, are skipped.
const char* const SAVED_VARIABLES[] = {
    "HOME", "XDG_DATA_HOME",           "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS",
    "PATH", "DBUS_SESSION_BUS_ADDRESS"};

// An exit code of -1 also stands for a program that could not be started, so comparing with 0
// covers both kinds of failure.
struct ToolRun {
    int exit_code = -1;
    std::string output;
};

ToolRun run(const std::string& program, const std::vector<std::string>& arguments) {
    platform::ProcessOptions options;
    options.capture_output = true;
    // Bounds each tool, so one that hangs ends the run instead of blocking the whole suite.
    options.timeout = std::chrono::seconds(60);
    const auto result = platform::run_process(program, arguments, options);
    return {result.started ? result.exit_code : -1, result.output};
}

bool tool_available(const std::string& name) {
    // command is built into the shell, so it has to be asked through sh. The name is pasted in
    // unquoted and must be a plain word.
    return run("sh", {"-c", "command -v " + name}).exit_code == 0;
}

mode_t mode_of(const fs::path& path) {
    // Zeroed first, so a path that cannot be examined gives mode 0 and fails a comparison with a
    // real mode.
    struct stat info {};
    stat(path.c_str(), &info);
    // Drops the file type bits and keeps the permissions with the set-id and sticky bits, so that
    // the result compares with a value such as 0755.
    return info.st_mode & 07777;
}

// The value of key in a key file's text (the first one, in any group).
std::string key_value(const std::string& content, const std::string& key) {
    for (const auto& line : test_support::split_lines(content)) {
        // Including the equals sign keeps Name from matching a line such as Name[de]=.
        if (line.starts_with(key + "=")) {
            return line.substr(key.size() + 1);
        }
    }
    // An absent key and an empty value look the same to the caller.
    return "";
}

class LinuxIntegration : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : SAVED_VARIABLES) {
            // An unset variable gets no entry in saved_, which is how TearDown knows to unset it
            // again rather than set it to an empty text.
            if (const char* value = std::getenv(name)) {
                saved_[name] = value;
            }
        }
        // The blank, the quotes and the umlaut run through the whole fixture, so every path below
        // the home exercises the quoting.
        home_ = root_ / "home of O'Neil \"q\" ü";
        desktop_ = home_ / "Schreib tisch";
        fs::create_directories(desktop_);
        fs::create_directories(home_ / ".config");
        write_file(home_ / ".config" / "user-dirs.dirs",
                   "XDG_DESKTOP_DIR=\"$HOME/Schreib tisch\"\n");
        setenv("HOME", home_.c_str(), 1);
        // Without these two the default places below HOME apply, which share() and the .config
        // folder above rely on.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        // The system folders are redirected as well, otherwise entries installed on the machine
        // could influence what gio finds.
        setenv("XDG_DATA_DIRS", (root_ / "system-share").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root_ / "system-config").c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root_ / "no-bus").string()).c_str(), 1);
        exe_ = make_recorder(root_ / "Prog 'x' \"q\" $v `b` \\ = ü");
        // From here on the entries are written for the recorder instead of the running test
        // program.
        set_exe_path_for_testing(exe_.string());
    }

    void TearDown() override {
        set_exe_path_for_testing(std::nullopt);
        for (const char* name : SAVED_VARIABLES) {
            if (auto found = saved_.find(name); found != saved_.end()) {
                setenv(name, found->second.c_str(), 1);
            } else {
                // The variable was unset before the test, so a value set by SetUp must not leak
                // into the next one.
                unsetenv(name);
            }
        }
    }

    // A stand-in program that appends its arguments, one per line and a "--" line, to record_.
    fs::path make_recorder(const fs::path& folder) {
        fs::create_directories(folder);
        const fs::path program = folder / "orvanta";
        // Both paths inside the script go through shell_quote because the temporary folder's name
        // is not under the test's control. A start without arguments still writes its "--" line
        // and so counts as a run.
        write_file(program,
                   "#!/bin/sh\n"
                   "for a in \"$@\"; do printf '%s\\n' \"$a\" >> " +
                       shell_quote(record_.string()) +
                       "; done\n"
                       "printf -- '--\\n' >> " +
                       shell_quote(record_.string()) + "\n");
        // The script has to be executable, or no launcher could start it.
        fs::permissions(program, fs::perms::owner_all);
        return program;
    }

    // The recorded runs, waiting (gio launch does not wait) until `count` have arrived.
    std::vector<std::vector<std::string>> runs(size_t count) const {
        std::vector<std::vector<std::string>> found;
        // 1000 attempts with a pause of 10 ms wait for about 10 seconds. After that the runs found
        // so far are returned, and the caller's comparison fails.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            // The whole record is read afresh on each attempt, so the result of the previous one
            // must go or its runs would be counted twice.
            found.clear();
            std::vector<std::string> current;
            for (const auto& line : test_support::split_lines(read_file(record_))) {
                if (line == "--") {
                    // A run counts only once its closing line is there. Arguments after the last
                    // "--" belong to a run still being written and are left out.
                    found.push_back(current);
                    current.clear();
                } else {
                    current.push_back(line);
                }
            }
            // More runs than expected are returned as well, so an extra start that has already
            // arrived makes the comparison fail.
            if (found.size() >= count) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return found;
    }

    fs::path share() const { return home_ / ".local" / "share"; }
    fs::path menu_entry() const { return share() / "applications" / "orvanta.desktop"; }
    fs::path launcher() const { return desktop_ / "orvanta.desktop"; }
    fs::path dolphin() const {
        return share() / "kio" / "servicemenus" / "orvanta-convert.desktop";
    }
    fs::path nautilus() const { return share() / "nautilus" / "scripts" / "Convert with Orvanta"; }
    fs::path nemo() const { return share() / "nemo" / "actions" / "orvanta-convert.nemo_action"; }

    test_support::IsolatedBase base_;
    test_support::TempFolder root_;
    fs::path home_;
    fs::path desktop_;
    fs::path exe_;
    // Initialised from root_, which therefore has to be declared above it.
    fs::path record_ = root_ / "record.txt";
    std::map<std::string, std::string> saved_;
};

TEST_F(LinuxIntegration, ContextActionWritesTheThreeFileManagersFiles) {
    const Outcome outcome = set_context_menu(true);
    ASSERT_TRUE(outcome.succeeded) << outcome.error;
    EXPECT_TRUE(outcome.in_place);
    // The Dolphin file and the Nautilus script must be executable, while the Nemo action is plain
    // data.
    for (const auto& [path, mode] : std::vector<std::pair<fs::path, mode_t>>{
             {dolphin(), 0755}, {nautilus(), 0755}, {nemo(), 0644}}) {
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(mode_of(path), mode) << path;
        EXPECT_TRUE(carries_marker(read_file(path))) << path;
    }
    EXPECT_EQ(key_value(read_file(dolphin()), "Name"), "Convert with Orvanta");
    EXPECT_EQ(key_value(read_file(nemo()), "Name"), "Convert with Orvanta");
    // The three switches are independent: the context menu must create neither the start menu
    // entry nor the launcher on the desktop.
    EXPECT_FALSE(fs::exists(menu_entry()));
    EXPECT_FALSE(fs::exists(launcher()));
}

TEST_F(LinuxIntegration, SwitchingOnTwiceLeavesTheSameFilesAndNoTemporaryOnes) {
    ASSERT_TRUE(set_context_menu(true).succeeded);
    ASSERT_TRUE(set_startmenu(true).succeeded);
    const std::string first = read_file(dolphin()) + read_file(menu_entry());
    ASSERT_TRUE(set_context_menu(true).succeeded);
    ASSERT_TRUE(set_startmenu(true).succeeded);
    EXPECT_EQ(read_file(dolphin()) + read_file(menu_entry()), first);
    // The listing must hold this one name, so a temporary file left over from writing would show
    // up here.
    EXPECT_EQ(test_support::folder_listing(share() / "applications"),
              std::vector<std::string>{"orvanta.desktop"});
    EXPECT_EQ(test_support::folder_listing(share() / "kio" / "servicemenus"),
              std::vector<std::string>{"orvanta-convert.desktop"});
}

TEST_F(LinuxIntegration, SwitchingOffRemovesEverythingAndTwiceIsQuiet) {
    ASSERT_TRUE(set_context_menu(true).succeeded);
    ASSERT_TRUE(set_desktop(true).succeeded);
    ASSERT_TRUE(set_startmenu(true).succeeded);
    // The first round removes the files; the second finds nothing to remove and must report the
    // same success.
    for (int round = 0; round < 2; ++round) {
        for (const Outcome& outcome :
             {set_context_menu(false), set_desktop(false), set_startmenu(false)}) {
            EXPECT_TRUE(outcome.succeeded) << outcome.error;
            EXPECT_FALSE(outcome.in_place);
        }
    }
    for (const auto& path : {dolphin(), nautilus(), nemo(), menu_entry(), launcher()}) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
}

TEST_F(LinuxIntegration, MenuEntryAndLauncherStartTheProgramThroughGioLaunch) {
    if (!tool_available("gio")) {
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    }
    ASSERT_TRUE(set_startmenu(true).succeeded);
    ASSERT_TRUE(set_desktop(true).succeeded);
    EXPECT_EQ(mode_of(launcher()), 0755);
    // The launcher and the menu entry have the same text, so the two differ only in their place
    // and permissions.
    EXPECT_EQ(read_file(launcher()), read_file(menu_entry()));
    EXPECT_EQ(key_value(read_file(menu_entry()), "Icon"), (base_.dir() / "icon_pro.png").string());

    ASSERT_EQ(run("gio", {"launch", menu_entry().string()}).exit_code, 0);
    // Waiting for the first start before launching again keeps the two runs from mixing their
    // lines in the record.
    ASSERT_EQ(runs(1).size(), 1u);
    ASSERT_EQ(run("gio", {"launch", launcher().string()}).exit_code, 0);
    // Started without a file: the window opens.
    EXPECT_EQ(runs(2), (std::vector<std::vector<std::string>>{{}, {}}));
}

TEST_F(LinuxIntegration, DolphinActionHandsTheClickedFileOverWhole) {
    if (!tool_available("gio")) {
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    }
    ASSERT_TRUE(set_context_menu(true).succeeded);
    // Dolphin reads Exec by the same rules GLib does; GLib launches only applications, so the
    // action's line is put into one.
    const fs::path probe = root_ / "probe.desktop";
    // The Exec value is copied raw, with its escapes, so GLib undoes exactly the quoting that was
    // written for Dolphin.
    write_file(probe, "[Desktop Entry]\nType=Application\nName=Probe\nExec=" +
                          key_value(read_file(dolphin()), "Exec") + "\n");
    const std::string clicked = (root_ / "Daten 'Q1' \"x\" $y `z` \\ ü.csv").string();
    write_file(clicked, "a;b\n");
    ASSERT_EQ(run("gio", {"launch", probe.string(), clicked}).exit_code, 0);
    // One run with one argument equal to the full path: neither the blanks nor the quotes may
    // split or change the name.
    EXPECT_EQ(runs(1), (std::vector<std::vector<std::string>>{{clicked}}));
}

TEST_F(LinuxIntegration, NautilusScriptConvertsEachCsvFileOnce) {
    ASSERT_TRUE(set_context_menu(true).succeeded);
    const fs::path folder = root_ / "Ordner mit 'Quote'";
    fs::create_directories(folder);
    // Nautilus starts the script in the files' folder with their names, relative when local.
    const ToolRun script =
        run("sh", {"-c", "cd \"$1\" && shift && exec \"$@\"", "sh", folder.string(),
                   nautilus().string(), "-r eport.csv", (root_ / "B.CSV").string(), "notes.txt"});
    ASSERT_EQ(script.exit_code, 0);
    // The relative name starting with a dash arrives as an absolute path, so it cannot be taken
    // for an option. B.CSV counts despite its capitals, notes.txt is dropped, and each file gets a
    // run of its own.
    EXPECT_EQ(runs(2), (std::vector<std::vector<std::string>>{{(folder / "-r eport.csv").string()},
                                                              {(root_ / "B.CSV").string()}}));
}

TEST_F(LinuxIntegration, NemoActionLineSplitsIntoProgramAndFiles) {
    ASSERT_TRUE(set_context_menu(true).succeeded);
    // What Nemo does with the line: key-file unescaping, %% to %, %F to the shell-escaped
    // paths, then splitting like a shell (g_spawn_command_line_async).
    std::string raw = key_value(read_file(nemo()), "Exec");
    std::string line;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Removes one level of backslashes, so a doubled one becomes single. A backslash at the
        // very end has nothing to escape and is kept.
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            line += raw[++i];
        } else {
            line += raw[i];
        }
    }
    const std::string clicked = (root_ / "it's a $file.csv").string();
    std::string escaped_click;
    for (char c : clicked) {
        // These characters get a backslash, so the shell below reads the path as one literal word:
        // a blank becomes a backslash and a blank.
        if (std::string(" '$\\\"`").find(c) != std::string::npos) {
            escaped_click += '\\';
        }
        escaped_click += c;
    }
    std::string expanded;
    for (size_t i = 0; i < line.size(); ++i) {
        // Checked before %F, and both characters are consumed. So %%F gives the literal text %F
        // and is not replaced by the file.
        if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '%') {
            expanded += '%';
            ++i;
        } else if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == 'F') {
            expanded += escaped_click;
            ++i;
        } else {
            expanded += line[i];
        }
    }
    // The shell does the final splitting. Any mistake in the quoting would start a different
    // program or pass the file in pieces.
    ASSERT_EQ(run("sh", {"-c", expanded}).exit_code, 0) << expanded;
    EXPECT_EQ(runs(1), (std::vector<std::vector<std::string>>{{clicked}}));
}

TEST_F(LinuxIntegration, EntriesValidateCleanly) {
    if (!tool_available("desktop-file-validate")) {
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    }
    ASSERT_TRUE(set_startmenu(true).succeeded);
    ASSERT_TRUE(set_desktop(true).succeeded);
    for (const auto& path : {menu_entry(), launcher()}) {
        const ToolRun validation = run("desktop-file-validate", {path.string()});
        EXPECT_EQ(validation.exit_code, 0) << path;
        // Requires silence as well as exit code 0, so a mere warning from the validator fails the
        // test too.
        EXPECT_EQ(validation.output, "") << path;
    }
}

TEST_F(LinuxIntegration, CsvFilesKeepTheirDefaultProgram) {
    if (!tool_available("gio")) {
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    }
    fs::create_directories(root_ / "system-share" / "applications");
    // A program for CSV files has to exist beforehand, otherwise there would be no default that
    // the integration could displace.
    write_file(root_ / "system-share" / "applications" / "viewer.desktop",
               "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\n"
               "MimeType=text/csv;\n");
    // GLib finds the programs for a type through the desktops' cache of each folder.
    if (!tool_available("update-desktop-database")) {
        GTEST_SKIP() << "update-desktop-database (desktop-file-utils) is not installed";
    }
    run("update-desktop-database", {(root_ / "system-share" / "applications").string()});
    const ToolRun before = run("gio", {"mime", "text/csv"});
    // Proves that the lookup works in this surrounding. If the viewer were not found, equal
    // outputs before and after would mean nothing.
    ASSERT_NE(before.output.find("viewer.desktop"), std::string::npos) << before.output;
    ASSERT_TRUE(set_context_menu(true).succeeded);
    ASSERT_TRUE(set_desktop(true).succeeded);
    ASSERT_TRUE(set_startmenu(true).succeeded);
    // The user's folder gets a cache too, so a MimeType line in the new entries would take effect
    // and be seen below.
    run("update-desktop-database", {(share() / "applications").string()});
    const ToolRun after = run("gio", {"mime", "text/csv"});
    EXPECT_EQ(after.output, before.output);
    EXPECT_EQ(after.output.find("orvanta"), std::string::npos) << after.output;
}

TEST_F(LinuxIntegration, ProgramMovedIsRegisteredAtItsNewPlaceWhenSwitchedOnAgain) {
    ASSERT_TRUE(set_context_menu(true).succeeded);
    ASSERT_TRUE(set_startmenu(true).succeeded);
    // The new folder has a plain name, so the path appears unchanged in all four files whatever
    // their quoting.
    const fs::path moved = make_recorder(root_ / "moved");
    set_exe_path_for_testing(moved.string());
    ASSERT_TRUE(set_context_menu(true).succeeded);
    ASSERT_TRUE(set_startmenu(true).succeeded);
    for (const auto& path : {dolphin(), nautilus(), nemo(), menu_entry()}) {
        const std::string content = read_file(path);
        EXPECT_NE(content.find((root_ / "moved" / "orvanta").string()), std::string::npos) << path;
        // "Prog" begins the old folder's name, so finding it would mean a file still points to the
        // old place.
        EXPECT_EQ(content.find("Prog"), std::string::npos) << path;
    }
}

TEST_F(LinuxIntegration, UsersOwnFileOfTheSameNameIsLeftAloneAndReported) {
    const std::string own = "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine\n";
    // The file sits exactly where the launcher would go but carries no marker line, which is what
    // makes it the user's own.
    write_file(launcher(), own);
    const Outcome on = set_desktop(true);
    EXPECT_FALSE(on.succeeded);
    EXPECT_FALSE(on.in_place);
    EXPECT_NE(on.error.find(launcher().string()), std::string::npos) << on.error;
    // Switching off counts as done although the file stays: nothing of the program's own was there
    // to remove.
    EXPECT_TRUE(set_desktop(false).succeeded);
    EXPECT_EQ(read_file(launcher()), own);
    const auto log = base_.log_entries();
    // Two warnings, one from switching on and one from switching off.
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "WARNING - Datei nicht von Orvanta angelegt, bleibt unverändert: " +
                             launcher().string()),
              2);
}

// A file the program cannot read may be anyone's: it is left alone as the user's, never taken for
// a free place. The desktop folder is writable for the child, so only that judgement keeps it.
TEST_F(LinuxIntegration, UsersOwnFileThatCannotBeReadIsLeftAlone) {
    const std::string own = "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine\n";
    write_file(launcher(), own);
    fs::permissions(launcher(), fs::perms::none);
    // The check runs under enforced permissions, so every folder on the way to the launcher has to
    // be passable for it.
    test_support::open_for_others(root_.path());
    for (const auto& folder : {home_, home_ / ".config"})
        test_support::open_for_others(folder);
    fs::permissions(desktop_, fs::perms::all);
    const auto checked = test_support::run_with_enforced_permissions([this] {
        const Outcome outcome = set_desktop(true);
        // The conditions are folded into a single bool, the only thing that comes back from the
        // run.
        return !outcome.succeeded && !outcome.in_place &&
               outcome.error.find(launcher().string()) != std::string::npos;
    });
    // An empty result means that the check could not be made, which is different from a check that
    // returned false.
    if (!checked) {
        GTEST_SKIP() << "permissions cannot be enforced here";
    }
    EXPECT_TRUE(*checked);
    // The mode must still be what the test set, so the file was neither replaced nor made
    // readable. Only afterwards is it opened to compare its text.
    EXPECT_EQ(fs::status(launcher()).permissions(), fs::perms::none);
    fs::permissions(launcher(), fs::perms::owner_read);
    EXPECT_EQ(read_file(launcher()), own);
    EXPECT_EQ(test_support::folder_listing(desktop_), std::vector<std::string>{"orvanta.desktop"});
}

TEST_F(LinuxIntegration, FailurePartWayLeavesNoHalfRegistration) {
    // The Nemo folder cannot be made (a file is in the way); the files written before it go.
    fs::create_directories(share());
    // A plain file where the folder should be makes creating nemo/actions fail even for root, so
    // this needs no enforced permissions.
    write_file(share() / "nemo", "not a folder");
    const Outcome outcome = set_context_menu(true);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_FALSE(outcome.in_place);
    EXPECT_NE(outcome.error.find((share() / "nemo").string()), std::string::npos) << outcome.error;
    // Absent because the failure undoes what was already written, so the context menu is
    // registered for all three file managers or for none.
    EXPECT_FALSE(fs::exists(dolphin()));
    EXPECT_FALSE(fs::exists(nautilus()));
    EXPECT_EQ(read_file(share() / "nemo"), "not a folder");
}

TEST_F(LinuxIntegration, ReadOnlyDesktopIsReportedAndNothingIsLeft) {
    test_support::open_for_others(root_.path());
    for (const auto& folder : {home_, home_ / ".config", desktop_}) {
        test_support::open_for_others(folder);
    }
    // Together with the next call this takes the write permission from everyone, so the folder can
    // be listed but no file can be created in it.
    fs::permissions(desktop_, fs::perms::owner_write, fs::perm_options::remove);
    fs::permissions(desktop_, fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const auto checked = test_support::run_with_enforced_permissions([this] {
        const Outcome outcome = set_desktop(true);
        return !outcome.succeeded && !outcome.in_place &&
               outcome.error.find("Permission denied") != std::string::npos &&
               outcome.error.find(launcher().string()) != std::string::npos &&
               test_support::folder_listing(desktop_).empty();
    });
    if (!checked) {
        GTEST_SKIP() << "permissions cannot be enforced here";
    }
    EXPECT_TRUE(*checked);
}

TEST_F(LinuxIntegration, DesktopLookupFailuresWriteNothingAndLogTheLookup) {
    struct Case {
        const char* what;
        std::string user_dirs;
    };
    const Case cases[] = {
        // Without a configured folder xdg-user-dir names the home folder itself.
        {"no desktop configured", ""},
        {"desktop folder missing", "XDG_DESKTOP_DIR=\"$HOME/Nirgends\"\n"},
    };
    for (const auto& c : cases) {
        write_file(home_ / ".config" / "user-dirs.dirs", c.user_dirs);
        for (bool enable : {true, false}) {
            const Outcome outcome = set_desktop(enable);
            EXPECT_FALSE(outcome.succeeded) << c.what;
            // After a failure in_place tells the state from before the request: false when
            // switching on failed, true when switching off failed.
            EXPECT_EQ(outcome.in_place, !enable) << c.what;
        }
        // When the lookup yields the home folder it must be refused, not used as a desktop.
        EXPECT_FALSE(fs::exists(home_ / "orvanta.desktop")) << c.what;
        EXPECT_FALSE(fs::exists(launcher())) << c.what;
    }
    const auto log = base_.log_entries();
    // Two cases with two calls each give four entries. Entries 0 and 2 come from switching on in
    // the first and the second case.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(
        log[0].starts_with("ERROR - Fehler beim Ermitteln des Pfades Desktop: kein "
                           "Desktop-Ordner eingerichtet"))
        << log[0];
    EXPECT_TRUE(
        log[2].starts_with("ERROR - Fehler beim Ermitteln des Pfades Desktop: der "
                           "Desktop-Ordner "))
        << log[2];
}

TEST_F(LinuxIntegration, WithoutXdgUserDirTheUserDirsFileIsReadDirectly) {
    const fs::path empty_path = root_ / "empty-path";
    fs::create_directories(empty_path);
    // An empty folder as the whole PATH means xdg-user-dir cannot be found, which leaves
    // user-dirs.dirs as the source.
    setenv("PATH", empty_path.c_str(), 1);
    const Outcome outcome = set_desktop(true);
    EXPECT_TRUE(outcome.succeeded) << outcome.error;
    EXPECT_TRUE(fs::exists(launcher()));
}

TEST_F(LinuxIntegration, PlainHomeAsksXdgUserDir) {
    const fs::path plain_home = root_ / "plainhome";
    const fs::path tools = root_ / "tools";
    const fs::path answer = root_ / "desk of the tool";
    fs::create_directories(plain_home);
    fs::create_directories(tools);
    fs::create_directories(answer);
    write_file(tools / "xdg-user-dir",
               "#!/bin/sh\nprintf '%s\\n' " + shell_quote(answer.string()) + "\n");
    fs::permissions(tools / "xdg-user-dir", fs::perms::owner_all);
    setenv("HOME", plain_home.c_str(), 1);
    setenv("PATH", (tools.string() + ":" + saved_["PATH"]).c_str(), 1);
    ASSERT_TRUE(set_desktop(true).succeeded);
    EXPECT_TRUE(fs::exists(answer / "orvanta.desktop"));
}

TEST_F(LinuxIntegration, PathWithALineBreakIsRefused) {
    // The folder is never created, because the path is refused for its characters before any file
    // is written.
    set_exe_path_for_testing((root_ / "a\nb" / "orvanta").string());
    const Outcome outcome = set_startmenu(true);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_FALSE(outcome.in_place);
    // The break is shown as a backslash and an n, so the user can see which character is at fault.
    EXPECT_NE(outcome.error.find("a\\nb"), std::string::npos) << outcome.error;
    EXPECT_FALSE(fs::exists(menu_entry()));
}

TEST_F(LinuxIntegration, FailureTextNamesTheDesktopIntegration) {
    EXPECT_EQ(failure_text("x: Permission denied"),
              "Fehler bei der Desktop-Integration: x: Permission denied");
}

}  // namespace
}  // namespace integration

#endif
