#include "converter/value_typing.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "config/log.hpp"
#include "converter/sheet_writing.hpp"
#include "xlsx/cell_rules.hpp"

namespace converter {

namespace {

const xlsx::ColumnRule TEXT_RULE{};
const xlsx::ColumnRule AS_TEXT_RULE = [] {
    xlsx::ColumnRule rule;
    rule.kind = xlsx::ColumnKind::Codes;
    return rule;
}();

// A value named in the log, cut where it would make the line long.
std::string quoted_example(std::string_view value) {
    constexpr size_t MAX_BYTES = 40;
    if (value.size() <= MAX_BYTES)
        return fmt::format("\"{}\"", value);
    size_t end = MAX_BYTES;
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
        --end;  // not inside a character
    return fmt::format("\"{}\u2026\"", value.substr(0, end));
}

std::string number_description(const xlsx::ColumnRule& rule) {
    if (!rule.mark)
        return "als ganze Zahlen geschrieben";
    std::string text = rule.mark == xlsx::DecimalMark::Comma
                           ? "als Zahlen mit Dezimalkomma geschrieben"
                           : "als Zahlen mit Dezimalpunkt geschrieben";
    switch (rule.mark_source) {
        case xlsx::MarkSource::Delimiter:
            text += " (in einer durch Kommas getrennten Datei)";
            break;
        case xlsx::MarkSource::OtherColumns:
            text += " (wie in den übrigen Spalten der Datei)";
            break;
        case xlsx::MarkSource::Column:
            break;
    }
    if (rule.rounded)
        text += ", Werte mit mehr als 15 Stellen auf 15 Stellen gerundet";
    return text;
}

// What the log says a column became; empty for plain text columns.
std::string rule_description(const xlsx::ColumnRule& rule) {
    using xlsx::ColumnKind;
    const std::string blanks =
        rule.trimmed ? ", Leerzeichen und Tabulatoren um Werte entfernt" : "";
    switch (rule.kind) {
        case ColumnKind::Numbers:
            return number_description(rule) + blanks;
        case ColumnKind::Dates:
            if (!rule.order)
                return "als Datums- und Zeitwerte geschrieben" + blanks;
            return (rule.order == xlsx::DayOrder::DayFirst
                        ? "als Datumswerte geschrieben, Tag vor Monat"
                        : "als Datumswerte geschrieben, Monat vor Tag") +
                   blanks;
        case ColumnKind::Codes:
            return "bleibt Text, weil sie Codes mit führender Null oder mehr als 15 Ziffern "
                   "enthält";
        case ColumnKind::MixedMarks:
            return "bleibt Text, weil Dezimalkomma und Dezimalpunkt gemischt sind";
        case ColumnKind::AmbiguousNumbers:
            return "bleibt Text, weil das Dezimalzeichen ihrer Zahlen nicht eindeutig ist "
                   "(wie bei 1.234)";
        case ColumnKind::UndecidedDates:
            return "bleibt Text, weil die Reihenfolge von Tag und Monat nicht eindeutig ist";
        case ColumnKind::StrayInNumbers:
            return fmt::format(
                "bleibt Text, weil sich {} nicht wie ihre übrigen Zahlen lesen lässt",
                quoted_example(rule.example));
        case ColumnKind::StrayInDates:
            return fmt::format(
                "bleibt Text, weil sich {} nicht wie ihre übrigen Datumswerte lesen lässt",
                quoted_example(rule.example));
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
    return xlsx::decide_columns(facts_, delimiter_);
}

ColumnRules decide_columns(const csv::Table& table, size_t first_row, size_t end_row) {
    return decide_columns(table, first_row, end_row, table.delimiter());
}

ColumnRules decide_columns(const csv::Table& table, size_t first_row, size_t end_row,
                           char delimiter) {
    ColumnFactsGatherer gatherer;
    gatherer.take_delimiter(delimiter);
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

uint32_t TypedRowWriter::style_for(size_t column, uint32_t format) {
    if (looks_.size() <= column)
        looks_.resize(column + 1);
    ColumnLooks& looks = looks_[column];
    // Neighbouring cells of a column mostly share their look: the last one is kept at hand.
    if (format == looks.last_format) {
        ++looks.counts[looks.last_index].second;
        return looks.last_style;
    }
    size_t index = 0;
    while (index < looks.counts.size() && looks.counts[index].first != format)
        ++index;
    if (index == looks.counts.size())
        looks.counts.emplace_back(format, 0);
    ++looks.counts[index].second;
    looks.last_format = format;
    looks.last_index = index;
    looks.last_style = new_style(looks, format);
    return looks.last_style;
}

// The cell format of a look met anew in a column.
uint32_t TypedRowWriter::new_style(ColumnLooks& looks, uint32_t format) {
    if (const auto own = styles_.find(format); own != styles_.end())
        return own->second;
    for (const auto& [look, style] : looks.shared) {
        if (look == format)
            return style;
    }
    const std::string code = xlsx::number_format_code(format);
    std::optional<uint32_t> style = book_.existing_number_format_style(code);
    if (!style && book_.number_format_count() < MAX_NUMBER_FORMATS - SHARED_NUMBER_FORMATS)
        style = book_.number_format_style(code);
    if (style) {
        styles_.emplace(format, *style);
        return *style;
    }
    shared_formats_ = true;
    const uint32_t shared = shared_style(looks, format);
    looks.shared.emplace_back(format, shared);
    return shared;
}

// The style a look shares when the workbook has no room for its own: the column's most common
// look of its kind that has a format, with the value's decimals; failing that, the plain look.
uint32_t TypedRowWriter::shared_style(const ColumnLooks& looks, uint32_t format) {
    uint32_t common = 0;
    uint64_t most = 0;
    for (const auto& [look, count] : looks.counts) {
        if (look != format && xlsx::same_kind_of_look(look, format) && styles_.contains(look) &&
            count > most) {
            common = look;
            most = count;
        }
    }
    const uint32_t look = xlsx::shared_look(common, format);
    const std::string code = xlsx::number_format_code(look);
    if (const std::optional<uint32_t> style = book_.existing_number_format_style(code))
        return *style;
    if (book_.number_format_count() < MAX_NUMBER_FORMATS)
        return book_.number_format_style(code);
    // Even the kept formats are used up: the column's common look as it is.
    if (common != 0)
        return styles_.at(common);
    return 0;  // General
}

void TypedRowWriter::write_row(size_t row, std::span<const std::string_view> values) {
    const auto sheet_row = static_cast<uint32_t>(header_row_ + 1 + row);
    for (size_t column = 0; column < values.size(); ++column) {
        const std::string_view value = values[column];
        if (value.empty())
            continue;
        const auto sheet_column = static_cast<uint16_t>(column);
        if (detect_ && xlsx::read_value(rule(column), value, cell_)) {
            const uint32_t style = style_for(column, cell_.format);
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

void log_shared_formats(const std::string& source) {
    config::log_info(fmt::format(
        "Die Arbeitsmappe hat Platz für höchstens {} Zahlenformate; seltenere Schreibweisen "
        "zeigen das häufigste Format ihrer Spalte (mit ihren Nachkommastellen): {}",
        MAX_NUMBER_FORMATS, source));
}

}  // namespace converter
