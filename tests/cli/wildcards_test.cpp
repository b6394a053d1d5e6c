/*
 * Checks how a wildcard pattern is matched against a file name and how a list of path arguments is
 * expanded through such patterns. The matching tests call the matcher directly with pattern and
 * name. The expansion test replaces the disk with an in-memory map of folders, handed over as a
 * lister callback that also records which folders were asked for, so both the result and the
 * lookups are compared.
 */
#include "cli/wildcards.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using Entries = std::vector<platform::FolderEntry>;

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(MatchesWildcard, StarsQuestionMarksAndLetterCase) {
    const MatchCase cases[] = {
        {"*.csv", "umsatz.csv", true},
        {"*.csv", "umsatz.csv.bak", false},
        {"*.csv", ".csv", true},
        {"*.CSV", "Umsatz.csv", true},
        {"umsatz_??.csv", "umsatz_01.csv", true},
        {"umsatz_??.csv", "umsatz_1.csv", false},
        {"umsatz_??.csv", "umsatz_100.csv", false},
        {"*2024*", "export_2024_q1.csv", true},
        {"a*b*c", "abxbxc", true},
        {"a*b*c", "abxbxcx", false},
        {"*", "anything", true},
        {"**x", "x", true},
        // One "?" is one letter, however many bytes it takes.
        {"?rger.csv", "Ärger.csv", true},
        {"??rger.csv", "Ärger.csv", false},
        {"表?.csv", "表格.csv", true},
        // Accented, Greek and Cyrillic letters compare without case, as the file system does.
        {"ÄRGER*", "ärger.csv", true},
        {"ŽALBA*", "žalba.csv", true},
        {"ΣΥΝΟΨΗ*", "σύνοψη.csv", false},  // an accent is not a letter case
        {"ΔΕΔΟΜΈΝΑ*", "δεδομένα.csv", true},
        {"ОТЧЁТ*", "отчёт.csv", true},
        // "x.*" names x with any extension or none; "*.*" every name.
        {"report.*", "report", true},
        {"report.*", "report.csv", true},
        {"report.*", "reports", false},
        {"*.*", "README", true},
        {"*.", "README", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::matches_wildcard(c.pattern, c.name), c.matches)
            << c.pattern << " against " << c.name;
    }
}

// A stray byte counts as one letter, so a single ? covers \xFF but not the two bytes \xC3\xC3.
TEST(MatchesWildcard, BytesThatAreNoUtf8StillMatchAsThemselves) {
    EXPECT_TRUE(cli::matches_wildcard("?.csv", "\xFF.csv"));
    EXPECT_TRUE(cli::matches_wildcard("*\xC3", "abc\xC3"));
    EXPECT_FALSE(cli::matches_wildcard("?", "\xC3\xC3"));
}

// Folders by the text the expansion asks for; the folders asked for are recorded.
struct FakeFolders {
    std::map<std::string, Entries> folders;
    std::vector<std::string> asked;

    // The callback holds a pointer to this object, so it must not outlive it. An unknown folder
    // yields an empty list instead of an error.
    cli::FolderLister lister() {
        return [this](const std::string& folder) {
            asked.push_back(folder);
            const auto found = folders.find(folder);
            return found == folders.end() ? Entries{} : found->second;
        };
    }
};

struct ExpandCase {
    const char* what;
    std::vector<std::string> paths;
    std::vector<std::string> expanded;
    std::vector<std::string> folders_asked;
};

TEST(ExpandWildcards, PatternsBecomeTheirMatchesInPlace) {
    FakeFolders disk;
    // The empty key is the current folder. The first flag of an entry marks a folder, the second a
    // hidden file.
    disk.folders[""] = {{"b.csv"}, {"A.csv"},           {"c.txt"},
                        {"a.CSV"}, {"unter.csv", true}, {"versteckt.csv", false, true},
                        {"Z.csv"}};
    // Keys keep their trailing separator, since the lister is asked for the folder part exactly as
    // typed.
    disk.folders["daten\\"] = {{"q2.csv"}, {"q1.csv"}, {"q10.csv"}};
    disk.folders["C:/export/"] = {{"x.csv"}};
    disk.folders["D:"] = {{"laufwerk.csv"}};
    // A plain byte order would put Z.csv before a.CSV, so the first row fails unless sorting
    // ignores case. The row with *.xlsx and versteckt* expects the current folder to be asked for
    // twice, once per pattern.
    const ExpandCase cases[] = {
        {"sorted by name without regard to case; folders and hidden files left out",
         {"*.csv"},
         {"A.csv", "a.CSV", "b.csv", "Z.csv"},
         {""}},
        {"the folder part is kept as typed, with either separator",
         {"daten\\q?.csv", "C:/export/*"},
         {"daten\\q1.csv", "daten\\q2.csv", "C:/export/x.csv"},
         {"daten\\", "C:/export/"}},
        {"a bare drive looks in that drive's current folder",
         {"D:*.csv"},
         {"D:laufwerk.csv"},
         {"D:"}},
        {"plain paths stay and keep their place between expanded ones",
         {"erst.csv", "daten\\q1?.csv", "letzt.csv"},
         {"erst.csv", "daten\\q10.csv", "letzt.csv"},
         {"daten\\"}},
        {"a pattern that matches nothing stays as typed, to fail as a missing file",
         {"*.xlsx", "fehlt\\*.csv", "versteckt*"},
         {"*.xlsx", "fehlt\\*.csv", "versteckt*"},
         {"", "fehlt\\", ""}},
        {"a wildcard in a folder component is not expanded",
         {"da*\\q1.csv", "d?ten/*.csv"},
         {"da*\\q1.csv", "d?ten/*.csv"},
         {}},
        {"an argument naming a folder is no pattern", {"daten\\"}, {"daten\\"}, {}},
    };
    for (const auto& c : cases) {
        // The rows share one fake disk, so the record must be emptied or earlier lookups would
        // count against this row.
        disk.asked.clear();
        EXPECT_EQ(cli::expand_wildcards(c.paths, disk.lister()), c.expanded) << c.what;
        EXPECT_EQ(disk.asked, c.folders_asked) << c.what;
    }
}

}  // namespace
