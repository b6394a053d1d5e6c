// `-` as an input: standard input, kept for the run in a temporary file so that the modes read it
// like any CSV file (they sniff, read twice for the column types, and need a regular file).
//
// The copy is stdin.csv in a private folder ".orvanta-stdin-XXXXXXXX" of the output folder: its
// workbook is stdin.xlsx in the output folder, a merge's sheet is "stdin", and the log and the
// terminal name it "Standardeingabe". Folder and file go when the copy is destroyed, after a
// failed or stopped run as after a good one. Used on the main thread.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace cli {

inline constexpr const char* STANDARD_INPUT_ARGUMENT = "-";
// What the log and the terminal call it.
inline constexpr const char* STANDARD_INPUT_NAME = "Standardeingabe";

bool names_standard_input(const std::vector<std::string>& paths);

// Whether a run naming `-` must not start, saying why in the log and on stderr: standard input is
// a terminal (the program would wait for typing nobody means to do), or a merge names it more than
// once (it can be read only once, and one sheet of it is what is meant).
bool refuse_standard_input(const std::vector<std::string>& paths, bool merge);

class StandardInputCopy {
  public:
    // Copies all of standard input into a new private folder of folder. Nothing when that
    // failed (said in the log and on stderr, nothing left behind) or a stop was requested.
    static std::unique_ptr<StandardInputCopy> take(const std::filesystem::path& folder,
                                                   const std::stop_token& stop);

    ~StandardInputCopy();
    StandardInputCopy(const StandardInputCopy&) = delete;
    StandardInputCopy& operator=(const StandardInputCopy&) = delete;

    // The copy's path, UTF-8: what the modes get in place of `-`.
    const std::string& path() const { return path_; }

  private:
    StandardInputCopy(std::filesystem::path folder, std::string path);

    std::filesystem::path folder_;
    std::string path_;
};

// The paths with each `-` replaced by the copy's path.
std::vector<std::string> with_standard_input_copy(std::vector<std::string> paths,
                                                  const std::string& copy);

// The folder a copy of standard input goes into: the merge target's folder for a merge, else the
// output folder when output_directory names an existing one, else the working directory.
std::filesystem::path standard_input_folder(const std::string& output_directory,
                                            const std::optional<std::string>& merge_target);

}  // namespace cli
