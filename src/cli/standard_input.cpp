#include "cli/standard_input.hpp"

#include <algorithm>
#include <cstdio>
#include <random>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* COPY_FILE_NAME = "stdin.csv";
constexpr std::size_t CHUNK_SIZE = 256 * 1024;

void report(const std::string& cause) {
    config::log_error(std::string(STANDARD_INPUT_NAME) + ": " + cause);
    config::notify_failure(std::string(STANDARD_INPUT_NAME) + ": " + cause);
}

// A folder of our own beside the user's files: a name nobody else picks, made exclusively.
std::optional<fs::path> make_private_folder(const fs::path& folder, std::error_code& error) {
    std::random_device seed;
    std::mt19937 generator(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path candidate =
            folder / fmt::format(".orvanta-stdin-{:08x}", static_cast<unsigned>(generator()));
        if (fs::create_directory(candidate, error)) {
            return candidate;
        }
        if (error) {
            return std::nullopt;
        }
    }
    error = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}

enum class CopyEnd { Complete, Stopped, Failed };

CopyEnd copy_standard_input(std::FILE* to, const std::stop_token& stop, std::string& failure) {
    std::vector<char> buffer(CHUNK_SIZE);
    while (!stop.stop_requested()) {
        std::error_code error;
        const long got = platform::read_standard_input(buffer.data(), buffer.size(), error);
        if (got == platform::STANDARD_INPUT_NOTHING_YET) {
            continue;
        }
        if (got == platform::STANDARD_INPUT_FAILED) {
            failure = "Lesen fehlgeschlagen: " + error.message();
            return CopyEnd::Failed;
        }
        if (got == 0) {
            return CopyEnd::Complete;
        }
        if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), to) !=
            static_cast<std::size_t>(got)) {
            failure = "Zwischenspeichern fehlgeschlagen: " +
                      std::error_code(errno, std::generic_category()).message();
            return CopyEnd::Failed;
        }
    }
    return CopyEnd::Stopped;
}

}  // namespace

bool names_standard_input(const std::vector<std::string>& paths) {
    return std::find(paths.begin(), paths.end(), STANDARD_INPUT_ARGUMENT) != paths.end();
}

bool refuse_standard_input(const std::vector<std::string>& paths, bool merge) {
    if (platform::is_terminal(stdin)) {
        report(
            "ist ein Terminal; die Daten bitte über eine Pipe oder Umleitung übergeben "
            "(orvanta - < daten.csv)");
        return true;
    }
    if (merge && std::count(paths.begin(), paths.end(), STANDARD_INPUT_ARGUMENT) > 1) {
        report("kann in einer Zusammenführung nur einmal gelesen werden (- mehrfach angegeben)");
        return true;
    }
    return false;
}

std::unique_ptr<StandardInputCopy> StandardInputCopy::take(const fs::path& folder,
                                                           const std::stop_token& stop) {
    std::error_code error;
    const auto private_folder = make_private_folder(folder, error);
    if (!private_folder) {
        report("Zwischenspeichern fehlgeschlagen: " + config::path_to_utf8(folder) + ": " +
               error.message());
        return nullptr;
    }
    const fs::path file = *private_folder / COPY_FILE_NAME;
    // From here on the copy removes folder and file whatever happens.
    std::unique_ptr<StandardInputCopy> copy(
        new StandardInputCopy(*private_folder, config::path_to_utf8(file)));
    std::FILE* out = platform::create_new_file(file);
    if (out == nullptr) {
        report("Zwischenspeichern fehlgeschlagen: " +
               std::error_code(errno, std::generic_category()).message());
        return nullptr;
    }
    std::string failure;
    CopyEnd end = copy_standard_input(out, stop, failure);
    if (std::fclose(out) != 0 && end == CopyEnd::Complete) {
        failure = "Zwischenspeichern fehlgeschlagen: " +
                  std::error_code(errno, std::generic_category()).message();
        end = CopyEnd::Failed;
    }
    if (end == CopyEnd::Failed) {
        report(failure);
    }
    if (end != CopyEnd::Complete) {
        return nullptr;
    }
    std::error_code size_error;
    const auto size = fs::file_size(file, size_error);
    config::log_info(
        fmt::format("{} gelesen: {} Bytes", STANDARD_INPUT_NAME, size_error ? 0 : size));
    return copy;
}

StandardInputCopy::StandardInputCopy(fs::path folder, std::string path)
    : folder_(std::move(folder)), path_(std::move(path)) {
    config::show_path_as(path_, STANDARD_INPUT_NAME);
}

StandardInputCopy::~StandardInputCopy() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    config::stop_showing_path_as(path_);
}

std::vector<std::string> with_standard_input_copy(std::vector<std::string> paths,
                                                  const std::string& copy) {
    std::replace(paths.begin(), paths.end(), std::string(STANDARD_INPUT_ARGUMENT), copy);
    return paths;
}

fs::path standard_input_folder(const std::string& output_directory,
                               const std::optional<std::string>& merge_target) {
    std::error_code error;
    if (merge_target) {
        return fs::absolute(config::path_from_utf8(*merge_target), error)
            .lexically_normal()
            .parent_path();
    }
    if (!output_directory.empty()) {
        const fs::path folder = config::path_from_utf8(output_directory);
        if (fs::is_directory(folder, error)) {
            return fs::absolute(folder, error).lexically_normal();
        }
    }
    return fs::current_path(error);
}

}  // namespace cli
