// How well text reads on a fill: the contrast ratio of two colours as WCAG 2 measures it (from
// 1, the same colour, to 21, black on white), and the text colour a coloured button takes so
// that its text reads at least MIN_TEXT_CONTRAST on its fill, whatever the fill (the buttons
// keep the fills of their roles in both appearances).
#pragma once

#include <cstdint>

namespace dashboard {

// WCAG AA for text of normal size.
inline constexpr double MIN_TEXT_CONTRAST = 4.5;
inline constexpr std::uint32_t LIGHT_TEXT = 0xFFFFFF;
inline constexpr std::uint32_t DARK_TEXT = 0x1A1A1A;

// Colours as 0xRRGGBB.
double contrast_ratio(std::uint32_t first, std::uint32_t second);

// `preferred` where it reads on `fill`; otherwise the one of LIGHT_TEXT and DARK_TEXT that reads
// better.
std::uint32_t text_colour_on(std::uint32_t fill, std::uint32_t preferred);

}  // namespace dashboard
