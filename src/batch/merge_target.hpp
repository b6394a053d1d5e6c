// A merge must never write over one of its own inputs (`--merge-tabs --output a.csv a.csv b.csv`
// would replace the CSV file by the workbook), nor over a file that is no workbook.
// Reads the file system (links on the way) but changes nothing; thread-safe.
#pragma once

#include <string>
#include <vector>

namespace batch {

// Throws std::runtime_error naming the target when it is the same file as any input.
void refuse_target_among_inputs(const std::vector<std::string>& inputs,
                                const std::string& output_file);

// Throws std::runtime_error naming the target when something other than a workbook is there: a
// file that does not begin with the ZIP signature (`--output notes.txt` would replace the notes),
// a pipe or a device. Nothing, a folder (the writer reports it) and an empty file pass.
void refuse_target_that_is_no_workbook(const std::string& output_file);

}  // namespace batch
