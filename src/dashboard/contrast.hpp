// Text that stays readable on a coloured fill: the contrast ratio of two colours as WCAG 2
// defines it (1 to 21; 4.5 is what normal text needs), and the text colour, white or black, that
// reads best on a given fill. Both front ends colour the texts of their coloured buttons by it,
// so the fills stay as they are and only the text follows them. Pure functions; thread-safe.
#pragma once

#include <cstdint>

namespace dashboard {

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t WHITE = 0xFFFFFF;
inline constexpr std::uint32_t BLACK = 0x000000;

// WCAG 2 relative luminance, 0 (black) to 1 (white).
double relative_luminance(std::uint32_t rgb);

// (lighter + 0.05) / (darker + 0.05).
double contrast_ratio(std::uint32_t first, std::uint32_t second);

// The least contrast normal text needs (WCAG 2, level AA).
inline constexpr double TEXT_CONTRAST = 4.5;

// White where it reaches TEXT_CONTRAST on `fill` (the buttons' white text stays where it reads),
// otherwise black, which then reaches more than 4.6.
std::uint32_t readable_text_on(std::uint32_t fill);

}  // namespace dashboard
