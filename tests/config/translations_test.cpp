/*
 * Checks the German and English text tables and the lookups built on them: equal key sets with no
 * empty text, fallback for an unknown language or key, and the filling of placeholders. The tests
 * share no state; the placeholder test passes looked-up messages on to fill_placeholders, so it
 * pins their wording too.
 */
#include "config/translations.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Translations, BothLanguagesHoldTheSameKeys) {
    const auto& tables = config::TRANSLATIONS();
    ASSERT_EQ(tables.size(), 2u);
    const auto& german = tables.at("de");
    const auto& english = tables.at("en");
    ASSERT_EQ(german.size(), english.size());
    // Both tables are walked in step and compared pair by pair, so they must iterate in the same
    // key order; the size assertion above keeps en from running past its end.
    for (auto de = german.begin(), en = english.begin(); de != german.end(); ++de, ++en) {
        EXPECT_EQ(de->first, en->first);
        EXPECT_FALSE(de->second.empty()) << de->first;
        EXPECT_FALSE(en->second.empty()) << en->first;
    }
}

TEST(Translations, LookupFallsBackToGermanThenToTheKey) {
    EXPECT_EQ(config::translate("en", "nav_help"), "Help & Support");
    EXPECT_EQ(config::translate("de", "nav_help"), "Hilfe & Support");
    EXPECT_EQ(config::translate("fr", "btn_convert"), "Konvertieren");
    EXPECT_EQ(config::translate("", "info"), "Hinweis");
    EXPECT_EQ(config::translate("en", "no_such_key"), "no_such_key");
    // Stored option labels: the tab label is the same text in both languages.
    EXPECT_EQ(config::translate("en", "opt_tab"), config::translate("de", "opt_tab"));
}

TEST(Translations, PlaceholdersAreFilledOnceInOrder) {
    EXPECT_EQ(config::fill_placeholders(config::translate("de", "msg_batch_done"), {"3", "4"}),
              "3 von 4 Dateien konvertiert.");
    EXPECT_EQ(config::fill_placeholders(config::translate("en", "msg_batch_done"), {"3", "4"}),
              "Converted 3 of 4 files.");
    EXPECT_EQ(config::fill_placeholders(config::translate("de", "msg_merge_done"), {"/a/b.xlsx"}),
              "Dateien erfolgreich zusammengeführt:\n/a/b.xlsx");
    // A value holding "{}" is not filled again.
    EXPECT_EQ(config::fill_placeholders("{} and {}", {"x{}.csv", "y"}), "x{}.csv and y");
    // Spare placeholders stay as they are, and spare values are dropped.
    EXPECT_EQ(config::fill_placeholders("{} of {}", {"1"}), "1 of {}");
    EXPECT_EQ(config::fill_placeholders("none", {"1"}), "none");
}

}  // namespace
