#include "dashboard/text_contrast.hpp"

#include <algorithm>
#include <cmath>

namespace dashboard {

namespace {

// Relative luminance of an sRGB colour.
double luminance(std::uint32_t colour) {
    const auto linear = [](std::uint32_t channel) {
        const double value = static_cast<double>(channel & 0xFF) / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour >> 16) + 0.7152 * linear(colour >> 8) + 0.0722 * linear(colour);
}

}  // namespace

double contrast_ratio(std::uint32_t first, std::uint32_t second) {
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::uint32_t text_colour_on(std::uint32_t fill, std::uint32_t preferred) {
    if (contrast_ratio(fill, preferred) >= MIN_TEXT_CONTRAST) {
        return preferred;
    }
    return contrast_ratio(fill, LIGHT_TEXT) >= contrast_ratio(fill, DARK_TEXT) ? LIGHT_TEXT
                                                                               : DARK_TEXT;
}

}  // namespace dashboard
