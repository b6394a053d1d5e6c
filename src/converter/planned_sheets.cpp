#include "converter/planned_sheets.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "converter/sheet_writing.hpp"
#include "converter/table_rename_log.hpp"
#include "csv/reader.hpp"
#include "csv/row_consumer.hpp"
#include "xlsx/cell_rules.hpp"

namespace converter {

namespace {

// Keeps per column what the sheet needs decided first, and nothing of the rows.
class PlanGatherer final : public csv::RowConsumer {
  public:
    PlanGatherer(bool detect, size_t sample_rows) : detect_(detect), sample_rows_(sample_rows) {}

    void begin_read() override {
        facts_.begin_read();
        preamble_.clear();
        rows_ = 0;
        lengths_ = {};
    }
    void take_delimiter(char delimiter) override { facts_.take_delimiter(delimiter); }
    void take_preamble(const std::vector<std::vector<std::string>>& lines) override {
        preamble_ = lines;
    }
    void take_header(std::span<const std::string_view>) override {}
    void take_row(size_t row, std::span<const std::string_view> cells) override {
        ++rows_;
        if (row < sample_rows_) {
            for (size_t column = 0; column < cells.size(); ++column)
                lengths_.note(column, cells[column]);
        }
        if (detect_)
            facts_.take_row(row, cells);
    }

    void fill(FilePlan& plan) const {
        plan.preamble = preamble_;
        plan.rows = rows_;
        plan.lengths = lengths_;
        if (detect_)
            plan.rules = facts_.rules();
    }

  private:
    bool detect_;
    size_t sample_rows_;
    ColumnFactsGatherer facts_;
    std::vector<std::vector<std::string>> preamble_;
    size_t rows_ = 0;
    SampledLengths lengths_;
};

// What the writer threw while the reader was running; no std::exception, so nothing on the way
// takes it for a failure of the read.
struct SheetWriteFailed {
    std::exception_ptr failure;
};

class RowsIntoSeries final : public csv::RowConsumer {
  public:
    RowsIntoSeries(SheetSeries& series, Step& step) : series_(series), step_(step) {}

    void begin_read() override {}
    void take_header(std::span<const std::string_view>) override {}
    void take_row(size_t row, std::span<const std::string_view> cells) override {
        try {
            step_ = Step::WriteTable;
            series_.write_row(row, cells.first(std::min<size_t>(cells.size(), xlsx::MAX_COLUMNS)));
        } catch (...) {
            throw SheetWriteFailed{std::current_exception()};
        }
        step_ = Step::Read;
    }

  private:
    SheetSeries& series_;
    Step& step_;
};

// Gathers for each table of a file of several what PlanGatherer gathers for the whole file.
class PartsGatherer final : public csv::RowConsumer {
  public:
    PartsGatherer(const FilePlan& plan, bool detect) : plan_(plan), detect_(detect) {}

    void begin_read() override {
        parts_.assign(1, PlannedPart{plan_.names, {}, 0, 0, {}});
        facts_.assign(1, ColumnFactsGatherer());
        facts_.back().begin_read();
        facts_.back().take_delimiter(delimiter_);
        next_ = 0;
    }
    void take_delimiter(char delimiter) override {
        delimiter_ = delimiter;
        facts_.back().take_delimiter(delimiter);
    }
    // The first table is as wide as its own header: the whole file's names may hold a later,
    // wider table's columns.
    void take_header(std::span<const std::string_view> cells) override {
        if (cells.size() < parts_.front().names.size())
            parts_.front().names.resize(cells.size());
    }
    void take_row(size_t row, std::span<const std::string_view> cells) override {
        const std::vector<csv::TableStart>& starts = plan_.read.report.later_tables;
        if (next_ < starts.size() && row >= starts[next_].header_row) {
            ++next_;
            parts_.back().end_row = row;
            PlannedPart& part = parts_.emplace_back();
            part.first_row = row + 1;
            part.names.assign(cells.begin(), cells.end());
            ColumnFactsGatherer& facts = facts_.emplace_back();
            facts.begin_read();
            facts.take_delimiter(delimiter_);
            return;
        }
        PlannedPart& part = parts_.back();
        // A value past the header's last column widens the table, named as the whole file's
        // read named that column.
        for (size_t column = part.names.size(); column < cells.size(); ++column) {
            if (cells[column].empty())
                continue;
            while (part.names.size() <= column) {
                const size_t at = part.names.size();
                part.names.push_back(at < plan_.names.size() ? plan_.names[at]
                                                             : "Column" + std::to_string(at + 1));
            }
        }
        const size_t in_part = row - part.first_row;
        if (in_part < WIDTH_SAMPLE_ROWS) {
            for (size_t column = 0; column < cells.size(); ++column)
                part.lengths.note(column, cells[column]);
        }
        if (detect_)
            facts_.back().take_row(in_part, cells);
    }

