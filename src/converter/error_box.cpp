#include "converter/error_box.hpp"

#include "config/log.hpp"
#include "platform/desktop.hpp"

namespace converter {

void log_error_without_box(const std::string& message, const std::string& title) {
    config::log_error(title + ": " + message);
}

void show_error(const std::string& message, const std::string& title) {
    config::log_error(title + ": " + message);
    try {
        platform::desktop().show_error_box(message, title);
    } catch (...) {
        // The failure being reported is already in the log; a box that cannot be shown must not
        // turn it into a second one.
    }
}

}  // namespace converter
