// The file a merge writes: the target the user named, completed to a workbook's name; and what a
// merge must never write over: one of its own inputs (`--merge-tabs --output a.csv a.csv b.csv`
// would replace the CSV file by the workbook), or a file that is no workbook.
// Reads the file system (links on the way) but changes nothing; thread-safe.
#pragma once

#include <string>
#include <vector>

namespace batch {

// The file written for a target named `target` (UTF-8), and what the log must say about it.
struct MergeTargetFile {
    std::string path;
    std::string warning;  // a WARNING's text, or empty
};

// A file name without an extension (`report`, `out/report`, `report.`) gets ".xlsx": Excel opens a
// workbook only by that extension. A name with another extension (`summary.csv`) is kept as asked,
// with a WARNING saying so. A folder (an existing one, or a path ending in a separator) is kept as
// it is: the writer reports it. Both front ends show the path before they merge; the merges log
// the warning.
MergeTargetFile merge_target_file(const std::string& target);

// Throws std::runtime_error naming the target when it is the same file as any input.
void refuse_target_among_inputs(const std::vector<std::string>& inputs,
                                const std::string& output_file);

// Throws std::runtime_error naming the target when something other than a workbook is there: a
// file that does not begin with the ZIP signature (`--output notes.txt` would replace the notes),
// a pipe or a device. Nothing, a folder (the writer reports it) and an empty file pass.
void refuse_target_that_is_no_workbook(const std::string& output_file);

}  // namespace batch
