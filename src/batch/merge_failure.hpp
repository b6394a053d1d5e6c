// The failure road the two merges share. Internal to the batch module.
// Thread-safe as far as the log and the error box are; blocks the calling thread while the error
// box is shown.
#pragma once

#include <exception>
#include <string>

#include "xlsx/workbook.hpp"

// Logs one ERROR entry whose first line is "{title}: {e}" (e the failure's message) and whose
// further lines say where the merge stopped and give the failure's chain of causes, then shows
// "{title}: {e}" in the error box. Never throws.
void report_merge_failure(const std::string& title, const std::string& where,
                          const std::exception_ptr& failure);

// Closes a writer that a failure interrupted, so that what it holds is written; a failure of this
// close is ignored (the user has already been told what went wrong).
void close_after_failure(xlsx::Workbook& writer) noexcept;
