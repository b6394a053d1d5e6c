#include "dashboard/help_model.hpp"

#include "config/paths.hpp"
#include "dashboard/interaction.hpp"
#include "dashboard/support_link.hpp"
#include "dashboard/window_model.hpp"

namespace dashboard {

DisplaySize help_image_display_size(int width, int height) {
    const double ratio = 600.0 / width;
    return {600, static_cast<int>(height * ratio)};
}

std::optional<IllustrationFiles> HelpModel::illustration_files() const {
    IllustrationFiles files{config::get_resource_path("XL_light_table.png"),
                            config::get_resource_path("XL_dark_table.png")};
    for (const auto* path : {&files.light, &files.dark}) {
        if (config::nothing_exists_at(config::path_from_utf8(*path))) {
            return std::nullopt;
        }
    }
    return files;
}

void HelpModel::open_support() {
    window_.interaction().open_link(support_mail_link());
}

}  // namespace dashboard
