// The dashboard window: sidebar with logo and navigation, five views of which one is shown, the
// window's settings dictionary and the control variables bound to it, interface texts, appearance,
// language, and files dropped anywhere on the window.
//
// Main thread only. Background runs reach the window through queued calls on its thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "config/settings.hpp"
#include "gui/control_variable.hpp"
#include "styles/styles.hpp"

class QAbstractButton;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace gui {

class BackgroundRuns;
class BatchView;
class ColorSchemeProvider;
class Dialogs;
class MergeView;
class SingleView;
class SupportView;

// What the window takes from its surroundings; tests give doubles.
struct DashboardServices {
    Dialogs& dialogs;
    ColorSchemeProvider& color_scheme;
    const std::vector<styles::StyleRecord>& catalogue;
};

class DashboardApp : public QWidget {
  public:
    explicit DashboardApp(DashboardServices services);
    ~DashboardApp() override;

    // Settings and control variables, in the order they are created.
    config::Settings config_data;
    BoolVar var_auto_explorer;
    BoolVar var_auto_file;
    BoolVar var_header;
    BoolVar var_freeze;
    BoolVar var_filter;
    TextVar path_var;
    TextVar var_delimiter;
    TextVar var_encoding;
    BoolVar var_integ_context;
    BoolVar var_integ_desktop;
    BoolVar var_integ_startmenu;
    TextVar custom_design_var;

    // View identifier -> frame, in registration order.
    std::vector<std::pair<QString, QWidget*>> frames;
    QString current_view = QStringLiteral("Einzeln");

    // The plain list boxes of the batch and merge views, once those views exist.
    QListWidget* batch_listbox = nullptr;
    QListWidget* merge_listbox = nullptr;

    // The interface text for key in the current language.
    QString tr(std::string_view key) const;
    std::string language() const;

    void select_frame(const QString& name);
    void change_appearance_mode_event(const QString& new_appearance_mode);
    void _update_listbox_colors(std::optional<QString> mode = std::nullopt);
    void _on_lang_change(const QString& new_lang_label);
    void retranslate_ui();

    // Copies the control variables into config_data and writes config.json. A failure is
    // reported to the user and logged; the result tells the calling handler to stop there.
    bool _save_config_delayed();

    // Raw dropped paths (bytes in the file-system encoding).
    void _on_drop(const std::vector<std::string>& filenames);

    // "Light" or "Dark", also while the mode setting is "System".
    QString effective_appearance() const { return dark_ ? "Dark" : "Light"; }
    bool dark() const { return dark_; }

    SingleView& single_view() { return *single_view_; }
    BatchView& batch_view() { return *batch_view_; }
    MergeView& merge_view() { return *merge_view_; }
    SupportView& support_view() { return *support_view_; }
    Dialogs& dialogs() { return services_.dialogs; }
    const std::vector<styles::StyleRecord>& catalogue() const { return services_.catalogue; }

    // For the views: a widget text that follows the language (applied now and by
    // retranslate_ui), and colours that follow the appearance (applied now and on every change).
    void keep_translated(std::string key, std::function<void(const QString&)> apply);
    void keep_label_translated(QLabel* label, std::string key);
    void keep_button_translated(QAbstractButton* button, std::string key);
    void keep_colored(std::function<void(bool dark)> apply);

    // The batch and merge runs. Closing the window asks them to stop; stop_runs_and_wait() (also
    // run by the destructor) waits for them, after the caller has released any error box they
    // wait on (DashboardDesktop::end_of_window).
    BackgroundRuns& runs() { return *runs_; }
    void stop_runs_and_wait();

    // The frame of a view and its receiver of dropped CSV paths (UTF-8).
    void register_frame(const QString& name, QWidget* frame,
                        std::function<void(const std::vector<std::string>&)> drop_receiver = {});

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void load_window_icon();
    void build_sidebar();
    void style_nav_buttons();
    void build_views();
    void apply_appearance_mode(const QString& mode);
    void install_drop_hook();
    void route_dropped(const std::vector<std::string>& csv_paths);
    void keep_invalid_settings_file();

    DashboardServices services_;
    bool dark_ = false;
    bool checked_settings_file_ = false;
    QFrame* sidebar_frame_ = nullptr;
    std::vector<std::pair<QPushButton*, QString>> nav_buttons_;  // button, its view
    std::vector<std::pair<std::string, std::function<void(const QString&)>>> translated_;
    std::vector<std::function<void(bool)>> colored_;
    std::vector<std::pair<QString, std::function<void(const std::vector<std::string>&)>>>
        drop_receivers_;
    SingleView* single_view_ = nullptr;
    BatchView* batch_view_ = nullptr;
    MergeView* merge_view_ = nullptr;
    SupportView* support_view_ = nullptr;
    std::unique_ptr<BackgroundRuns> runs_;
};

}  // namespace gui
