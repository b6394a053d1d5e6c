// libFuzzer target over config.json: the input is the file's content; get_config() loads and
// repairs it. Whatever the file holds, loading never throws and gives a settings object with
// every default key and no obsolete one; a file that is a JSON object keeps its keys and values
// in order (the defaults appended), and a rewritten file reads back as the settings; any other
// file is left byte for byte as it was and the defaults serve. The typed reading of the settings
// and the document format must accept whatever the loader returns.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "config/config.hpp"
#include "config/conversion_settings.hpp"
#include "config/json_file.hpp"
#include "config/paths.hpp"
#include "fuzz_folder.hpp"
#include "settings_folder.hpp"

namespace {

using fuzz_support::check;
using Json = nlohmann::ordered_json;

std::string read_whole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool is_obsolete(const std::string& key) {
    for (auto obsolete : config::OBSOLETE_KEYS) {
        if (key == obsolete)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::keep_settings_in_fuzz_folder();
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const auto path = fuzz_support::fuzz_folder() / "config.json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }

    Json given;
    bool object = false;
    try {
        given = config::parse_json_text(content, config::ByteOrderMark::Accepted, "config.json");
        object = given.is_object();
    } catch (const config::JsonFileError&) {
    }

    const config::Settings loaded = config::get_config();
    check(loaded.is_object());
    for (const auto& [key, value] : config::DEFAULT_CONFIG().items())
        check(loaded.contains(key));
    for (const auto& [key, value] : loaded.items())
        check(!is_obsolete(key));

    if (!object) {
        check(loaded == config::DEFAULT_CONFIG());
        check(read_whole(path) == content);  // a file the loader cannot use stays untouched
    } else {
        // The file's keys in their order with their values, then the missing defaults.
        auto next = loaded.items().begin();
        for (const auto& [key, value] : given.items()) {
            if (is_obsolete(key))
                continue;
            check(next.key() == key && next.value() == value);
            ++next;
        }
        for (; next != loaded.items().end(); ++next)
            check(config::DEFAULT_CONFIG().contains(next.key()));
        const std::string stored = read_whole(path);
        if (stored != content) {
            check(config::parse_json_text(stored, config::ByteOrderMark::Refused, "stored") ==
                  loaded);
        }
    }
    (void)config::conversion_settings(loaded);
    const std::string document = config::format_json_document(loaded);
    check(config::parse_json_text(document, config::ByteOrderMark::Refused, "document") == loaded);
    return 0;
}
