#include "dashboard/contrast.hpp"

#include <algorithm>
#include <cmath>

namespace dashboard {

namespace {

double linear(std::uint32_t channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

}  // namespace

double relative_luminance(std::uint32_t rgb) {
    return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) +
           0.0722 * linear(rgb & 0xFF);
}

double contrast_ratio(std::uint32_t first, std::uint32_t second) {
    const double a = relative_luminance(first);
    const double b = relative_luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::uint32_t readable_text_on(std::uint32_t fill) {
    return contrast_ratio(WHITE, fill) >= TEXT_CONTRAST ? WHITE : BLACK;
}

}  // namespace dashboard
