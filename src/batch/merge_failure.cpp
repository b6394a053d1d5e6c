#include "batch/merge_failure.hpp"

#include "config/log.hpp"
#include "converter/error_box.hpp"
#include "converter/failure_trace.hpp"

void report_merge_failure(const std::string& title, const std::string& where,
                          const std::exception_ptr& failure) {
    try {
        const std::string message = title + ": " + failure_message(failure);
        log_error(message + "\nMerge abgebrochen bei: " + where + "\n" + failure_chain(failure));
        show_error(message);
    } catch (...) {
        // Only an allocation failure gets here; the merge still returns its empty result.
    }
}

void close_after_failure(xlsx::Workbook& writer) noexcept {
    try {
        writer.close();
    } catch (...) {
    }
}
