// The dashboard window's state without any toolkit: the settings the window shows (typed, as
// config.json holds them), the interface language and its texts, the appearance, and the view on
// display. Every change of a setting is saved at once; a change whose save fails is put back and
// the failure shown, so the window always shows what is saved.
//
// Front ends paint this state and call its operations from their own thread only; listeners run
// on that thread after every change.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "config/conversion_settings.hpp"
#include "config/settings.hpp"
#include "config/stored_settings.hpp"
#include "dashboard/window_interaction.hpp"
#include "styles/styles.hpp"

namespace dashboard {

// The five views, in sidebar order.
enum class View { Single, Batch, Merge, Settings, Support };

// The sidebar's buttons in order: each one's widget name, text key and the view it shows.
struct NavigationEntry {
    const char* widget_name;
    const char* text_key;
    View view;
};
inline constexpr NavigationEntry NAVIGATION[] = {
    {"btn_single", "nav_single", View::Single}, {"btn_batch", "nav_batch", View::Batch},
    {"btn_merge", "nav_merge", View::Merge},    {"btn_settings", "nav_settings", View::Settings},
    {"btn_support", "nav_help", View::Support},
};

// The view identifiers: "Einzeln", "Batch", "Merge", "Einstellungen", "Support".
std::string_view view_id(View view);

class WindowModel {
  public:
    using Listener = std::function<void()>;

    // `loaded`: the settings dictionary as get_config() gave it. `desktop_prefers_dark` tells
    // whether the desktop prefers the dark appearance; asked when the window opens and whenever
    // an appearance is chosen (empty: never).
    WindowModel(config::Settings loaded, Interaction& interaction,
                const std::vector<styles::StyleRecord>& catalogue,
                std::function<bool()> desktop_prefers_dark = {});

    const config::StoredSettings& settings() const { return settings_; }
    // The stored form, unknown keys included.
    const config::Settings& dictionary() const { return dictionary_; }
    // What a conversion started now uses.
    config::ConversionSettings conversion_settings() const;

    const std::vector<styles::StyleRecord>& catalogue() const { return catalogue_; }
    // The front end's interaction, silent once the window is closed (WindowInteraction).
    Interaction& interaction() { return interaction_; }
    // The window is closed: later boxes are logged, questions answered no, pickers cancelled.
    void close() { interaction_.close(); }
    bool closed() const { return interaction_.closed(); }

    // "de" or whatever else config.json holds ("fr" reads the German texts).
    const std::string& language() const { return settings_.language; }
    std::string tr(std::string_view key) const;
    std::string tr(std::string_view key, std::initializer_list<std::string_view> values) const;
    // A text of the engine (a cause, German) in the interface language.
    std::string engine_text(std::string_view german) const;

    // Changes one setting and saves config.json. When the save fails the setting is put back
    // (in the dictionary as it stood), the failure is logged and shown, and the result is false.
    bool change(config::TextSetting field, std::string value);
    bool change(config::SwitchSetting field, bool value);

    // Saves the settings as they stand (before a run); false after showing the failure.
    bool save();

    // The language menu's label: "Deutsch" gives "de", anything else "en".
    bool change_language(std::string_view label);
    // "Deutsch" when the language is "de", otherwise "English".
    std::string language_label() const;

    // The appearance: "Light", "Dark" or "System"; under "System" (and any other word) the
    // desktop's preference.
    bool change_appearance(const std::string& mode);
    bool dark() const;
    // The desktop told of a new preference: under "System" the window follows it at once (the
    // appearance listeners run when the effective appearance changed); nothing is saved.
    void desktop_appearance_changed();

    View current_view() const { return current_view_; }
    void select_view(View view);

    // Listeners run after the change they follow has been made (and saved or put back).
    void on_settings_changed(Listener listener) {
        settings_listeners_.push_back(std::move(listener));
    }
    void on_language_changed(Listener listener) {
        language_listeners_.push_back(std::move(listener));
    }
    void on_appearance_changed(Listener listener) {
        appearance_listeners_.push_back(std::move(listener));
    }
    void on_view_changed(Listener listener) { view_listeners_.push_back(std::move(listener)); }

  private:
    template <class Value>
    bool change_field(Value config::StoredSettings::*field, Value value);
    bool write_file();
    static void notify(const std::vector<Listener>& listeners);

    config::Settings dictionary_;
    config::StoredSettings settings_;
    WindowInteraction interaction_;
    const std::vector<styles::StyleRecord>& catalogue_;
    std::function<bool()> ask_desktop_;
    bool desktop_prefers_dark_ = false;
    bool checked_settings_file_ = false;
    View current_view_ = View::Single;
    std::vector<Listener> settings_listeners_;
    std::vector<Listener> language_listeners_;
    std::vector<Listener> appearance_listeners_;
    std::vector<Listener> view_listeners_;
};

}  // namespace dashboard
