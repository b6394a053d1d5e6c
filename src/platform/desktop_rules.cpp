/*
 * Decides from plain session facts what a desktop may show, and encodes paths as URIs.
 */
#include "platform/desktop_rules.hpp"

namespace platform {

bool error_box_as_dialog(const SessionFacts& facts) {
    return facts.has_display && !facts.stdin_is_terminal && !facts.stderr_is_terminal;
}

bool can_use_graphical_programs(const SessionFacts& facts) {
    return facts.has_display;
}

std::string file_uri(const std::string& absolute_path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Unsigned, because a negative char would make the shift below index outside hex.
    for (unsigned char c : absolute_path) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                          c == '/';
        if (unreserved) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            // High half first: a blank (0x20) becomes %20, and a two-byte ü (C3 BC) becomes
            // %C3%BC.
            uri += hex[c >> 4];
            uri += hex[c & 0x0F];
        }
    }
    return uri;
}

}  // namespace platform
