#include "converter/planned_sheets.hpp"

#include <algorithm>
#include <exception>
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
    RowsIntoSeries(SheetSeries& series, size_t first_row, const std::vector<size_t>& columns,
                   size_t width, Step& step)
        : series_(series), first_row_(first_row), columns_(columns), width_(width), step_(step) {}

    void begin_read() override {}
    void take_header(std::span<const std::string_view>) override {}
    void take_row(size_t row, std::span<const std::string_view> cells) override {
        try {
            step_ = Step::WriteTable;
            if (columns_.empty()) {
                series_.write_row(first_row_ + row,
                                  cells.first(std::min<size_t>(cells.size(), xlsx::MAX_COLUMNS)));
            } else {
                mapped_.assign(width_, std::string_view());
                for (size_t column = 0; column < cells.size() && column < columns_.size(); ++column)
                    mapped_[columns_[column]] = cells[column];
                series_.write_row(first_row_ + row, mapped_);
            }
        } catch (...) {
            throw SheetWriteFailed{std::current_exception()};
        }
        step_ = Step::Read;
    }

  private:
    SheetSeries& series_;
    size_t first_row_;
    const std::vector<size_t>& columns_;
    size_t width_;
    Step& step_;
    std::vector<std::string_view> mapped_;
};

}  // namespace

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
                         size_t first_row, const std::vector<size_t>& columns,
                         const std::stop_token& stop, Step& step) {
    RowsIntoSeries rows(series, first_row, columns, series.columns(), step);
    const csv::ReadSpec spec{plan.read.delimiter, *csv::encoding_from_name(plan.read.encoding),
                             std::nullopt, stop, &rows};
    step = Step::Read;
    try {
        csv::read_csv(input, spec);
    } catch (const SheetWriteFailed& failed) {
        std::rethrow_exception(failed.failure);
    }
}

}  // namespace converter
