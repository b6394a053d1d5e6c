/*
 * Chooses the one text that explains a failure by rethrowing it and looking at its type. A read
 * failure speaks for itself, the general encoding message sends the search down the nested trial
 * failures, and everything else falls back to failure_message.
 */
#include "converter/failure_cause.hpp"

#include <optional>
#include <string_view>

#include "converter/csv_reading.hpp"
#include "converter/failure_trace.hpp"
#include "converter/read_failure_text.hpp"
#include "csv/read_error.hpp"

namespace converter {

namespace {

// The access failure behind every trial ("problem hint"), or nothing when any trial failed for
// another reason.
std::optional<std::string> common_access_failure(const std::exception& top) {
    std::optional<std::string> cause;
    std::exception_ptr next;
    if (const auto* nested = dynamic_cast<const std::nested_exception*>(&top)) {
        next = nested->nested_ptr();
    }
    while (next) {
        try {
            std::rethrow_exception(next);
        } catch (const csv::ReadError& error) {
            // One trial that failed for another reason, such as decoding, means the file was
            // accessible, so no common cause exists.
            if (!error.about_access()) {
                return std::nullopt;
            }
            // Overwritten at each level, so the innermost failure, that of the first trial,
            // provides the text.
            cause = read_failure_cause(error);
            const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
            next = nested ? nested->nested_ptr() : nullptr;
        } catch (...) {
            return std::nullopt;
        }
    }
    return cause;
}

}  // namespace

std::string failure_cause(const std::exception_ptr& failure) {
    if (!failure) {
        return failure_message(failure);
    }
    try {
        std::rethrow_exception(failure);
    } catch (const csv::ReadError& error) {
        // The summary names the file already.
        return read_failure_cause(error);
    } catch (const std::exception& top) {
        // Recognised by its whole text; a message with anything added would not match.
        if (std::string_view(top.what()) == ENCODING_FAILURE_MESSAGE) {
            if (auto cause = common_access_failure(top)) {
                return *cause;
            }
        }
        return failure_message(failure);
    } catch (...) {
        return failure_message(failure);
    }
}

}  // namespace converter
