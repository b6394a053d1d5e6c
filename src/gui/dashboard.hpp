// The dashboard window in Qt: the sidebar with logo and navigation, the five views of which the
// one the model names is shown, the window's palette for the appearance, and files dropped
// anywhere on the window. Every rule lives in the model (dashboard::Dashboard); the window and
// its views paint it and hand the user's actions to it.
//
// Main thread only. Background runs reach the window through queued calls on its thread.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

#include "dashboard/dashboard.hpp"
#include "gui/qt_interaction.hpp"
#include "gui/widgets/view_host.hpp"
#include "styles/styles.hpp"

class QFrame;
class QTranslator;
class QPushButton;

namespace gui {

class ColorSchemeProvider;
class Dialogs;
class BatchView;
class MergeView;
class SettingsView;
class SingleView;
class SupportView;

// What the window takes from its surroundings; tests give doubles.
struct DashboardServices {
    Dialogs& dialogs;
    ColorSchemeProvider& color_scheme;
    const std::vector<styles::StyleRecord>& catalogue;
    dashboard::ShellIntegration* shell_integration = nullptr;  // nullptr: the system's
    dashboard::BatchModel::Engine batch_engine = {};           // empty: the real ones
    dashboard::MergeModel::Engine merge_engine = {};
    dashboard::PreviewReading::Reader preview_reader = {};  // empty: the file's own read
};

class DashboardApp : public QWidget {
    Q_OBJECT

  public:
    explicit DashboardApp(DashboardServices services);
    ~DashboardApp() override;

    dashboard::Dashboard& model() { return *model_; }
    bool dark() const { return model_->window.dark(); }

    SingleView& single_view() { return *single_view_; }
    BatchView& batch_view() { return *batch_view_; }
    MergeView& merge_view() { return *merge_view_; }
    SettingsView& settings_view() { return *settings_view_; }
    SupportView& support_view() { return *support_view_; }

    // Closing the window asks the runs to stop; stop_runs_and_wait() (also run by the
    // destructor) waits for them, after the caller has released any error box they wait on
    // (DashboardDesktop::end_of_window).
    void stop_runs_and_wait();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void load_window_icon();
    void load_qt_translations();
    void build_sidebar();
    void style_nav_buttons();
    void build_views();
    void show_current_view();
    void apply_appearance();

    DashboardServices services_;
    std::unique_ptr<QTranslator> qt_translations_;
    bool qt_translations_german_ = false;
    QtInteraction interaction_;
    std::unique_ptr<dashboard::Dashboard> model_;
    std::unique_ptr<ViewHost> host_;
    QFrame* sidebar_frame_ = nullptr;
    std::vector<std::pair<QPushButton*, dashboard::View>> nav_buttons_;
    std::vector<std::pair<dashboard::View, QWidget*>> frames_;
    SingleView* single_view_ = nullptr;
    BatchView* batch_view_ = nullptr;
    MergeView* merge_view_ = nullptr;
    SettingsView* settings_view_ = nullptr;
    SupportView* support_view_ = nullptr;
    // The verdict on the drag under way, kept while it moves over one view.
    const void* drag_mime_ = nullptr;
    dashboard::View drag_view_ = dashboard::View::Single;
    bool drag_taken_ = false;
};

}  // namespace gui
