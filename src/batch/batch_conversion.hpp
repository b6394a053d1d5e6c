// Converting many CSV files at once, one workbook per file, each exactly as a single conversion
// makes it, on a pool of worker threads.
//
// - The conversions use a copy of the caller's settings with `auto_open_explorer` and
//   `auto_open_file` switched off; the caller's dictionary is only read, once, at the start.
// - Inputs whose workbooks would land on the same path never run at the same time: they run in
//   list order, so that path ends as a sequential run would leave it. Other files run in parallel.
// - An input text given more than once is converted once; `total` counts distinct inputs.
// - A stop request ends the conversions under way (their workbooks never appear) and skips the
//   ones not yet started; every input still gets its entry, the skipped and stopped ones false.
// - A failure that escapes a conversion is logged as "Batch Fehler {path}: {e}" and counts false.
//
// Thread-safety: blocks the calling thread until every conversion has finished (and every error
// box has been dismissed). Results and progress reports are handed over on the calling thread,
// in order of completion; callbacks never run on a worker and need no locking.
#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "batch/progress.hpp"
#include "config/conversion_settings.hpp"
#include "config/settings.hpp"

namespace batch {

// One input of a batch: the text handed to the conversion, whether it produced a workbook, and
// if not, why: the cause as the terminal's line about the file gives it, without the file's name
// ("Datei nicht gefunden"). A file stopped or skipped on request has no cause.
struct FileResult {
    std::string input;
    bool succeeded = false;
    std::string cause;
    // The sheets its workbook's table took: more than one for a table longer than a sheet
    // holds; 0 without a workbook.
    std::size_t sheets = 0;
    bool operator==(const FileResult&) const = default;
};

// One entry per distinct input text, in the order the conversions finished. A list rather than a
// map: the inputs are unique by construction, callers only walk or count it, and the order of
// completion stays visible.
using BatchResult = std::vector<FileResult>;

BatchResult convert_batch(const std::vector<std::string>& file_list, const config::Settings& config,
                          const ProgressCallback& progress_callback = {},
                          const std::stop_token& stop = {});

// What a finished file reports to a caller that wants names, such as a terminal progress line.
struct FinishedFile {
    int completed;
    int total;
    const std::string& input;
    bool succeeded;
    const std::string& cause;  // see FileResult
};
using FileFinishedCallback = std::function<void(const FinishedFile&)>;

// Two moments of a batch where a caller can act, such as asking for a stop exactly between a
// workbook being written and its close, which timing alone cannot place.
struct BatchStages {
    // On the worker, when an input's workbook is written but not yet at its path (or its
    // conversion failed), before the calling thread learns of it.
    std::function<void(const std::string& input)> written;
    // On the calling thread, with the inputs whose written workbooks are about to be closed
    // together.
    std::function<void(const std::vector<std::string>& inputs)> closing;
};

// convert_batch with a report naming each file as it finishes. thread_count 0 takes one thread
// per core.
BatchResult convert_batch_reporting_files(const std::vector<std::string>& file_list,
                                          const config::Settings& config,
                                          const FileFinishedCallback& on_file_finished,
                                          const std::stop_token& stop = {}, size_t thread_count = 0,
                                          const BatchStages& stages = {});

// The same with the settings already read (as the dashboard holds them).
BatchResult convert_batch_reporting_files(const std::vector<std::string>& file_list,
                                          const config::ConversionSettings& settings,
                                          const FileFinishedCallback& on_file_finished,
                                          const std::stop_token& stop = {}, size_t thread_count = 0,
                                          const BatchStages& stages = {});

}  // namespace batch
