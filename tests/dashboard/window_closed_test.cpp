// Closing the window while runs go on: they are asked to stop, and what ends afterwards is logged
// instead of shown, so no box appears without a window and nothing keeps the process waiting.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/config.hpp"
#include "config/test_support.hpp"
#include "dashboard/dashboard.hpp"
#include "dashboard/shell_integration.hpp"
#include "scripted_interaction.hpp"
#include "styles/catalogue.hpp"
#include "support/gate.hpp"

namespace dashboard_test {
namespace {

class NoShell : public dashboard::ShellIntegration {
  public:
    integration::Outcome set_context_menu(bool enable) override { return {true, enable, ""}; }
    integration::Outcome set_desktop(bool enable) override { return {true, enable, ""}; }
    integration::Outcome set_startmenu(bool enable) override { return {true, enable, ""}; }
};

TEST(WindowClosed, RunsEndingAfterTheWindowClosedAreLoggedAndShowNoBox) {
    test_support::IsolatedBase base;
    ScriptedInteraction interaction;
    NoShell shell;
    const auto catalogue = styles::builtin_styles();
    test_support::Gate batch_started;
    test_support::Gate release_merge;
    std::atomic<bool> batch_stop_seen = false;
    const auto batch_engine = [&](const std::vector<std::string>& inputs,
                                  const config::ConversionSettings&,
                                  const batch::FileFinishedCallback&, const std::stop_token& stop) {
        batch_started.open();
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        batch_stop_seen = true;
        return batch::BatchResult{{inputs[0], false, "", 0}};
    };
    // The merge is in a step that does not look at the stop request; it ends after the close.
    const auto merge_engine = [&](bool, const std::vector<std::string>&, const std::string& target,
                                  const config::ConversionSettings&, const batch::ProgressCallback&,
                                  const std::stop_token&) {
        EXPECT_TRUE(release_merge.wait());
        return std::optional<batch::MergedWorkbook>(batch::MergedWorkbook(target, {}));
    };
    dashboard::Dashboard model(config::get_config(), interaction, shell, catalogue, nullptr,
                               batch_engine, merge_engine);
    model.batch.list().add_unique({"/in/a.csv"});
    model.batch.run();
    ASSERT_TRUE(batch_started.wait());
    model.merge.list().add_unique({"/in/a.csv", "/in/b.csv"});
    model.merge.set_target((base.dir() / "all.xlsx").string());
    model.merge.run();

    model.close_window();
    EXPECT_TRUE(model.window.closed());
    release_merge.open();
    ASSERT_TRUE(interaction.run_events_until(
        [&] { return !model.batch.running() && !model.merge.running(); }));
    EXPECT_TRUE(batch_stop_seen);
    EXPECT_TRUE(interaction.boxes.empty());

    const auto log = base.log_entries();
    const auto logged = [&](const std::string& part) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find("Meldung nach dem Schließen des Fensters") != std::string::npos &&
                   line.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(logged("Angehalten: 0 von 1 Dateien konvertiert."))
        << ::testing::PrintToString(log);
    EXPECT_TRUE(logged("Hinweis: Zusammenführen abgebrochen.")) << ::testing::PrintToString(log);

    // After the close a question is answered no and a picker cancelled, without asking.
    auto& closed = model.window.interaction();
    EXPECT_FALSE(closed.ask("Frage", "Ersetzen?", "Ja", "Nein"));
    EXPECT_EQ(closed.pick_folder(dashboard::FolderUse::CsvFiles), std::nullopt);
    EXPECT_TRUE(interaction.questions.empty());
    model.stop_runs_and_wait();
}

}  // namespace
}  // namespace dashboard_test
