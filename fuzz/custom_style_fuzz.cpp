// libFuzzer target over custom_style.json: the input is the file's content. Loading never throws;
// when it gives a design, that design goes through everything the program does with one: looked
// up by id and by display name, its preview colours resolved in both appearances with the data
// rows' text colour, its Excel table style name taken. Each answer must be one the callers can
// use (a resolved colour is a colour, a name lookup finds a design).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/json_file.hpp"
#include "config/paths.hpp"
#include "fuzz_folder.hpp"
#include "settings_folder.hpp"
#include "styles/catalogue.hpp"
#include "styles/display_names.hpp"
#include "styles/preview_colors.hpp"
#include "styles/styles.hpp"

namespace {

using fuzz_support::check;

void use_design(const std::vector<styles::StyleRecord>& catalogue,
                const styles::StyleRecord& record) {
    check(record.id == "custom");
    check(&styles::find_style_by_id(catalogue, "custom") == &catalogue.back());
    (void)record.excel_name();
    for (const char* language : {"de", "en", "fr"}) {
        const std::string name = styles::display_name(record, language);
        const styles::StyleRecord* found =
            styles::find_style_by_display_name(catalogue, name, language);
        check(found != nullptr || name.empty());
    }
    const auto& colors = styles::preview_colors_of(record);
    check(colors.is_object());
    for (const auto appearance : {styles::Appearance::Light, styles::Appearance::Dark}) {
        for (const char* key : {"header_bg", "header_fg", "row_norm", "row_alt", "row_fg"}) {
            const styles::ShownColor shown = styles::shown_color(colors, key, appearance);
            if (shown.rgb)
                check(*shown.rgb <= 0xFFFFFF);
            const std::string text = styles::data_row_text_color(shown.text, colors, appearance);
            (void)styles::parse_color(text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::keep_settings_in_fuzz_folder();
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(fuzz_support::fuzz_folder() / "custom_style.json",
                          std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    const auto loaded = styles::load_custom_style();
    if (!loaded)
        return 0;
    auto catalogue = styles::builtin_styles();
    catalogue.push_back(*loaded);
    use_design(catalogue, catalogue.back());
    return 0;
}
