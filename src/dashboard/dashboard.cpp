#include "dashboard/dashboard.hpp"

#include "dashboard/drop_paths.hpp"

namespace dashboard {

Dashboard::Dashboard(config::Settings loaded, Interaction& interaction, ShellIntegration& shell,
                     const std::vector<styles::StyleRecord>& catalogue,
                     std::function<bool()> desktop_prefers_dark, BatchModel::Engine batch_engine,
                     MergeModel::Engine merge_engine)
    : window(std::move(loaded), interaction, catalogue, std::move(desktop_prefers_dark)),
      single(window),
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

void Dashboard::stop_runs_and_wait() {
    batch.stop_and_wait();
    merge.stop_and_wait();
}

}  // namespace dashboard
