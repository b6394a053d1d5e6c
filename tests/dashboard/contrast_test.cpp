// Text on the dashboard's coloured buttons: the contrast ratio as WCAG 2 counts it, and the text
// colour chosen for each fill.
#include <gtest/gtest.h>

#include "dashboard/contrast.hpp"

namespace {

using dashboard::BLACK;
using dashboard::WHITE;

TEST(Contrast, RatiosAsWcagCountsThem) {
    EXPECT_NEAR(dashboard::contrast_ratio(WHITE, BLACK), 21.0, 1e-9);
    EXPECT_NEAR(dashboard::contrast_ratio(BLACK, WHITE), 21.0, 1e-9);
    EXPECT_NEAR(dashboard::contrast_ratio(0x777777, 0x777777), 1.0, 1e-9);
    // White on the amber remove button: what made it unreadable.
    EXPECT_NEAR(dashboard::contrast_ratio(WHITE, 0xF59E0B), 2.15, 0.01);
    EXPECT_NEAR(dashboard::contrast_ratio(WHITE, 0x3B8ED0), 3.5, 0.05);
}

TEST(Contrast, EveryButtonFillGetsTextThatReads) {
    struct Case {
        std::uint32_t fill;
        std::uint32_t text;
    };
    const Case cases[] = {
        {0xF59E0B, BLACK}, {0xD97706, BLACK},  // remove, and under the mouse
        {0x991B1B, WHITE}, {0x7F1D1D, WHITE},  // clear
        {0x0078D4, WHITE}, {0x005A9E, WHITE},  // run, and the chosen navigation button
        {0x3B8ED0, BLACK}, {0x36719F, WHITE},  // the other buttons, light
        {0x1F6AA5, WHITE}, {0x144870, WHITE},  // the other buttons, dark
        {0xB3B3B3, BLACK}, {0x4D4D4D, WHITE},  // navigation under the mouse
        {0xFFFFFF, BLACK}, {0x000000, WHITE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dashboard::readable_text_on(c.fill), c.text) << std::hex << c.fill;
    }
    // Whatever the fill, the chosen text reaches 4.5:1.
    for (std::uint32_t grey = 0; grey <= 0xFF; ++grey) {
        for (std::uint32_t tint : {0x010101u, 0x010000u, 0x000100u, 0x000001u}) {
            const std::uint32_t fill = grey * tint;
            EXPECT_GE(dashboard::contrast_ratio(dashboard::readable_text_on(fill), fill),
                      dashboard::TEXT_CONTRAST)
                << std::hex << fill;
        }
    }
}

}  // namespace