    std::vector<PlannedPart> take(bool header_cleaning) {
        parts_.back().end_row = SIZE_MAX;
        for (size_t index = 0; index < parts_.size(); ++index) {
            if (detect_)
                parts_[index].rules = facts_[index].rules();
            if (index > 0 && header_cleaning) {
                csv::Table names = csv::make_table(parts_[index].names, {});
                clean_headers(names);
                for (size_t column = 0; column < names.column_count(); ++column)
                    parts_[index].names[column] = std::string(names.column_name(column));
            }
        }
        return std::move(parts_);
    }

  private:
    const FilePlan& plan_;
    bool detect_;
    char delimiter_ = 0;
    std::vector<PlannedPart> parts_;
    std::vector<ColumnFactsGatherer> facts_;
    size_t next_ = 0;
};

class PartsIntoSeries final : public csv::RowConsumer {
  public:
    PartsIntoSeries(SheetSeries& series, const std::vector<PartRoute>& routes, Step& step)
        : series_(series), routes_(routes), step_(step) {}

    void begin_read() override {}
    void take_header(std::span<const std::string_view>) override {}
    void take_row(size_t row, std::span<const std::string_view> cells) override {
        while (route_ < routes_.size() && row >= routes_[route_].part->end_row) {
            ++route_;
            started_ = false;
        }
        if (route_ == routes_.size() || row < routes_[route_].part->first_row)
            return;  // a later table's header line
        const PartRoute& route = routes_[route_];
        try {
            step_ = Step::WriteTable;
            if (!started_) {
                series_.use_rules(*route.rules);
                started_ = true;
            }
            const std::vector<size_t>& columns = *route.columns;
            mapped_.assign(series_.columns(), std::string_view());
            for (size_t column = 0; column < cells.size() && column < columns.size(); ++column)
                mapped_[columns[column]] = cells[column];
            series_.write_row(series_.rows(), mapped_);
        } catch (...) {
            throw SheetWriteFailed{std::current_exception()};
        }
        step_ = Step::Read;
    }

