/*
 * Turns a caught exception into text for the log and for messages. failure_chain joins the lines
 * of failure_chain_lines, which describe collects by rethrowing each failure and recursing into
 * the one nested in it. Both describe and failure_message take the wording from own_message, so a
 * failure reads the same in a chain and alone.
 */
#include "converter/failure_trace.hpp"

#include <string_view>
#include <typeinfo>

#if defined(__GNUG__) || defined(__clang__)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#endif

#include "converter/read_failure_text.hpp"
#include "converter/write_failure_text.hpp"

namespace converter {

namespace {

// std::throw_with_nested throws a library wrapper around the given failure; the log reader
// wants the type that was thrown, so the wrapper's name is peeled off.
std::string without_nesting_wrapper(std::string name) {
    // The first name is that of GNU's libstdc++, the second that of LLVM's libc++.
    for (std::string_view wrapper : {"std::_Nested_exception<", "std::__nested<"}) {
        if (name.size() > wrapper.size() && name.compare(0, wrapper.size(), wrapper) == 0 &&
            name.back() == '>') {
            // Cuts the wrapper and its closing bracket:
            // "std::_Nested_exception<std::runtime_error>" becomes "std::runtime_error".
            std::string inner = name.substr(wrapper.size(), name.size() - wrapper.size() - 1);
            // A wrapper around a rethrown const reference names the type "T const".
            constexpr std::string_view const_suffix = " const";
            if (inner.ends_with(const_suffix)) {
                inner.resize(inner.size() - const_suffix.size());
            }
            return inner;
        }
    }
    return name;
}

std::string readable_type_name(const std::type_info& type) {
#if defined(__GNUG__) || defined(__clang__)
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer must release it with
    // std::free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled) {
        return without_nesting_wrapper(demangled.get());
    }
#endif
    // Taken when demangling fails, and with compilers that lack this interface.
    return type.name();
}

std::string unknown_type_name() {
#if defined(__GNUG__) || defined(__clang__)
    // Gives a type only while an exception is being handled, so this must be called from inside a
    // catch block, as describe does.
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        return readable_type_name(*type);
    }
#endif
    return "unbekannter Typ";
}

// The libraries' failures carry facts, not words: their words are made in one place each.
std::string own_message(const std::exception& failure) {
    // The casts look at the dynamic type, so they also recognise a failure that
    // std::throw_with_nested has wrapped.
    if (const auto* read_failure = dynamic_cast<const csv::ReadError*>(&failure)) {
        return read_failure_message(*read_failure);
    }
    if (const auto* write_failure = dynamic_cast<const xlsx::Error*>(&failure)) {
        return write_failure_message(*write_failure);
    }
    return failure.what();
}

void describe(const std::exception_ptr& failure, std::vector<std::string>& lines) {
    if (!failure) {
        return;
    }
    // Only the first line goes without the prefix, so `lines` must be empty when the outermost
    // failure is described.
    std::string line = lines.empty() ? "" : "  verursacht durch ";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        // Through the reference, typeid gives the type actually thrown, not std::exception.
        line += readable_type_name(typeid(e));
        line += ": ";
        line += own_message(e);
        lines.push_back(std::move(line));
        if (const auto* nested = dynamic_cast<const std::nested_exception*>(&e)) {
            describe(nested->nested_ptr(), lines);
        }
    } catch (...) {
        // The chain ends here: without a std::exception to cast from, a nested failure cannot be
        // looked up.
        line += unknown_type_name();
        line += ": Unbekannter Fehler";
        lines.push_back(std::move(line));
    }
}

}  // namespace

std::string failure_message(const std::exception_ptr& failure) {
    if (!failure) {
        return "Unbekannter Fehler";
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return own_message(e);
    } catch (...) {
        return "Unbekannter Fehler";
    }
}

std::vector<std::string> failure_chain_lines(const std::exception_ptr& failure) {
    std::vector<std::string> lines;
    describe(failure, lines);
    return lines;
}

std::string failure_chain(const std::exception_ptr& failure) {
    std::string text;
    for (const auto& line : failure_chain_lines(failure)) {
        if (!text.empty()) {
            text += '\n';
        }
        text += line;
    }
    return text;
}

}  // namespace converter
