// The English twins of the engine's texts (translations.hpp).
#include <optional>
#include <regex>
#include <vector>

#include "config/translations.hpp"

namespace config {

namespace {

struct Twin {
    std::regex german;
    std::string english;
};

// "{}" in a German text stands for any text; everything else is matched as it stands.
std::regex pattern_of(std::string_view german) {
    std::string pattern;
    for (std::size_t i = 0; i < german.size(); ++i) {
        if (german.compare(i, 2, "{}") == 0) {
            pattern += "([\\s\\S]*?)";
            ++i;
            continue;
        }
        const char c = german[i];
        if (std::string_view("\\^$.|?*+()[]{}/").find(c) != std::string_view::npos) {
            pattern += '\\';
        }
        pattern += c;
    }
    return std::regex(pattern);
}

const std::vector<Twin>& twins() {
    static const std::vector<Twin> all = [] {
        std::vector<Twin> made;
        const auto& german = TRANSLATIONS().at("de");
        const auto& english = TRANSLATIONS().at("en");
        for (const auto& [key, text] : german) {
            if (key.starts_with("engine_")) {
                made.push_back({pattern_of(text), english.at(key)});
            }
        }
        return made;
    }();
    return all;
}

std::optional<std::string> english_of(const std::string& text);

// One entry matching the whole of `text`, its values translated where they can be.
std::optional<std::string> whole_match(const std::string& text) {
    std::smatch found;
    for (const auto& twin : twins()) {
        if (!std::regex_match(text, found, twin.german)) {
            continue;
        }
        std::string english = twin.english;
        std::string filled;
        std::size_t position = 0;
        for (std::size_t group = 1; group < found.size(); ++group) {
            const auto placeholder = english.find("{}", position);
            if (placeholder == std::string::npos) {
                break;
            }
            const std::string value = found[static_cast<int>(group)].str();
            filled += english.substr(position, placeholder - position);
            filled += english_of(value).value_or(value);
            position = placeholder + 2;
        }
        return filled + english.substr(position);
    }
    return std::nullopt;
}

// The whole text, or sentences one after another ("problem hint"), each matching an entry.
std::optional<std::string> english_of(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // Sentences first: a "{}" at a sentence's end would otherwise take the sentences after it.
    for (std::size_t space = text.find(". "); space != std::string::npos;
         space = text.find(". ", space + 1)) {
        const auto first = whole_match(text.substr(0, space + 1));
        if (!first) {
            continue;
        }
        if (auto rest = english_of(text.substr(space + 2))) {
            return *first + " " + *rest;
        }
    }
    return whole_match(text);
}

}  // namespace

std::string engine_text_in(std::string_view language, std::string_view german) {
    const std::string text(german);
    if (language != "en") {
        return text;
    }
    return english_of(text).value_or(text);
}

}  // namespace config
