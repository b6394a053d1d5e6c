// The contrast measure behind the buttons' text colours, against figures WCAG's own examples and
// the window's fills give.
#include "dashboard/text_contrast.hpp"

#include <gtest/gtest.h>

namespace {

using dashboard::contrast_ratio;
using dashboard::text_colour_on;

TEST(TextContrastTest, RatiosAreThoseWcagMeasures) {
    struct Case {
        std::uint32_t first;
        std::uint32_t second;
        double ratio;
    };
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 21.0}, {0xFFFFFF, 0x000000, 21.0}, {0x777777, 0x777777, 1.0},
        {0xF59E0B, 0xFFFFFF, 2.15},  // white on the amber of "Auswahl entfernen"
        {0x3B8ED0, 0xFFFFFF, 3.52},  // white on the light blue buttons
        {0x767676, 0xFFFFFF, 4.54},  // the lightest grey that passes on white
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(contrast_ratio(c.first, c.second), c.ratio, 0.01)
            << std::hex << c.first << " on " << c.second;
    }
}

TEST(TextContrastTest, TextKeepsItsColourWhereItReadsAndOtherwiseTakesTheBetterOfLightAndDark) {
    struct Case {
        std::uint32_t fill;
        std::uint32_t preferred;
        std::uint32_t chosen;
    };
    const Case cases[] = {
        {0x991B1B, 0xFFFFFF, 0xFFFFFF},  // white on red reads
        {0x0078D4, 0xFFFFFF, 0xFFFFFF},  // 4.53: just enough
        {0xF59E0B, 0xFFFFFF, dashboard::DARK_TEXT},
        {0x3B8ED0, 0xFFFFFF, dashboard::DARK_TEXT},
        {0xB3B3B3, 0xFFFFFF, dashboard::DARK_TEXT},  // the chosen navigation button hovered
        {0x1F6AA5, 0x1A1A1A, dashboard::LIGHT_TEXT},
    };
    for (const auto& c : cases) {
        const std::uint32_t chosen = text_colour_on(c.fill, c.preferred);
        EXPECT_EQ(chosen, c.chosen) << std::hex << c.fill;
        EXPECT_GE(contrast_ratio(c.fill, chosen), dashboard::MIN_TEXT_CONTRAST)
            << std::hex << c.fill;
    }
}

}  // namespace
