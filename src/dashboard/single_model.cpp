#include "dashboard/single_model.hpp"

#include <fmt/format.h>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "converter/conversion.hpp"
#include "dashboard/drop_paths.hpp"
#include "dashboard/interaction.hpp"
#include "dashboard/window_model.hpp"
#include "platform/files.hpp"
#include "styles/catalogue.hpp"
#include "styles/display_names.hpp"
#include "styles/preview_colors.hpp"

namespace dashboard {

namespace {

const char* const NOT_CSV_TEXT = "Bitte wählen Sie eine gültige CSV-Datei aus.";

bool names_a_file(const std::string& path) {
    return !path.empty() && !config::nothing_exists_at(config::path_from_utf8(path));
}

constexpr std::uint32_t BLACK = 0x000000;
constexpr std::uint32_t WHITE = 0xFFFFFF;

}  // namespace

RowPaint preview_row_paint(const nlohmann::ordered_json& color_map, std::size_t row, bool dark,
                           bool frozen) {
    const auto mode = dark ? styles::Appearance::Dark : styles::Appearance::Light;
    RowPaint paint;
    if (row == 0) {
        paint.background = styles::shown_color(color_map, "header_bg", mode).rgb;
        paint.text = styles::shown_color(color_map, "header_fg", mode).rgb.value_or(WHITE);
        paint.bold = true;
        paint.underline = frozen;
        return paint;
    }
    const auto background =
        styles::shown_color(color_map, row % 2 == 1 ? "row_norm" : "row_alt", mode);
    paint.background = background.rgb;
    paint.text = styles::parse_color(styles::data_row_text_color(background.text, color_map, mode))
                     .value_or(BLACK);
    return paint;
}

SingleModel::SingleModel(WindowModel& window, PreviewReading::Reader preview_reader)
    : window_(window),
      custom_design_text_(window.settings().custom_design),
      preview_(window.interaction(), std::move(preview_reader)) {
    // What the window shows is what is saved: a custom design name put back follows here.
    window_.on_settings_changed([this] {
        custom_design_text_ = window_.settings().custom_design;
        notify_changed();
    });
    window_.on_appearance_changed([this] { notify_changed(); });
    window_.on_language_changed([this] {
        build_preview();
        notify_changed();
    });
    build_preview();
}

const styles::StyleRecord& SingleModel::record_in_force() const {
    return styles::find_style_by_id(window_.catalogue(), window_.settings().design_id);
}

std::vector<std::string> SingleModel::design_names() const {
    std::vector<std::string> names;
    for (const auto& record : window_.catalogue()) {
        names.push_back(styles::display_name(record, window_.language()));
    }
    return names;
}

std::string SingleModel::design_shown() const {
    return styles::display_name(record_in_force(), window_.language());
}

bool SingleModel::custom_entry_visible() const {
    return window_.settings().design_id == "custom_input";
}

void SingleModel::choose_design(const std::string& shown_name) {
    if (const styles::StyleRecord* record = styles::find_style_by_display_name(
            window_.catalogue(), shown_name, window_.language())) {
        window_.change(&config::StoredSettings::design_id, record->id);
    }
    notify_changed();
}

void SingleModel::commit_custom_design() {
    if (custom_design_text_ != window_.settings().custom_design) {
        window_.change(&config::StoredSettings::custom_design, custom_design_text_);
    }
}

bool SingleModel::save_pending_custom_design() {
    if (custom_design_text_ == window_.settings().custom_design) {
        return window_.save();
    }
    return window_.change(&config::StoredSettings::custom_design, custom_design_text_);
}

void SingleModel::clear_file() {
    file_path_.clear();
    build_preview();
}

void SingleModel::browse_file() {
    const auto chosen = window_.interaction().pick_file(
        {{"CSV Dateien", "*.csv"}, {"Alle Dateien", platform::all_files_pattern()}});
    if (!chosen || chosen->empty()) {
        return;
    }
    if (!has_csv_extension(*chosen)) {
        window_.interaction().error("Fehler", NOT_CSV_TEXT);
        return;
    }
    file_path_ = *chosen;
    build_preview();
}

void SingleModel::receive_dropped(const std::vector<std::string>& paths) {
    file_path_ = paths.front();
    build_preview();
    if (paths.size() > 1) {
        window_.interaction().information(window_.tr("info"), window_.tr("msg_single_mode_limit"));
    }
}

std::string SingleModel::preview_info() const {
    return preview_info_line(window_, source_, facts_, rows_from_file_, failure_cause_);
}

void SingleModel::build_preview() {
    show_preview(sample_preview());
    source_ = PreviewSource::Sample;
    rows_from_file_ = false;
    if (has_csv_extension(file_path_)) {
        source_ = PreviewSource::Reading;
        // Whether the file is there is asked beside the window too: a share that does not answer
        // must not hold it up.
        preview_.start(
            file_path_, window_.conversion_settings(),
            [this](PreviewReading::Outcome outcome) { preview_arrived(std::move(outcome)); });
    } else {
        preview_.drop();
    }
    notify_changed();
}

void SingleModel::preview_arrived(PreviewReading::Outcome outcome) {
    if (outcome.failure) {
        config::log_error(fmt::format("Vorschau-Fehler: {}", *outcome.failure));
        source_ = PreviewSource::Unreadable;
        failure_cause_ = outcome.cause.empty() ? *outcome.failure : outcome.cause;
    } else {
        source_ = PreviewSource::File;
        facts_ = outcome.content.facts;
        rows_from_file_ = !outcome.content.cells.empty();
        if (rows_from_file_) {
            show_preview(outcome.content);
        }
    }
    notify_changed();
}

void SingleModel::show_preview(const PreviewContent& content) {
    shown_ = content;
    for (auto& row : shown_.cells) {
        for (auto& cell : row) {
            cell = cut_cell_text(cell);
        }
    }
    for (const auto& listener : built_listeners_) {
        listener();
    }
}

std::vector<RowPaint> SingleModel::preview_paint() const {
    const auto& color_map = styles::preview_colors_of(record_in_force());
    std::vector<RowPaint> rows;
    for (std::size_t r = 0; r < shown_.cells.size(); ++r) {
        rows.push_back(
            preview_row_paint(color_map, r, window_.dark(), window_.settings().freeze_top_row));
    }
    return rows;
}

void SingleModel::convert() {
    if (converting_) {
        return;
    }
    const std::string path = file_path_;
    if (!names_a_file(path)) {
        window_.interaction().warning("Hinweis",
                                      "Bitte wählen Sie zuerst eine existierende Datei aus.");
        return;
    }
    if (!has_csv_extension(path)) {
        window_.interaction().error("Fehler", NOT_CSV_TEXT);
        return;
    }
    // A custom design name typed but not yet committed counts, as the window shows it.
    if (!save_pending_custom_design()) {
        return;
    }
    // The conversion's own copy of the settings: the window goes on changing them meanwhile.
    const config::ConversionSettings settings = window_.conversion_settings();
    Interaction& interaction = window_.interaction();
    converting_ = true;
    notify_changed();
    try {
        conversion_.start([this, &interaction, path, settings](const std::stop_token&) {
            std::size_t sheets = 1;
            // Reports its failures itself (log and error box) and never throws.
            const std::optional<std::string> output =
                converter::run_conversion(path, settings, sheets);
            interaction.deliver([this, output, sheets] { finish_conversion(output, sheets); });
        });
    } catch (const std::exception& failure) {
        config::log_error(fmt::format("Konvertierung nicht gestartet: {}", failure.what()));
        converting_ = false;
        notify_changed();
        window_.interaction().error("Fehler", failure.what());
    }
}

void SingleModel::finish_conversion(const std::optional<std::string>& output, std::size_t sheets) {
    if (output) {
        const std::string name = config::file_name_utf8(*output);
        std::string text = "Datei erfolgreich konvertiert!\n\n" + name;
        if (sheets > 1) {
            text += "\n\nDie Tabelle ist länger als ein Excel-Blatt und geht auf " +
                    std::to_string(sheets) + " Blättern weiter.";
        }
        window_.interaction().information("Erfolg", text);
    }
    // Over once its box is dismissed.
    converting_ = false;
    notify_changed();
}

void SingleModel::notify_changed() {
    for (const auto& listener : changed_listeners_) {
        listener();
    }
}

}  // namespace dashboard
