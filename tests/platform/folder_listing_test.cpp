/*
 * Compares what platform::list_folder reports with a real temporary folder: the name, the folder
 * flag and the hidden flag of each entry. One test fills the folder and checks the sorted listing,
 * the other passes paths that are not a folder and expects an empty list.
 */
#include "platform/folder_listing.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/temp_folder.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

TEST(ListFolder, NamesFilesAndFoldersAndTellsHiddenOnes) {
    test_support::TempFolder folder;
    folder.write("b.csv", "x");
#ifndef _WIN32
    folder.write(".punkt.csv", "x");
#endif
    fs::create_directory(folder / "unter");
    const fs::path umlaut = folder.path() / fs::path(u8"Grüße.csv");
    folder.write("tmp", "x");
    // Written under an ASCII name first and then renamed through an fs::path built from u8 text,
    // so the umlauts do not depend on how write() treats a name.
    fs::rename(folder / "tmp", umlaut);
#ifdef _WIN32
    folder.write("versteckt.csv", "x");
    ASSERT_TRUE(SetFileAttributesW((folder / "versteckt.csv").c_str(), FILE_ATTRIBUTE_HIDDEN));
#endif

    std::vector<platform::FolderEntry> entries = platform::list_folder(folder.path());
    // The test relies on no listing order. Names sort by byte, so "Grüße.csv" (G is 0x47) comes
    // before "b.csv" (0x62), and the expected table must keep that order.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });

    struct Expected {
        std::string name;
        bool is_folder;
        bool hidden;
    };
    std::vector<Expected> expected = {
    // A leading dot hides a file on Linux; Windows has an attribute for it.
#ifndef _WIN32
        {".punkt.csv", false, true},
#endif
        {"Grüße.csv", false, false},    {"b.csv", false, false}, {"unter", true, false},
#ifdef _WIN32
        {"versteckt.csv", false, true},
#endif
    };
    // Must stop the test on a mismatch, because the loop indexes entries by the size of expected.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].is_folder, expected[i].is_folder) << expected[i].name;
        EXPECT_EQ(entries[i].hidden, expected[i].hidden) << expected[i].name;
    }
}

TEST(ListFolder, AFolderThatIsNotThereListsNothing) {
    test_support::TempFolder folder;
    EXPECT_TRUE(platform::list_folder(folder / "fehlt").empty());
    // A path that exists but is a regular file gives the same empty list.
    folder.write("datei.csv", "x");
    EXPECT_TRUE(platform::list_folder(folder / "datei.csv").empty());
}

}  // namespace
