// The merge view's target path: made absolute against the working directory where it was typed
// relative, and checked against the merge's inputs, since writing the workbook onto one of them
// would replace that CSV file. Reads the file system; thread-safe.
#pragma once

#include <string>
#include <vector>

namespace dashboard {

// `target` (UTF-8) as an absolute path; an absolute target is returned as it is.
std::string absolute_target(const std::string& target);

// The input that names the same file as `target`: the same file on disk when both exist (letter
// case and links as the file system sees them), otherwise the same absolute path once "." and
// ".." are resolved. Empty when none does.
std::string input_named_by(const std::string& target, const std::vector<std::string>& inputs);

}  // namespace dashboard
