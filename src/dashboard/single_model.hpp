// The single conversion view's rules: one CSV file named by typing, picking or dropping; the
// design menu (names in the interface language, the design in force, the custom design entry);
// the live preview, the file's first rows (or the sample table) with each row's colours ready to
// paint; and converting the file with its checks and boxes.
//
// Front-end thread only. Reading the preview and converting run on threads of their own and
// report through events delivered on the front end's thread; while the preview reads, the sample
// table stands in for the file's rows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/background_run.hpp"
#include "dashboard/preview_content.hpp"
#include "dashboard/preview_info.hpp"
#include "dashboard/preview_reading.hpp"
#include "nlohmann/json.hpp"

namespace styles {
struct StyleRecord;
}

namespace dashboard {

class WindowModel;

// One preview row as it is painted.
struct RowPaint {
    std::optional<std::uint32_t> background;  // 0xRRGGBB; nothing: transparent
    std::uint32_t text = 0;
    bool bold = false;
    bool underline = false;
    bool operator==(const RowPaint&) const = default;
};

// Row `row`'s colours for a design's colour map (row 0 the header; data rows alternate between
// row_norm on odd rows and row_alt on even ones, their text black or white by brightness).
RowPaint preview_row_paint(const nlohmann::ordered_json& color_map, std::size_t row, bool dark,
                           bool frozen);

class SingleModel {
  public:
    using Listener = std::function<void()>;

    // `preview_reader`: the real read of a file's first rows unless given.
    explicit SingleModel(WindowModel& window, PreviewReading::Reader preview_reader = {});

    // The entry's text; typing changes it without reading anything.
    const std::string& file_path() const { return file_path_; }
    void set_file_path(std::string path) { file_path_ = std::move(path); }
    // The entry lost the focus or took Return: the preview follows its text.
    void commit_file_path() { build_preview(); }
    void clear_file();
    void browse_file();
    // A non-empty list of CSV paths: the first is taken, more than one is told in a box.
    void receive_dropped(const std::vector<std::string>& paths);

    // The design menu: every design's name in the interface language, in catalogue order, and
    // the name of the design in force.
    std::vector<std::string> design_names() const;
    std::string design_shown() const;
    bool custom_entry_visible() const;
    void choose_design(const std::string& shown_name);

    // The custom design entry: typing changes the text only; committing saves it.
    const std::string& custom_design_text() const { return custom_design_text_; }
    void set_custom_design_text(std::string text) { custom_design_text_ = std::move(text); }
    void commit_custom_design();

    // Row 0 is the header row; texts already cut for the cells.
    const std::vector<std::vector<std::string>>& preview_cells() const { return shown_.cells; }
    // Beside each cell: whether it holds a number or date (shown right-aligned, as a sheet does).
    const std::vector<std::vector<bool>>& preview_values() const { return shown_.values; }
    std::vector<RowPaint> preview_paint() const;
    // Shows the sample table and reads the entry's file again in the background (a file named, a
    // reading setting or the language changed); its rows replace the sample when they arrive,
    // unless a newer build came first. A file that cannot be read is logged and leaves the sample.
    void build_preview();
    // The entry's file is being read for the preview.
    bool reading_preview() const { return preview_.reading(); }
    // The line under the preview's title: what the read found, or why the sample stands.
    std::string preview_info() const;

    // Checks the path and saves the settings, then converts on a thread of its own; the box
    // "Erfolg" (or the engine's error box) ends it. A second convert() meanwhile does nothing.
    void convert();
    // From the start of a conversion until its box is dismissed: the convert button is disabled
    // and the view shows that it works.
    bool converting() const { return converting_; }
    // For the window's end: waits for a conversion under way (it cannot be stopped halfway).
    void wait_for_conversion() { conversion_.wait(); }
    // For the window's end: stops the preview's read under way and waits for its thread; no
    // preview is read afterwards.
    void stop_preview_and_wait() { preview_.stop_and_wait(); }

    // Preview content replaced (cells rebuilt) / anything else the view shows changed.
    void on_preview_built(Listener listener) { built_listeners_.push_back(std::move(listener)); }
    void on_changed(Listener listener) { changed_listeners_.push_back(std::move(listener)); }

  private:
    const styles::StyleRecord& record_in_force() const;
    void show_preview(const PreviewContent& content);
    void preview_arrived(PreviewReading::Outcome outcome);
    bool save_pending_custom_design();
    void finish_conversion(const std::optional<std::string>& output, std::size_t sheets);
    void notify_changed();

    WindowModel& window_;
    std::string file_path_;
    std::string custom_design_text_;
    PreviewContent shown_;
    PreviewSource source_ = PreviewSource::Sample;
    PreviewFacts facts_;
    std::string failure_cause_;
    bool rows_from_file_ = false;
    std::vector<Listener> built_listeners_;
    std::vector<Listener> changed_listeners_;
    bool converting_ = false;
    // Last: their threads are joined before the state they report to goes.
    PreviewReading preview_;
    BackgroundRun conversion_;
};

}  // namespace dashboard
