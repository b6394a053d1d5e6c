#include "converter/value_typing.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "config/log.hpp"
#include "converter/sheet_writing.hpp"
#include "xlsx/cell_rules.hpp"

namespace converter {

namespace {

const xlsx::ColumnRule TEXT_RULE{};
const xlsx::ColumnRule AS_TEXT_RULE{xlsx::ColumnKind::Codes, std::nullopt, std::nullopt};

// What the log says a column became; empty for plain text columns.
std::string rule_description(const xlsx::ColumnRule& rule) {
    using xlsx::ColumnKind;
    switch (rule.kind) {
        case ColumnKind::Numbers:
            if (!rule.mark)
                return "als ganze Zahlen geschrieben";
            return rule.mark == xlsx::DecimalMark::Comma
                       ? "als Zahlen mit Dezimalkomma geschrieben"
                       : "als Zahlen mit Dezimalpunkt geschrieben";
        case ColumnKind::Dates:
            if (!rule.order)
                return "als Datums- und Zeitwerte geschrieben";
            return rule.order == xlsx::DayOrder::DayFirst
                       ? "als Datumswerte geschrieben, Tag vor Monat"
                       : "als Datumswerte geschrieben, Monat vor Tag";
        case ColumnKind::Codes:
            return "bleibt Text, weil sie Codes mit führender Null oder mehr als 15 Ziffern "
                   "enthält";
        case ColumnKind::MixedMarks:
            return "bleibt Text, weil Dezimalkomma und Dezimalpunkt gemischt sind; nur "
                   "Dezimalzahlen wie 3.75 als Zahlen geschrieben";
        case ColumnKind::AmbiguousNumbers:
            return "bleibt Text, weil das Dezimalzeichen ihrer Zahlen nicht eindeutig ist "
                   "(wie bei 1.234)";
        case ColumnKind::UndecidedDates:
            return "bleibt Text, weil die Reihenfolge von Tag und Monat nicht eindeutig ist";
        case ColumnKind::Text:
            break;
    }
    return {};
}

std::string column_letters(size_t column) {
    std::string letters = cell_reference(0, column);
    letters.pop_back();
    return letters;
}

}  // namespace

void ColumnFactsGatherer::take_row(size_t, std::span<const std::string_view> cells) {
    if (cells.size() > facts_.size())
        facts_.resize(std::min(cells.size(), xlsx::MAX_COLUMNS));
    const size_t columns = std::min(cells.size(), facts_.size());
    for (size_t column = 0; column < columns; ++column)
        facts_[column].note(cells[column]);
}

ColumnRules ColumnFactsGatherer::rules() const {
    ColumnRules rules;
    rules.reserve(facts_.size());
    for (const xlsx::ColumnFacts& facts : facts_)
        rules.push_back(facts.decide());
    return rules;
}

ColumnRules decide_columns(const csv::Table& table, size_t first_row, size_t end_row) {
    ColumnFactsGatherer gatherer;
    std::vector<std::string_view> values;
    for (size_t row = first_row; row < end_row; ++row) {
        table.row_values(row, values);
        gatherer.take_row(row, values);
    }
    return gatherer.rules();
}

void log_column_rules(const ColumnRules& rules, const csv::Table& names,
                      const std::string& source) {
    for (size_t column = 0; column < rules.size(); ++column) {
        const std::string description = rule_description(rules[column]);
        if (description.empty())
            continue;
        const std::string_view name =
            column < names.column_count() ? names.column_name(column) : std::string_view();
        config::log_info(fmt::format("Spalte {} \"{}\" {}: {}", column_letters(column), name,
                                     description, source));
    }
}

TableTyping type_table(const csv::Table& table, bool detect, const std::string& source) {
    TableTyping typing;
    typing.detect = detect;
    if (detect) {
        typing.blocks.push_back({0, decide_columns(table, 0, table.row_count())});
        log_column_rules(typing.blocks.back().rules, table, source);
    }
    return typing;
}

TypedRowWriter::TypedRowWriter(xlsx::Workbook& book, xlsx::Worksheet& sheet, bool detect,
                               uint32_t header_row)
    : book_(book), sheet_(sheet), detect_(detect), header_row_(header_row) {}

void TypedRowWriter::use_rules(ColumnRules rules) {
    rules_ = std::move(rules);
}

const xlsx::ColumnRule& TypedRowWriter::rule(size_t column) const {
    if (!detect_)
        return AS_TEXT_RULE;
    return column < rules_.size() ? rules_[column] : TEXT_RULE;
}

uint32_t TypedRowWriter::style_for(uint32_t format) {
    // Neighbouring cells mostly share their look: the last one is kept at hand.
    if (format == last_format_ && last_style_ != 0)
        return last_style_;
    auto found = styles_.find(format);
    if (found == styles_.end())
        found = styles_.emplace(format, book_.number_format_style(xlsx::number_format_code(format)))
                    .first;
    last_format_ = format;
    last_style_ = found->second;
    return last_style_;
}

void TypedRowWriter::write_row(size_t row, std::span<const std::string_view> values) {
    const auto sheet_row = static_cast<uint32_t>(header_row_ + 1 + row);
    for (size_t column = 0; column < values.size(); ++column) {
        const std::string_view value = values[column];
        if (value.empty())
            continue;
        const auto sheet_column = static_cast<uint16_t>(column);
        if (xlsx::read_value(rule(column), value, cell_)) {
            const uint32_t style = style_for(cell_.format);
            if (cell_.kind == xlsx::CellValue::Kind::Date)
                sheet_.write_number(sheet_row, sheet_column, cell_.serial, style);
            else
                sheet_.write_number(sheet_row, sheet_column, cell_.number, style);
        } else {
            sheet_.write_string(sheet_row, sheet_column, value, xlsx::TextSource::ValidUtf8);
        }
    }
}

void TypedRowWriter::mark_text_columns(size_t first_row, size_t end_row, size_t columns) {
    end_row = std::min(end_row, xlsx::MAX_ROWS - 1 - header_row_);
    if (first_row >= end_row)
        return;
    columns = std::min(columns, xlsx::MAX_COLUMNS);
    size_t column = 0;
    while (column < columns) {
        if (!xlsx::is_held_as_text(rule(column))) {
            ++column;
            continue;
        }
        // Neighbouring columns kept as text share one range.
        size_t last = column;
        while (last + 1 < columns && xlsx::is_held_as_text(rule(last + 1)))
            ++last;
        sheet_.mark_text_as_meant(
            static_cast<uint32_t>(header_row_ + 1 + first_row), static_cast<uint16_t>(column),
            static_cast<uint32_t>(header_row_ + end_row), static_cast<uint16_t>(last));
        column = last + 1;
    }
}

}  // namespace converter
