// The whole dashboard without a toolkit: the window's state and one model per view, and the
// files dropped anywhere on the window, handed to the view on display. A front end builds one,
// paints it and answers its Interaction.
//
// Front-end thread only. Before the front end's event delivery ends, stop_runs_and_wait() ends
// the background runs and the preview's read (the destructor does it too).
#pragma once

#include <string>
#include <vector>

#include "config/settings.hpp"
#include "dashboard/batch_model.hpp"
#include "dashboard/help_model.hpp"
#include "dashboard/merge_model.hpp"
#include "dashboard/settings_model.hpp"
#include "dashboard/single_model.hpp"
#include "dashboard/window_model.hpp"
#include "styles/styles.hpp"

namespace dashboard {

class Interaction;
class ShellIntegration;

class Dashboard {
  public:
    // `loaded`: the settings as get_config() gave them; `desktop_prefers_dark` as WindowModel
    // takes it. Engines and the preview's reader: the real ones unless given.
    Dashboard(config::Settings loaded, Interaction& interaction, ShellIntegration& shell,
              const std::vector<styles::StyleRecord>& catalogue,
              std::function<bool()> desktop_prefers_dark = {}, BatchModel::Engine batch_engine = {},
              MergeModel::Engine merge_engine = {}, PreviewReading::Reader preview_reader = {});

    WindowModel window;
    SingleModel single;
    BatchModel batch;
    MergeModel merge;
    SettingsModel settings;
    HelpModel help;

    // Dropped paths as raw bytes in the file-system encoding: bytes that do not decode are
    // dropped, folders give their CSV files, other paths count when they name a CSV file. The
    // single view takes the first (telling when there were more); the batch and merge views add
    // them to their lists and are shown again; the other views ignore drops.
    void receive_drop(const std::vector<std::string>& raw_paths);
    // While files are dragged over the window: whether a drop now would be taken, that is the
    // view on display takes files and a dragged path names a folder or a CSV file. The front end
    // shows the "no drop" cursor otherwise. Looks at the file system (no folder is listed).
    bool takes_drop(const std::vector<std::string>& raw_paths) const;

    // The user closed the window: the runs are asked to stop, and whatever ends afterwards is
    // logged instead of shown (WindowModel::close()).
    void close_window();
    void stop_runs_and_wait();
};

}  // namespace dashboard
