#include "gui/widgets/help_image.hpp"

#include <stdexcept>

#include <QImage>
#include <QImageReader>

#include <fmt/format.h>

#include "config/paths.hpp"
#include "dashboard/help_model.hpp"
#include "gui/widgets/plain_text.hpp"

namespace gui {

namespace {

constexpr int DISPLAY_WIDTH = 600;
// A picture far taller than any screen (a damaged file claiming 1 x 100000 pixels) would need
// gigabytes once widened to 600; it counts as unreadable instead.
constexpr int MAX_DISPLAY_HEIGHT = 16384;

QImage read_image(const std::string& path) {
    QImageReader reader(qtext(path));
    QImage image = reader.read();
    if (image.isNull()) {
        throw std::runtime_error(
            fmt::format("{} ist kein lesbares Bild ({})", path, utf8(reader.errorString())));
    }
    return image;
}

QPixmap at_size(const QImage& image, const QSize& size, qreal pixel_ratio) {
    QPixmap shown = QPixmap::fromImage(
        image.scaled(size * pixel_ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    shown.setDevicePixelRatio(pixel_ratio);
    return shown;
}

}  // namespace

QSize help_image_display_size(int width, int height) {
    const dashboard::DisplaySize size = dashboard::help_image_display_size(width, height);
    return {size.width, size.height};
}

std::optional<ThemedImage> load_help_image(const std::string& light_path,
                                           const std::string& dark_path, qreal pixel_ratio) {
    for (const auto& path : {light_path, dark_path}) {
        if (config::nothing_exists_at(config::path_from_utf8(path))) {
            return std::nullopt;
        }
    }
    const QImage light = read_image(light_path);
    const QImage dark = read_image(dark_path);
    const QSize size = help_image_display_size(light.width(), light.height());
    if (size.isEmpty() || size.height() > MAX_DISPLAY_HEIGHT) {
        throw std::runtime_error(
            fmt::format("{} lässt sich nicht in der Breite {} zeigen "
                        "({} x {} Pixel)",
                        light_path, DISPLAY_WIDTH, light.width(), light.height()));
    }
    return ThemedImage{at_size(light, size, pixel_ratio), at_size(dark, size, pixel_ratio), size};
}

}  // namespace gui
