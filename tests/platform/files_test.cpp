#include "platform/files.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

fs::path utf8_path(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string read_text(const fs::path& path) {
    std::FILE* file = platform::open_file(path, "rb");
    std::string content;
    char buffer[256];
    for (std::size_t n; file && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        content.append(buffer, n);
    }
    if (file) {
        std::fclose(file);
    }
    return content;
}

std::string read_all(std::FILE* file) {
    std::string content;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        content.append(buffer, n);
    }
    return content;
}

// Names outside any ANSI code page (CJK beside German letters) are reached on both systems.
TEST(PlatformFiles, CreateNewFileWritesOnceAndOpenFileReadsItBackByItsUnicodeName) {
    test_support::TempFolder folder;
    const fs::path path = folder.path() / utf8_path("Grüße 表 – Ärger.tmp");

    std::FILE* created = platform::create_new_file(path);
    ASSERT_NE(created, nullptr) << std::strerror(errno);
    std::fputs("erste Zeile\n", created);
    EXPECT_TRUE(platform::flush_to_disk(created));
    EXPECT_TRUE(platform::seek_to(created, 6));
    EXPECT_EQ(read_all(created), "Zeile\n");
    std::fclose(created);

    errno = 0;
    EXPECT_EQ(platform::create_new_file(path), nullptr) << "an existing file is never reopened";
    EXPECT_EQ(errno, EEXIST);

    std::FILE* opened = platform::open_file(path, "rb");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(read_all(opened), "erste Zeile\n");
    std::fclose(opened);
    EXPECT_TRUE(platform::is_writable(path));

    errno = 0;
    EXPECT_EQ(platform::open_file(folder.path() / "fehlt.csv", "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(platform::is_writable(folder.path() / "fehlt.csv"));
}

// Differs by platform: Windows compares file names without letter case (umlauts included), Linux
// with it.
TEST(PlatformFiles, NameKeyFoldsLetterCaseOnlyOnWindows) {
    const fs::path upper = utf8_path("C:/Daten/ÄPFEL.CSV");
    const fs::path lower = utf8_path("C:/Daten/äpfel.csv");
#ifdef _WIN32
    EXPECT_EQ(platform::file_system_name_key(upper), platform::file_system_name_key(lower));
#else
    EXPECT_NE(platform::file_system_name_key(upper), platform::file_system_name_key(lower));
    EXPECT_EQ(platform::file_system_name_key(lower), lower);
#endif
}

// Windows refused to rename over config.json while another save or a reader had it open
// ("Permission denied"); the replacement now waits for the other handle to go.
TEST(PlatformFiles, ReplaceFileWaitsForAnOpenReaderOfTheTarget) {
    test_support::TempFolder folder;
    const fs::path target = folder / "config.json";
    const fs::path fresh = folder / "config.json.neu";
    std::FILE* writer = platform::open_file(target, "wb");
    ASSERT_NE(writer, nullptr);
    std::fputs("alt", writer);
    std::fclose(writer);
    writer = platform::open_file(fresh, "wb");
    ASSERT_NE(writer, nullptr);
    std::fputs("neu", writer);
    std::fclose(writer);

    std::FILE* reader = platform::open_file(target, "rb");
    ASSERT_NE(reader, nullptr);
    std::thread closer([reader] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::fclose(reader);
    });
    const auto failure = platform::replace_file(fresh, target);
    closer.join();

    EXPECT_EQ(failure, std::nullopt) << *failure;
    EXPECT_EQ(read_text(target), "neu");
    EXPECT_FALSE(fs::exists(fresh));
}

// A target that stays in the way fails at once with the system's reason and touches neither file.
TEST(PlatformFiles, ReplaceFileOverAFolderFailsAndKeepsBoth) {
    test_support::TempFolder folder;
    const fs::path fresh = folder / "mappe.xlsx.part";
    std::FILE* writer = platform::open_file(fresh, "wb");
    ASSERT_NE(writer, nullptr);
    std::fputs("neu", writer);
    std::fclose(writer);
    fs::create_directory(folder / "mappe.xlsx");

    const auto failure = platform::replace_file(fresh, folder / "mappe.xlsx");

    ASSERT_NE(failure, std::nullopt);
    EXPECT_FALSE(failure->empty());
    EXPECT_TRUE(fs::is_directory(folder / "mappe.xlsx"));
    EXPECT_EQ(read_text(fresh), "neu");
}

// Windows refuses paths of 260 characters or more unless they are written in the extended form;
// the file functions reach them on both systems. (Wine does not enforce the limit, so there this
// shows that the extended form the functions build names the same file.)
TEST(PlatformFiles, PathsPastTheWindowsLimitAreReachable) {
    test_support::TempFolder folder;
    fs::path deep = folder.path();
    while (deep.native().size() < 300) {
        deep /= utf8_path("Verzeichnis mit langem Namen – Ä");
    }
    fs::create_directories(deep);
    const fs::path target = deep / "mappe.xlsx";
    const fs::path fresh = deep / "mappe.xlsx.part";

    for (const fs::path& path : {target, fresh}) {
        std::FILE* created = platform::create_new_file(path);
        ASSERT_NE(created, nullptr) << std::strerror(errno);
        std::fputs(path == target ? "alt" : "neu", created);
        std::fclose(created);
    }
    EXPECT_TRUE(platform::is_writable(target));
    EXPECT_EQ(platform::replace_file(fresh, target), std::nullopt);
    EXPECT_EQ(read_text(target), "neu");
    EXPECT_TRUE(platform::remove_file(target));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(fresh));
    // MinGW's directory listing cannot read such folders, so they are removed one by one rather
    // than by the folder's recursive clean-up.
    for (fs::path level = deep; level != folder.path(); level = level.parent_path()) {
        EXPECT_TRUE(fs::remove(level)) << level.string();
    }
}

}  // namespace