  private:
    SheetSeries& series_;
    const std::vector<PartRoute>& routes_;
    Step& step_;
    size_t route_ = 0;
    bool started_ = false;
    std::vector<std::string_view> mapped_;
};

void read_planned_again(const std::string& input, const FilePlan& plan, csv::RowConsumer& rows,
                        const std::stop_token& stop) {
    const csv::ReadSpec spec{plan.read.delimiter, *csv::encoding_from_name(plan.read.encoding),
                             std::nullopt, stop, &rows};
    try {
        csv::read_csv(input, spec);
    } catch (const SheetWriteFailed& failed) {
        std::rethrow_exception(failed.failure);
    }
}

}  // namespace

std::vector<PlannedPart> plan_parts(const std::string& input, const FilePlan& plan,
                                    const config::ConversionSettings& settings,
                                    const std::stop_token& stop) {
    if (plan.read.report.later_tables.empty())
        return {PlannedPart{plan.names, plan.rules, 0, SIZE_MAX, plan.lengths}};
    PartsGatherer gatherer(plan, settings.detect_values);
    read_planned_again(input, plan, gatherer, stop);
    return gatherer.take(settings.header_cleaning);
}

void stream_planned_parts(const std::string& input, const FilePlan& plan, SheetSeries& series,
                          const std::vector<PartRoute>& routes, const std::stop_token& stop,
                          Step& step) {
    PartsIntoSeries rows(series, routes, step);
    step = Step::Read;
    read_planned_again(input, plan, rows, stop);
}

FilePlan plan_file(const std::string& input, const config::ConversionSettings& settings,
                   const std::stop_token& stop, size_t sample_rows) {
    PlanGatherer gatherer(settings.detect_values, sample_rows);
    ReadOptions options;
    options.stop = stop;
    options.consumer = &gatherer;
    FilePlan plan;
    plan.read = read_csv_detailed(input, settings, options);
    if (settings.header_cleaning)
        clean_headers(plan.read.table);
    for (size_t column = 0; column < plan.read.table.column_count(); ++column)
        plan.names.emplace_back(plan.read.table.column_name(column));
    gatherer.fill(plan);
    return plan;
}

SheetSeries::SheetSeries(xlsx::Workbook& book, SheetNaming naming, std::vector<std::string> names,
                         std::vector<std::vector<std::string>> preamble, bool detect,
                         const std::string& source)
    : book_(book),
      naming_(std::move(naming)),
      header_(std::move(names)),
      detect_(detect),
      source_(source),
      first_header_row_(header_row_below(preamble.size())) {
    check_table_fits(header_.size(), source_);
    add_sheet(preamble);
}

SheetSeries::~SheetSeries() = default;

void SheetSeries::add_sheet(const std::vector<std::vector<std::string>>& lines_above) {
    if (row_writer_) {
        end_block();
        shared_formats_ = shared_formats_ || row_writer_->shared_formats();
    }
    sheet_names_.push_back(naming_(sheet_names_.size() + 1));
    worksheet_ = &book_.add_worksheet(sheet_names_.back());
    if (!lines_above.empty()) {
        worksheet_->write_rows_above(lines_above);
        log_cut_cells(*worksheet_, 0, source_);
        cuts_above_ = worksheet_->truncated_cells().size();
    }
    const uint32_t header_row = sheet_names_.size() == 1 ? first_header_row_ : 0;
    for (size_t column = 0; column < header_.size(); ++column)
        worksheet_->write_string(header_row, static_cast<uint16_t>(column), header_[column]);
    row_writer_ = std::make_unique<TypedRowWriter>(book_, *worksheet_, detect_, header_row);
    row_writer_->use_rules(rules_);
    block_start_ = 0;
    sheet_rows_ = 0;
}

void SheetSeries::end_block() {
    row_writer_->mark_text_columns(block_start_, sheet_rows_, header_.size());
}

void SheetSeries::use_rules(const ColumnRules& rules) {
    end_block();
    rules_ = rules;
    row_writer_->use_rules(rules_);
    block_start_ = sheet_rows_;
}

void SheetSeries::write_row(size_t row, std::span<const std::string_view> cells) {
    const SheetSlot slot = sheet_slot(row, first_header_row_);
    if (slot.sheet + 1 > sheet_names_.size())
        add_sheet();
    row_writer_->write_row(slot.row, cells);
    sheet_rows_ = slot.row + 1;
    rows_ = std::max(rows_, row + 1);
}

std::vector<std::string> SheetSeries::finish(const SampledLengths& lengths,
                                             const config::ConversionSettings& settings) {
    end_block();
    shared_formats_ = shared_formats_ || row_writer_->shared_formats();
    row_writer_.reset();
    for (size_t index = 0; index < sheet_names_.size(); ++index) {
        log_cut_cells(*book_.get_worksheet_by_name(sheet_names_[index]),
                      index == 0 ? cuts_above_ : 0, source_);
    }
    style_written_sheets(book_, sheet_names_, csv::make_table(header_, {}), rows_,
                         first_header_row_, lengths, settings, source_, shared_formats_);
    return sheet_names_;
}

void style_written_sheets(xlsx::Workbook& book, const std::vector<std::string>& sheets,
                          const csv::Table& names, size_t rows, uint32_t first_header_row,
                          const SampledLengths& lengths, const config::ConversionSettings& settings,
                          const std::string& source, bool shared_formats) {
    for (size_t index = 0; index < sheets.size(); ++index) {
        xlsx::Worksheet& worksheet = *book.get_worksheet_by_name(sheets[index]);
        const size_t sheet_rows = rows_on_sheet(index, rows, first_header_row);
        apply_style_plan(worksheet, plan_excel_style(names, sheet_rows, lengths, settings),
                         index == 0 ? first_header_row : 0);
        // The same header on every sheet: its renames are told once.
        if (index == 0)
            log_table_renames(worksheet, source);
    }
    if (shared_formats)
        log_shared_formats(source);
    log_table_spread(rows, sheets, source, first_header_row);
}

void stream_planned_rows(const std::string& input, const FilePlan& plan, SheetSeries& series,
                         const std::stop_token& stop, Step& step) {
    RowsIntoSeries rows(series, step);
    step = Step::Read;
    read_planned_again(input, plan, rows, stop);
}

}  // namespace converter
