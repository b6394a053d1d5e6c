#include "dashboard/window_model.hpp"

#include <fmt/format.h>

#include "config/config.hpp"
#include "config/invalid_config.hpp"
#include "config/log.hpp"
#include "config/translations.hpp"
#include "dashboard/interaction.hpp"

namespace dashboard {

std::string_view view_id(View view) {
    switch (view) {
        case View::Single:
            return "Einzeln";
        case View::Batch:
            return "Batch";
        case View::Merge:
            return "Merge";
        case View::Settings:
            return "Einstellungen";
        case View::Support:
            return "Support";
    }
    return "Einzeln";
}

WindowModel::WindowModel(config::Settings loaded, Interaction& interaction,
                         const std::vector<styles::StyleRecord>& catalogue,
                         std::function<bool()> desktop_prefers_dark)
    : dictionary_(std::move(loaded)),
      settings_(config::read_stored_settings(dictionary_)),
      interaction_(interaction),
      catalogue_(catalogue),
      ask_desktop_(std::move(desktop_prefers_dark)),
      desktop_prefers_dark_(ask_desktop_ && ask_desktop_()) {}

config::ConversionSettings WindowModel::conversion_settings() const {
    return config::conversion_settings(settings_);
}

std::string WindowModel::tr(std::string_view key) const {
    return config::translate(settings_.language, key);
}

std::string WindowModel::tr(std::string_view key,
                            std::initializer_list<std::string_view> values) const {
    return config::fill_placeholders(tr(key), values);
}

std::string WindowModel::engine_text(std::string_view german) const {
    return config::engine_text_in(settings_.language, german);
}

bool WindowModel::write_file() {
    try {
        if (!checked_settings_file_) {
            // An unreadable config.json is kept aside before the window's settings replace it.
            config::preserve_invalid_config();
            checked_settings_file_ = true;
        }
        config::save_config(dictionary_);
        return true;
    } catch (const std::exception& e) {
        config::log_error(
            fmt::format("Einstellungen konnten nicht gespeichert werden: {}", e.what()));
        interaction_.error(tr("error"), tr("err_settings_not_saved", {e.what()}));
        return false;
    }
}

bool WindowModel::save() {
    return write_file();
}

template <class Value>
bool WindowModel::change_field(Value config::StoredSettings::*field, Value value) {
    const std::string key(config::key_of(field));
    const bool was_stored = dictionary_.contains(key);
    const config::Settings stored_before = was_stored ? dictionary_[key] : config::Settings();
    const Value before = settings_.*field;
    settings_.*field = std::move(value);
    config::store_setting(dictionary_, settings_, field);
    const bool saved = write_file();
    if (!saved) {
        settings_.*field = before;
        if (was_stored) {
            dictionary_[key] = stored_before;
        } else {
            dictionary_.erase(key);
        }
    }
    notify(settings_listeners_);
    return saved;
}

bool WindowModel::change(config::TextSetting field, std::string value) {
    return change_field(field, std::move(value));
}

bool WindowModel::change(config::SwitchSetting field, bool value) {
    return change_field(field, value);
}

bool WindowModel::change_language(std::string_view label) {
    const bool saved = change(&config::StoredSettings::language, label == "Deutsch" ? "de" : "en");
    if (saved) {
        notify(language_listeners_);
    }
    return saved;
}

std::string WindowModel::language_label() const {
    return settings_.language == "de" ? "Deutsch" : "English";
}

bool WindowModel::change_appearance(const std::string& mode) {
    const bool saved = change(&config::StoredSettings::appearance_mode, mode);
    if (saved) {
        desktop_prefers_dark_ = ask_desktop_ && ask_desktop_();
        notify(appearance_listeners_);
    }
    return saved;
}

bool WindowModel::dark() const {
    if (settings_.appearance_mode == "Light") {
        return false;
    }
    if (settings_.appearance_mode == "Dark") {
        return true;
    }
    return desktop_prefers_dark_;
}

void WindowModel::desktop_appearance_changed() {
    const bool was_dark = dark();
    desktop_prefers_dark_ = ask_desktop_ && ask_desktop_();
    if (dark() != was_dark) {
        notify(appearance_listeners_);
    }
}

void WindowModel::select_view(View view) {
    current_view_ = view;
    notify(view_listeners_);
}

void WindowModel::notify(const std::vector<Listener>& listeners) {
    for (const auto& listener : listeners) {
        listener();
    }
}

}  // namespace dashboard
