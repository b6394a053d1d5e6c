// Helpers for the writer's tests: a scratch folder, running programs, and reading a workbook
// back with an independent reader (openpyxl or Gnumeric) through read_workbook.py.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>
#include <nlohmann/json.hpp>

#include "support/host_programs.hpp"

namespace xlsx_test {

// Inflates a raw deflate stream with zlib, as an independent reader does: one that ends with a
// final block, or (final_block false) one that ends with a sync flush and no final block.
inline std::string inflate_raw(const std::string& compressed, bool final_block = false) {
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    std::vector<char> buffer(1 << 16);
    int status = Z_OK;
    while (status == Z_OK && (final_block || stream.avail_in > 0 || stream.avail_out == 0)) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&stream, final_block ? Z_NO_FLUSH : Z_SYNC_FLUSH);
        out.append(buffer.data(), buffer.size() - stream.avail_out);
    }
    if (final_block)
        EXPECT_EQ(status, Z_STREAM_END);
    else
        EXPECT_TRUE(status == Z_OK || status == Z_BUF_ERROR) << "inflate: " << status;
    EXPECT_EQ(stream.avail_in, 0u);
    inflateEnd(&stream);
    return out;
}

class ScratchFolder {
  public:
    ScratchFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("orvanta-xlsx-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    std::vector<std::string> entries() const { return entries_of(path_); }
    static std::vector<std::string> entries_of(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

struct CommandResult {
    int exit_code = -1;
    std::string output;
};

// Runs `command` through /bin/sh with no display, capturing stdout (stderr is dropped). Under
// Wine the host runs it, and the single-quoted Windows paths in it become the host's paths.
inline CommandResult run_command(const std::string& command) {
#ifdef _WIN32
    const auto outcome = test_support::run_host_program("/bin/sh", {"-c", command}, {},
                                                        std::chrono::seconds(300), true);
    return {outcome.started ? outcome.exit_code : -1, outcome.output};
#else
    CommandResult result;
    const std::string full = "env -u DISPLAY -u WAYLAND_DISPLAY " + command + " 2>/dev/null";
    FILE* pipe = popen(full.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
#endif
}

inline std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// The independent readers. Debian's python3 carries openpyxl (a pyenv python3 may come first on
// PATH, hence the full path).
inline constexpr const char* PYTHON = "/usr/bin/python3";

inline bool reader_available(const std::string& reader) {
    if (reader == "openpyxl") {
        return run_command(std::string(PYTHON) + " -c 'import openpyxl'").exit_code == 0;
    }
    return run_command("ssconvert --version").exit_code == 0;
}

inline nlohmann::json read_back(const std::string& reader, const std::filesystem::path& file) {
    const std::string script = std::string(ORVANTA_SOURCE_DIR) + "/tests/xlsx/read_workbook.py";
    const CommandResult result = run_command(std::string(PYTHON) + " " + shell_quote(script) + " " +
                                             reader + " " + shell_quote(file.string()));
    if (result.exit_code != 0)
        return nullptr;
    return nlohmann::json::parse(result.output);
}

// Texts that deflate poorly (64 letters drawn at random, the same on every run): a few thousand
// rows of them outgrow what the writer keeps in memory.
class RandomText {
  public:
    std::string operator()(std::size_t length) {
        std::string text(length, ' ');
        for (char& c : text) {
            state_ ^= state_ << 13, state_ ^= state_ >> 7, state_ ^= state_ << 17;
            c = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-+"[state_ % 64];
        }
        return text;
    }

  private:
    uint64_t state_ = 88172645463325252ull;
};

}  // namespace xlsx_test
