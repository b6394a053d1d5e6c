#include "dashboard/dashboard.hpp"

#include <filesystem>
#include <system_error>

#include "config/paths.hpp"
#include "dashboard/drop_paths.hpp"

namespace dashboard {

namespace {

bool names_a_folder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(config::path_from_utf8(path), error);
}

}  // namespace

Dashboard::Dashboard(config::Settings loaded, Interaction& interaction, ShellIntegration& shell,
                     const std::vector<styles::StyleRecord>& catalogue,
                     std::function<bool()> desktop_prefers_dark, BatchModel::Engine batch_engine,
                     MergeModel::Engine merge_engine, PreviewReading::Reader preview_reader)
    : window(std::move(loaded), interaction, catalogue, std::move(desktop_prefers_dark)),
      single(window, std::move(preview_reader)),
      batch(window, std::move(batch_engine)),
      merge(window, std::move(merge_engine)),
      settings(window, single, shell),
      help(window) {}

void Dashboard::receive_drop(const std::vector<std::string>& raw_paths) {
    if (raw_paths.empty()) {
        return;
    }
    std::vector<std::string> decoded;
    decoded.reserve(raw_paths.size());
    for (const auto& raw : raw_paths) {
        decoded.push_back(decode_dropping_invalid(raw));
    }
    const auto csv_paths = collect_csv_paths(decoded);
    if (csv_paths.empty()) {
        return;
    }
    switch (window.current_view()) {
        case View::Single:
            single.receive_dropped(csv_paths);
            break;
        case View::Batch:
            batch.list().add_unique(csv_paths);
            window.select_view(View::Batch);
            break;
        case View::Merge:
            merge.list().add_unique(csv_paths);
            window.select_view(View::Merge);
            break;
        case View::Settings:
        case View::Support:
            break;
    }
}

bool Dashboard::takes_drop(const std::vector<std::string>& raw_paths) const {
    const View view = window.current_view();
    if (view != View::Single && view != View::Batch && view != View::Merge) {
        return false;
    }
    for (const auto& raw : raw_paths) {
        const std::string path = decode_dropping_invalid(raw);
        if (has_csv_extension(path) || names_a_folder(path)) {
            return true;
        }
    }
    return false;
}

void Dashboard::close_window() {
    window.close();
    // A run must not outlive the window: stopped now, it removes its temporary files and leaves
    // no half-written workbook.
    batch.cancel();
    merge.cancel();
}

void Dashboard::stop_runs_and_wait() {
    batch.stop_and_wait();
    merge.stop_and_wait();
    single.stop_preview_and_wait();
    single.wait_for_conversion();
}

}  // namespace dashboard
