/*
 * Checks how a caught exception is turned into text: failure_message gives the outermost message
 * alone, failure_chain one line per nested level with its type.
 */
#include "converter/failure_trace.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace reading {
// Sits in a named namespace so that the trace has a qualified type name to print.
struct TrialFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
}  // namespace reading

namespace {

// Builds the chain from the inside out: each handler throws a new exception that takes the one
// being handled as its nested cause, so the last one thrown is the outermost.
std::exception_ptr nested_failure() {
    try {
        try {
            try {
                throw reading::TrialFailed("utf-8: Zeile 3, Byte 17: ungültige Bytefolge");
            } catch (...) {
                // Kept failures are rethrown from const references; the trace names the type alone.
                const std::invalid_argument kept("cp1252: Byte 0x81 undefiniert");
                std::throw_with_nested(kept);
            }
        } catch (...) {
            std::throw_with_nested(std::runtime_error("keine lesbare Kodierung"));
        }
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(FailureTrace, NamesTypesAndMessagesOfTheWholeChain) {
    auto failure = nested_failure();
    EXPECT_EQ(converter::failure_message(failure), "keine lesbare Kodierung");
    EXPECT_EQ(converter::failure_chain(failure),
              "std::runtime_error: keine lesbare Kodierung\n"
              "  verursacht durch std::invalid_argument: cp1252: Byte 0x81 undefiniert\n"
              "  verursacht durch reading::TrialFailed: utf-8: Zeile 3, Byte 17: ungültige "
              "Bytefolge");
}

TEST(FailureTrace, SomethingThatIsNotAnException) {
    // An int has no what(), so a fixed text stands in for the message, though the chain can still
    // name the type.
    std::exception_ptr failure;
    try {
        throw 42;
    } catch (...) {
        failure = std::current_exception();
    }
    EXPECT_EQ(converter::failure_message(failure), "Unbekannter Fehler");
    EXPECT_EQ(converter::failure_chain(failure), "int: Unbekannter Fehler");
}

}  // namespace
