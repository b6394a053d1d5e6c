// Shared set-up of the batch module's tests: a private base directory and log, a recording desktop
// (nothing is shown or opened), a scratch folder for inputs and workbooks, and short ways to read
// workbooks back with openpyxl. Header-only; not thread-safe.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/test_support.hpp"
#include "support/recording_desktop.hpp"
#include "support/workbook_readback.hpp"

namespace batch_test {

namespace fs = std::filesystem;
using Kind = test_support::RecordingDesktop::Kind;

// What a progress callback saw: the values in call order and whether each came on the test's own
// thread.
struct ProgressRecord {
    std::vector<std::pair<int, int>> calls;
    bool all_on_caller_thread = true;
    std::thread::id caller = std::this_thread::get_id();

    auto callback() {
        return [this](int completed, int total) {
            calls.emplace_back(completed, total);
            all_on_caller_thread = all_on_caller_thread && std::this_thread::get_id() == caller;
        };
    }
};

class BatchModuleTest : public testing::Test {
  protected:
    fs::path write_csv(const std::string& relative, const std::string& content) {
        const fs::path path = files_ / relative;
        fs::create_directories(path.parent_path());
        test_support::write_file(path, content);
        return path;
    }

    std::vector<Kind> desktop_kinds() const {
        std::vector<Kind> kinds;
        for (const auto& call : desktop_.calls()) {
            kinds.push_back(call.kind);
        }
        return kinds;
    }

    size_t count_kind(Kind kind) const {
        auto kinds = desktop_kinds();
        return static_cast<size_t>(std::count(kinds.begin(), kinds.end(), kind));
    }

    // The log without the lines on what each column's values became.
    std::vector<std::string> entries_but_column_types() const {
        std::vector<std::string> entries;
        for (const auto& entry : base_.log_entries()) {
            if (entry.rfind("INFO - Spalte ", 0) != 0)
                entries.push_back(entry);
        }
        return entries;
    }

    bool logged(const std::string& entry) const {
        const auto entries = base_.log_entries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }

    test_support::IsolatedBase base_;
    test_support::TempFolder files_;
    test_support::RecordingDesktop desktop_;
    platform::ScopedDesktop scoped_{desktop_};
};

// The sheets of a workbook as openpyxl reads them.
inline nlohmann::json sheets_of(const fs::path& workbook) {
    return test_support::read_with_openpyxl(workbook)["sheets"];
}

inline std::vector<std::string> sheet_names_of(const fs::path& workbook) {
    std::vector<std::string> names;
    for (const auto& sheet : sheets_of(workbook)) {
        names.push_back(sheet["name"]);
    }
    return names;
}

// The same for a workbook under another extension, which openpyxl refuses to open: read from a
// copy named "{file}.xlsx".
inline std::vector<std::string> sheet_names_of_any_file(const fs::path& file) {
    if (file.extension() == ".xlsx")
        return sheet_names_of(file);
    const fs::path copy = file.string() + ".xlsx";
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    return sheet_names_of(copy);
}

// A sheet's cell values as text ("" for empty cells), row by row.
inline std::vector<std::vector<std::string>> values_of(const nlohmann::json& sheet) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : sheet["cells"]) {
        std::vector<std::string> values;
        for (const auto& cell : row) {
            const auto& value = cell[0];
            if (value.is_null()) {
                values.emplace_back();
            } else if (value.is_string()) {
                values.push_back(value.get<std::string>());
            } else {
                values.push_back(value.dump());
            }
        }
        rows.push_back(std::move(values));
    }
    return rows;
}

}  // namespace batch_test
