// What the dashboard reads from the catalogue: display names both ways and the preview colours.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "styles/catalogue.hpp"
#include "styles/display_names.hpp"
#include "styles/preview_colors.hpp"

namespace {

using Json = nlohmann::ordered_json;
using styles::Appearance;

// Appends the custom record after the built-in ones. The built-in indices therefore stay valid
// (catalogue[5] is "green") and catalogue.back() is the custom design.
std::vector<styles::StyleRecord> catalogue_with(const Json& custom_file) {
    auto catalogue = styles::builtin_styles();
    catalogue.push_back(styles::custom_style_from_json(custom_file));
    return catalogue;
}

// A language without names of its own, here "fr", gets the German name. So does a record whose
// name in the requested language is null: the custom design has no English name and shows "Firma".
TEST(DisplayNames, LanguageKeyThenGerman) {
    const auto catalogue = catalogue_with({{"name_de", "Firma"}, {"name_en", nullptr}});
    EXPECT_EQ(styles::display_name(catalogue[5], "de"), "Grün Mittel 4");
    EXPECT_EQ(styles::display_name(catalogue[5], "en"), "Green Medium 4");
    EXPECT_EQ(styles::display_name(catalogue[5], "fr"), "Grün Mittel 4");
    EXPECT_EQ(styles::display_name(catalogue.back(), "en"), "Firma");
}

struct LookupCase {
    Json custom_file;
    const char* name;
    const char* language;
    const char* expected_id;  // nullptr: no design
};

// German names match under each language tried here, while English ones need "en": "Blue Medium 2"
// is not found under "de". When two records share a name the earlier one wins. A custom design
// called "Grün Mittel 4" sits last in the catalogue, so the lookup still returns the built-in
// "green".
TEST(DisplayNames, LookupTakesTheFirstMatchInCatalogueOrder) {
    const LookupCase cases[] = {
        {Json::object(), "Blue Medium 2", "en", "blue_prem"},
        {Json::object(), "Blau Mittel 2", "en", "blue_prem"},  // German names always count
        {Json::object(), "Blue Medium 2", "de", nullptr},
        // A custom file without names repeats custom_input's names: the earlier record wins.
        {Json::object(), "Custom...", "en", "custom_input"},
        {Json::object(), "Benutzerdefiniert...", "de", "custom_input"},
        {{{"name_de", "Firma"}, {"name_en", "Company"}}, "Company", "en", "custom"},
        {{{"name_de", "Grün Mittel 4"}}, "Grün Mittel 4", "de", "green"},
        {Json::object(), "", "de", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.language);
        const auto catalogue = catalogue_with(c.custom_file);
        const auto* found = styles::find_style_by_display_name(catalogue, c.name, c.language);
        if (c.expected_id == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            // Ends the test before the null pointer would be dereferenced in the next line.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->id, c.expected_id);
        }
    }
}

// The text and the colour are checked separately: shown_text repeats the configured string even if
// it is no colour, and is empty when the value is not text. An rgb of nullopt means there is
// nothing to paint, which differs from an unreadable value, where the default colour steps in.
struct ColorCase {
    Json value;
    Appearance appearance;
    std::string shown_text;
    std::optional<std::uint32_t> rgb;
};

// A two-element array holds the light value first and the dark one second. Three-digit hex doubles
// each digit, so #abc becomes 0xAABBCC. A gray level is a percentage of 255, rounded: 86 gives
// 219.3, hence 0xDB, and 10 gives 25.5, hence 0x1A. Levels end at 100, so gray101 counts as
// unreadable.
TEST(PreviewColors, ShownColourForEachKindOfValue) {
    // Under header_bg, whose default is #4F81BD.
    const ColorCase cases[] = {
        {"#5B9BD5", Appearance::Light, "#5B9BD5", 0x5B9BD5},
        {"#abc", Appearance::Light, "#abc", 0xAABBCC},
        {Json::array({"gray86", "#1F1F1F"}), Appearance::Light, "gray86", 0xDBDBDB},
        {Json::array({"gray86", "#1F1F1F"}), Appearance::Dark, "#1F1F1F", 0x1F1F1F},
        {"grey10", Appearance::Light, "grey10", 0x1A1A1A},
        {"gray100", Appearance::Light, "gray100", 0xFFFFFF},
        {"White", Appearance::Light, "White", 0xFFFFFF},
        {"light gray", Appearance::Light, "light gray", 0xD3D3D3},
        {"transparent", Appearance::Dark, "transparent", std::nullopt},
        // Not a colour: the default map's colour keeps the preview readable.
        {"no-such-colour", Appearance::Light, "no-such-colour", 0x4F81BD},
        {"#12345G", Appearance::Light, "#12345G", 0x4F81BD},
        {"gray101", Appearance::Light, "gray101", 0x4F81BD},
        {42, Appearance::Light, "", 0x4F81BD},
        {nullptr, Appearance::Light, "", 0x4F81BD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        const auto shown =
            styles::shown_color(Json{{"header_bg", c.value}}, "header_bg", c.appearance);
        EXPECT_EQ(shown.text, c.shown_text);
        EXPECT_EQ(shown.rgb, c.rgb);
    }
    // A key that is absent from the map is also filled from the default map, here with its row_alt
    // of #DCE6F1.
    EXPECT_EQ(styles::shown_color(Json::object(), "row_alt", Appearance::Light).rgb, 0xDCE6F1);
}

struct TextColorCase {
    const char* background;
    Json colors;
    const char* expected;
};

// A six-digit hex background is reduced to a brightness whose channel weights add up to 1000, so a
// grey with channels of 130 scores 130000. Above that the text is black, otherwise white. Any
// background that cannot be read this way falls back to row_fg, and to black if the map has none.
TEST(PreviewColors, DataRowTextColourRule) {
    const Json with_row_fg = {{"row_fg", Json::array({"#111111", "#EEEEEE"})}};
    const TextColorCase cases[] = {
        {"#FFFFFF", Json::object(), "black"},
        {"#000000", Json::object(), "white"},
        // 130000 is the boundary: equal is still dark.
        {"#828282", Json::object(), "white"},  // 130 * 1000 = 130000
        {"#838383", Json::object(), "black"},  // 131 * 1000
        {"#dce6f1", Json::object(), "black"},  // lower-case digits
        {"#FFF", Json::object(), "black"},     // short form: not read, no row_fg
        {"#FFF", with_row_fg, "#111111"},
        {"transparent", with_row_fg, "#111111"},
        {"transparent", Json{{"row_fg", "navy"}}, "navy"},
        {"#GGGGGG", Json::object(), "black"},
        {"#FFFFFF", with_row_fg, "black"},  // a hexadecimal background decides alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        EXPECT_EQ(styles::data_row_text_color(c.background, c.colors, Appearance::Light),
                  c.expected);
    }
    // The same row_fg pair now yields its second element, because the appearance is dark.
    EXPECT_EQ(styles::data_row_text_color("transparent", with_row_fg, Appearance::Dark), "#EEEEEE");
}

// A null colour map is replaced as a whole by the default map. Built-in record 2 ("none") has a
// map of light and dark pairs, so its own dark row_norm must come back instead of a default.
TEST(PreviewColors, RecordWithoutColourMapTakesTheDefaultMap) {
    const auto record = styles::custom_style_from_json({{"colors", nullptr}});
    EXPECT_EQ(styles::preview_colors_of(record), styles::DEFAULT_PREVIEW_COLORS());
    const auto none = styles::builtin_styles()[2];
    EXPECT_EQ(
        styles::shown_color(styles::preview_colors_of(none), "row_norm", Appearance::Dark).rgb,
        0x2B2B2B);
}

}  // namespace
