#include "dashboard/drop_paths.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "config/paths.hpp"

namespace dashboard {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percent_decoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The path part of a file: URI, or nothing for other schemes and remote hosts.
std::optional<std::string_view> file_uri_path(std::string_view uri) {
    if (!starts_with_ignoring_case(uri, "file:")) {
        return std::nullopt;
    }
    std::string_view rest = uri.substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !starts_with_ignoring_case(host, "localhost")) {
            return std::nullopt;
        }
        if (slash == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(slash);
    }
#ifdef _WIN32
    // file:///C:/folder/file.csv
    if (rest.size() >= 3 && rest[0] == '/' && std::isalpha(static_cast<unsigned char>(rest[1])) &&
        rest[2] == ':') {
        rest.remove_prefix(1);
    }
#endif
    return rest;
}

// Length of the UTF-8 sequence that starts at bytes[i], or 0 when it is not valid there.
std::size_t valid_sequence_length(std::string_view bytes, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

}  // namespace

std::vector<std::string> paths_from_uri_list(std::string_view payload) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < payload.size()) {
        auto end = payload.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = payload.size();
        std::string_view line = payload.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\0'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (auto path = file_uri_path(line)) {
            auto decoded = percent_decoded(*path);
            if (!decoded.empty())
                paths.push_back(std::move(decoded));
        }
    }
    return paths;
}

std::string decode_dropping_invalid(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto length = valid_sequence_length(bytes, i);
        if (length == 0) {
            ++i;
            continue;
        }
        text.append(bytes.substr(i, length));
        i += length;
    }
    return text;
}

bool has_csv_extension(std::string_view path) {
    return path.size() >= 4 && starts_with_ignoring_case(path.substr(path.size() - 4), ".csv");
}

std::vector<std::string> collect_csv_paths(const std::vector<std::string>& paths) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    for (const auto& text : paths) {
        const fs::path path = config::path_from_utf8(text);
        std::error_code error;
        const auto status = fs::status(path, error);
        if (error || !fs::exists(status)) {
            continue;
        }
        if (!fs::is_directory(status)) {
            if (has_csv_extension(text))
                found.push_back(text);
            continue;
        }
        std::vector<std::pair<std::string, std::string>> inside;  // name, full path
        for (fs::directory_iterator it(path, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = config::path_to_utf8(it->path().filename());
            std::error_code kind_error;
            if (name.empty() || name.front() == '.' || !has_csv_extension(name) ||
                it->is_directory(kind_error)) {
                continue;
            }
            inside.emplace_back(name, config::path_to_utf8(it->path()));
        }
        std::sort(inside.begin(), inside.end());
        for (auto& entry : inside)
            found.push_back(std::move(entry.second));
    }
    return found;
}

}  // namespace dashboard
