#include "csv/table.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "csv/table_builder.hpp"

namespace csv {

std::string_view Table::record_cell(size_t record, size_t column) const {
    const uint64_t first = record_starts_[record];
    const uint64_t end = record_starts_[record + 1];
    if (column >= end - first)
        return {};
    const uint64_t cell = first + column;
    const uint64_t begin = cell == 0 ? 0 : cell_ends_[cell - 1];
    return text_.view(begin, cell_ends_[cell] - begin);
}

std::string_view Table::column_name(size_t column) const {
    if (column >= column_count_)
        throw std::out_of_range("csv::Table: column out of range");
    if (!renamed_.empty()) {
        const auto it = renamed_.find(column);
        if (it != renamed_.end()) {
            return std::string_view(names_text_).substr(it->second.first, it->second.second);
        }
    }
    if (column < header_width_)
        return record_cell(0, column);
    const size_t generated = column - header_width_;
    const uint64_t begin = generated == 0 ? 0 : generated_ends_[generated - 1];
    return std::string_view(names_text_).substr(begin, generated_ends_[generated] - begin);
}

void Table::set_column_name(size_t column, std::string name) {
    if (column_name(column) == name)
        return;
    renamed_[column] = {names_text_.size(), name.size()};
    names_text_ += name;
}

std::string_view Table::value(size_t row, size_t column) const {
    if (row >= row_count() || column >= column_count_) {
        throw std::out_of_range("csv::Table: cell out of range");
    }
    return record_cell(row + 1, column);
}

void Table::row_values(size_t row, std::vector<std::string_view>& values) const {
    if (row >= row_count())
        throw std::out_of_range("csv::Table: row out of range");
    values.assign(column_count_, std::string_view{});
    const uint64_t first = record_starts_[row + 1];
    const uint64_t width = std::min<uint64_t>(record_starts_[row + 2] - first, column_count_);
    uint64_t begin = first == 0 ? 0 : cell_ends_[first - 1];
    for (uint64_t column = 0; column < width; ++column) {
        const uint64_t end = cell_ends_[first + column];
        values[column] = text_.view(begin, end - begin);
        begin = end;
    }
}

namespace {

Table copy_part(const Table& table, size_t rows, size_t columns) {
    TableBuilder builder;
    if (columns == 0)
        return builder.finish();
    for (size_t column = 0; column < columns; ++column) {
        builder.append_cell(table.column_name(column));
    }
    builder.end_record();
    for (size_t row = 0; row < rows; ++row) {
        // Trailing empty cells are left out: a short record reads as empty values anyway.
        size_t width = columns;
        while (width > 0 && table.value(row, width - 1).empty())
            --width;
        for (size_t column = 0; column < width; ++column)
            builder.append_cell(table.value(row, column));
        if (width == 0)
            builder.append_cell({});  // keeps the row: records without cells are dropped
        builder.end_record();
    }
    return builder.finish();
}

}  // namespace

Table Table::first_rows(size_t n) const {
    Table part = copy_part(*this, std::min(n, row_count()), column_count_);
    part.delimiter_ = delimiter_;
    return part;
}

Table Table::first_columns(size_t n) const {
    Table part = copy_part(*this, row_count(), std::min(n, column_count_));
    part.delimiter_ = delimiter_;
    return part;
}

namespace {

// Cells up to the last one holding a value, at least one.
size_t width_with_values(const Table& table, size_t row) {
    size_t width = table.column_count();
    while (width > 0 && table.value(row, width - 1).empty())
        --width;
    return width;
}

Table section_copy(const Table& table, std::optional<size_t> header_row, size_t first_row,
                   size_t end_row) {
    TableBuilder builder;
    size_t names = header_row ? width_with_values(table, *header_row) : table.header_cells();
    size_t width = names;
    for (size_t row = first_row; row < end_row; ++row)
        width = std::max(width, width_with_values(table, row));
    if (width == 0)
        return builder.finish();
    for (size_t column = 0; column < names; ++column)
        builder.append_cell(header_row ? table.value(*header_row, column)
                                       : table.column_name(column));
    builder.end_record();
    for (size_t row = first_row; row < end_row; ++row) {
        const size_t cells = std::max<size_t>(width_with_values(table, row), 1);
        for (size_t column = 0; column < cells; ++column)
            builder.append_cell(table.value(row, column));
        builder.end_record();
    }
    // Columns past the header's get the names the table read gave them.
    return builder.finish();
}

}  // namespace

std::vector<Table> split_tables(const Table& table) {
    std::vector<Table> tables;
    const std::vector<TableStart>& starts = table.later_tables();
    const auto end_of = [&](size_t index) {
        return index < starts.size() ? std::min(starts[index].header_row, table.row_count())
                                     : table.row_count();
    };
    tables.push_back(section_copy(table, std::nullopt, 0, end_of(0)));
    tables.front().set_preamble(table.preamble());
    for (size_t index = 0; index < starts.size() && starts[index].header_row < table.row_count();
         ++index) {
        const size_t header = starts[index].header_row;
        tables.push_back(section_copy(table, header, header + 1, end_of(index + 1)));
    }
    for (Table& part : tables)
        part.set_delimiter(table.delimiter());
    return tables;
}

Table make_table(const std::vector<std::string>& column_names,
                 const std::vector<std::vector<std::string>>& rows) {
    TableBuilder builder;
    for (const auto& name : column_names)
        builder.append_cell(name);
    builder.end_record();
    for (const auto& row : rows) {
        for (const auto& value : row)
            builder.append_cell(value);
        if (row.empty())
            builder.append_cell({});
        builder.end_record();
    }
    return builder.finish();
}

Table stack_tables(std::vector<Table> tables,
                   const std::function<std::string(std::string_view)>& name_key) {
    // (name's key, occurrence within its input) -> column of the result
    std::map<std::pair<std::string, size_t>, size_t> column_of;
    std::vector<std::string> names;
    std::vector<std::vector<size_t>> placement(tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        std::map<std::string, size_t> seen;
        for (size_t column = 0; column < tables[t].column_count(); ++column) {
            std::string name(tables[t].column_name(column));
            std::string key = name_key ? name_key(name) : name;
            const size_t occurrence = seen[key]++;
            auto [it, added] = column_of.try_emplace({std::move(key), occurrence}, names.size());
            if (added)
                names.push_back(std::move(name));
            placement[t].push_back(it->second);
        }
    }

    TableBuilder builder;
    if (names.empty())
        return builder.finish();
    for (const auto& name : names)
        builder.append_cell(name);
    builder.end_record();
    std::vector<std::string_view> row(names.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        const Table& input = tables[t];
        for (size_t r = 0; r < input.row_count(); ++r) {
            std::fill(row.begin(), row.end(), std::string_view{});
            size_t width = 0;
            for (size_t column = 0; column < input.column_count(); ++column) {
                const std::string_view text = input.value(r, column);
                if (text.empty())
                    continue;
                row[placement[t][column]] = text;
                width = std::max(width, placement[t][column] + 1);
            }
            for (size_t column = 0; column < width; ++column)
                builder.append_cell(row[column]);
            if (width == 0)
                builder.append_cell({});
            builder.end_record();
        }
        tables[t] = Table();  // frees each input as soon as it is copied
    }
    return builder.finish();
}

}  // namespace csv
