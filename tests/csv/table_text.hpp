// Test helper: a table as plain vectors, so expectations read as literals.
#pragma once

#include <string>
#include <vector>

#include "csv/table.hpp"

namespace csv_test {

struct Plain {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
    bool operator==(const Plain&) const = default;
};

inline Plain plain(const csv::Table& table) {
    Plain result;
    for (size_t c = 0; c < table.column_count(); ++c) {
        result.names.emplace_back(table.column_name(c));
    }
    for (size_t r = 0; r < table.row_count(); ++r) {
        std::vector<std::string> row;
        for (size_t c = 0; c < table.column_count(); ++c)
            row.emplace_back(table.value(r, c));
        result.rows.push_back(std::move(row));
    }
    return result;
}

inline std::ostream& operator<<(std::ostream& out, const Plain& table) {
    auto quoted = [&](const std::string& text) { out << '[' << text << ']'; };
    out << "names:";
    for (const auto& name : table.names)
        quoted(name);
    for (const auto& row : table.rows) {
        out << "\n row:";
        for (const auto& value : row)
            quoted(value);
    }
    return out;
}

}  // namespace csv_test
