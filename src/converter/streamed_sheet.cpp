#include "converter/streamed_sheet.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "config/paths.hpp"
#include "converter/background_facts.hpp"
#include "converter/csv_reading.hpp"
#include "converter/planned_sheets.hpp"
#include "converter/sheet_series.hpp"
#include "converter/sheet_writing.hpp"
#include "converter/styling.hpp"
#include "converter/table_rename_log.hpp"
#include "converter/value_typing.hpp"
#include "csv/reader.hpp"
#include "csv/row_consumer.hpp"
#include "xlsx/cell_rules.hpp"

namespace converter {

namespace {

// What the writer threw while the reader was running. It is no std::exception, so the encoding
// trials, which take their own kind of failure for a reason to try the next encoding, let it pass.
struct SheetWriteFailed {
    std::exception_ptr failure;
};

class SheetStreamer final : public csv::RowConsumer {
  public:
    SheetStreamer(const std::string& output_file, const xlsx::WorkbookOptions& workbook_options,
                  const SheetNaming& naming, bool clean_names, Step& step,
                  const TableTyping& typing)
        : output_file_(output_file),
          workbook_options_(workbook_options),
          naming_(naming),
          clean_names_(clean_names),
          step_(step),
          typing_(typing) {}

    void begin_read() override {
        worksheet_ = nullptr;
        row_writers_.clear();
        writer_.reset();
        sheet_names_.clear();
        header_.clear();
        preamble_.clear();
        first_header_row_ = 0;
        rows_ = 0;
        header_cells_ = 0;
        shared_formats_ = false;
        lengths_ = {};
        rules_ = typing_.blocks.empty() ? ColumnRules() : typing_.blocks.front().rules;
        background_facts_.reset();  // before the facts it may still be adding to
        facts_.begin_read();
        held_.clear();
        gathering_ = typing_.detect && typing_.blocks.empty();
        holding_ = gathering_;
    }

    void take_delimiter(char delimiter) override { facts_.take_delimiter(delimiter); }

    void take_preamble(const std::vector<std::vector<std::string>>& lines) override {
        preamble_ = lines;
        first_header_row_ = header_row_below(lines.size());
    }

    void take_header(std::span<const std::string_view> cells) override {
        guarded([&] {
            open_sheet();
            header_cells_ = cells.size();
            const size_t columns = std::min<size_t>(cells.size(), xlsx::MAX_COLUMNS);
            for (size_t column = 0; column < columns; ++column) {
                header_.push_back(clean_names_ ? clean_header_name(cells[column])
                                               : std::string(cells[column]));
            }
            write_header();
        });
    }

    void take_row(size_t row, std::span<const std::string_view> cells) override {
        ++rows_;
        if (row < WIDTH_SAMPLE_ROWS) {
            for (size_t column = 0; column < cells.size(); ++column)
                lengths_.note(column, cells[column]);
        }
        if (gathering_ && holding_)
            facts_.take_row(row, cells);
        else if (gathering_)
            background_facts().take_row(row, cells);
        if (holding_) {
            held_.hold(cells);
            if (held_.full())
                guarded([&] { decide_and_write_held(); });
            return;
        }
        guarded([&] { write_row(row, cells); });
    }

    // After the read: the rows still held are written by the rules of the whole file, which then
    // are certain to be those they were written by.
    void finish_rows() {
        if (holding_)
            decide_and_write_held();
        if (background_facts_)
            background_facts_->finish();
    }

    // The rules of every value of the file, and whether the rows were written by them: a value
    // past the held rows may have changed a column's decision.
    ColumnRules rules_of_the_file() const { return facts_.rules(); }
    bool rows_written_by(const ColumnRules& rules) const {
        return std::equal(rules.begin(), rules.end(), rules_.begin(), rules_.end(),
                          xlsx::reads_alike);
    }

    // The workbook with its sheets; created now for a file without any record.
    // `columns` is the table's final width.
    std::unique_ptr<xlsx::Workbook> release_workbook(size_t columns) {
        if (!writer_)
            open_sheet();
        for (size_t sheet = 0; sheet < row_writers_.size(); ++sheet) {
            row_writers_[sheet]->mark_text_columns(
                0, rows_on_sheet(sheet, rows_, first_header_row_), columns);
            shared_formats_ = shared_formats_ || row_writers_[sheet]->shared_formats();
        }
        row_writers_.clear();
        worksheet_ = nullptr;
        return std::move(writer_);
    }

    size_t rows() const { return rows_; }
    bool shared_formats() const { return shared_formats_; }
    size_t header_cells() const { return header_cells_; }
    const SampledLengths& lengths() const { return lengths_; }
    const std::vector<std::string>& sheet_names() const { return sheet_names_; }
    uint32_t first_header_row() const { return first_header_row_; }

  private:
    // The first rows of a file whose columns are not yet decided, kept until enough of them
    // decide the columns; from then on rows go straight into the sheet.
    class HeldRows {
      public:
        void hold(std::span<const std::string_view> cells) {
            for (const std::string_view cell : cells) {
                text_.append(cell);
                ends_.push_back(text_.size());
            }
            row_ends_.push_back(ends_.size());
        }
        bool full() const { return row_ends_.size() >= ROWS || text_.size() >= BYTES; }
        void clear() {
            text_.clear();
            ends_.clear();
            row_ends_.clear();
        }
        template <class Write>
        void replay(Write&& write) const {
            std::vector<std::string_view> cells;
            size_t cell = 0;
            for (size_t row = 0; row < row_ends_.size(); ++row) {
                cells.clear();
                for (; cell < row_ends_[row]; ++cell) {
                    const size_t begin = cell == 0 ? 0 : ends_[cell - 1];
                    cells.emplace_back(text_.data() + begin, ends_[cell] - begin);
                }
                write(row, std::span<const std::string_view>(cells));
            }
        }

      private:
        static constexpr size_t ROWS = 20000;
        static constexpr size_t BYTES = 8 << 20;
        std::string text_;
        std::vector<size_t> ends_;      // each cell's end in text_
        std::vector<size_t> row_ends_;  // each row's end in ends_
    };

    void decide_and_write_held() {
        rules_ = facts_.rules();
        for (auto& row_writer : row_writers_)
            row_writer->use_rules(rules_);
        holding_ = false;
        held_.replay(
            [&](size_t row, std::span<const std::string_view> cells) { write_row(row, cells); });
        held_.clear();
    }

    void write_row(size_t row, std::span<const std::string_view> cells) {
        const SheetSlot slot = sheet_slot(row, first_header_row_);
        if (slot.row == 0 && slot.sheet > 0)
            add_sheet();
        row_writers_.back()->write_row(
            slot.row, cells.first(std::min<size_t>(cells.size(), xlsx::MAX_COLUMNS)));
    }

    template <class Work>
    void guarded(Work&& work) {
        try {
            step_ = Step::WriteTable;
            work();
        } catch (...) {
            throw SheetWriteFailed{std::current_exception()};
        }
        step_ = Step::Read;
    }

    void open_sheet() {
        if (writer_)
            return;
        step_ = Step::CreateWriter;
        writer_ = std::make_unique<xlsx::Workbook>(config::path_from_utf8(output_file_),
                                                   workbook_options_);
        step_ = Step::WriteTable;
        add_sheet();
    }

    // Every sheet is written by the same column rules.
    void add_sheet() {
        sheet_names_.push_back(naming_(sheet_names_.size() + 1));
        worksheet_ = &writer_->add_worksheet(sheet_names_.back());
        if (sheet_names_.size() == 1 && !preamble_.empty())
            worksheet_->write_rows_above(preamble_);
        if (sheet_names_.size() > 1)
            write_header();
        row_writers_.push_back(
            std::make_unique<TypedRowWriter>(*writer_, *worksheet_, typing_.detect, header_row()));
        row_writers_.back()->use_rules(rules_);
    }

    uint32_t header_row() const { return sheet_names_.size() == 1 ? first_header_row_ : 0; }

    void write_header() {
        for (size_t column = 0; column < header_.size(); ++column)
            worksheet_->write_string(header_row(), static_cast<uint16_t>(column), header_[column]);
    }

    const std::string& output_file_;
    const xlsx::WorkbookOptions& workbook_options_;
    const SheetNaming& naming_;
    const bool clean_names_;
    Step& step_;
    const TableTyping& typing_;
    std::unique_ptr<xlsx::Workbook> writer_;
    xlsx::Worksheet* worksheet_ = nullptr;
    std::vector<std::string> sheet_names_;
    std::vector<std::string> header_;                 // as written, repeated on every further sheet
    std::vector<std::vector<std::string>> preamble_;  // above the first sheet's table
    uint32_t first_header_row_ = 0;
    std::vector<std::unique_ptr<TypedRowWriter>> row_writers_;  // one per sheet
    ColumnRules rules_;                                         // those the rows are written by
    // Without rules given, every row's values go into the facts, and the first rows wait in
    // held_ until they decide the rules.
    bool gathering_ = false;
    bool holding_ = false;
    ColumnFactsGatherer facts_;
    // The rows past the held ones add to facts_ on a thread of their own: the rows already go
    // into the sheet by the rules the held rows decided.
    std::optional<BackgroundFacts> background_facts_;
    BackgroundFacts& background_facts() {
        if (!background_facts_)
            background_facts_.emplace(facts_);
        return *background_facts_;
    }
    HeldRows held_;
    size_t rows_ = 0;
    size_t header_cells_ = 0;
    bool shared_formats_ = false;
    SampledLengths lengths_;
};

// A file this small makes a sheet of a few megabytes at most, which the slower deflate level
// that finds more handles in tens of milliseconds; bigger files keep the levels their time calls
// for (bench/deflate_levels shows both).
constexpr std::uintmax_t SMALL_INPUT_BYTES = 2 << 20;

xlsx::WorkbookOptions options_for_input(const std::string& input_file) {
    xlsx::WorkbookOptions options;
    std::error_code error;
    const std::uintmax_t bytes =
        std::filesystem::file_size(config::path_from_utf8(input_file), error);
    options.small_data = !error && bytes <= SMALL_INPUT_BYTES;
    return options;
}

CsvRead read_into(SheetStreamer& streamer, const std::string& input_file,
                  const config::ConversionSettings& settings, const std::stop_token& stop) {
    ReadOptions options;
    options.stop = stop;
    options.consumer = &streamer;
    try {
        return read_csv_detailed(input_file, settings, options);
    } catch (const SheetWriteFailed& failed) {
        std::rethrow_exception(failed.failure);
    }
}

// The second pass over a file whose encoding and delimiter the first one found.
CsvRead read_again_into(SheetStreamer& streamer, const std::string& input_file,
                        const CsvRead& first, const std::stop_token& stop) {
    const csv::ReadSpec spec{first.delimiter, *csv::encoding_from_name(first.encoding),
                             std::nullopt, stop, &streamer};
    CsvRead read{{}, first.encoding, first.delimiter, {}};
    try {
        read.table = csv::read_csv(input_file, spec, read.report);
    } catch (const SheetWriteFailed& failed) {
        std::rethrow_exception(failed.failure);
    }
    return read;
}

// The whole-table road, for what the streamed sheet cannot give (see the header).
size_t write_again_whole(std::unique_ptr<xlsx::Workbook>& writer, const std::string& input_file,
                         const std::string& output_file, const SheetNaming& naming,
                         const CsvRead& read, const TableTyping& typing,
                         const config::ConversionSettings& settings, Step& step,
                         const std::stop_token& stop) {
    writer.reset();
    step = Step::Read;
    const csv::ReadSpec spec{read.delimiter, *csv::encoding_from_name(read.encoding), std::nullopt,
                             stop};
    csv::Table table = csv::read_csv(input_file, spec);
    if (settings.header_cleaning)
        clean_headers(table);
    step = Step::CreateWriter;
    writer = std::make_unique<xlsx::Workbook>(config::path_from_utf8(output_file));
    return write_styled_sheet(*writer, naming, table, typing, settings, input_file, step, stop);
}

}  // namespace

size_t write_sheet_while_reading(std::unique_ptr<xlsx::Workbook>& writer,
                                 const std::string& input_file, const std::string& output_file,
                                 const std::string& sheet_name,
                                 const config::ConversionSettings& settings, Step& step,
                                 const std::stop_token& stop) {
    const SheetNaming naming = numbered_sheets(sheet_name);
    TableTyping typing;
    typing.detect = settings.detect_values;
    step = Step::Read;
    // One read decides the columns from every value while the rows go into the sheet, written by
    // what the first rows decided. Should a later value change a column's decision, the file is
    // read a second time and written by the rules of every value.
    const xlsx::WorkbookOptions workbook_options = options_for_input(input_file);
    std::optional<SheetStreamer> streamer;
    streamer.emplace(output_file, workbook_options, naming, settings.header_cleaning, step, typing);
    CsvRead read = read_into(*streamer, input_file, settings, stop);
    step = Step::WriteTable;
    streamer->finish_rows();
    if (typing.detect) {
        typing.blocks.push_back({0, streamer->rules_of_the_file()});
        if (!streamer->rows_written_by(typing.blocks.front().rules)) {
            streamer.emplace(output_file, workbook_options, naming, settings.header_cleaning, step,
                             typing);
            step = Step::Read;
            read = read_again_into(*streamer, input_file, read, stop);
        }
    }
    csv::Table& names = read.table;
    if (settings.header_cleaning)
        clean_headers(names);
    // Several tables are typed and written each by its own values, on the whole-table road.
    const bool several_tables = !names.later_tables().empty();
    if (typing.detect && !several_tables)
        log_column_rules(typing.blocks.front().rules, names, input_file);
    writer = streamer->release_workbook(names.column_count());
    step = Step::WriteTable;
    if (several_tables ||
        (!chosen_table_style(settings) && names.column_count() > streamer->header_cells())) {
        // That road checks the size and reports cut cells itself.
        return write_again_whole(writer, input_file, output_file, naming, read, typing, settings,
                                 step, stop);
    }
    const std::vector<std::string>& sheets = streamer->sheet_names();
    for (const std::string& name : sheets)
        log_cut_cells(*writer->get_worksheet_by_name(name), 0, input_file);
    check_table_fits(names.column_count(), input_file);
    step = Step::Style;
    style_written_sheets(*writer, sheets, names, streamer->rows(), streamer->first_header_row(),
                         streamer->lengths(), settings, input_file, streamer->shared_formats());
    return sheets.size();
}

}  // namespace converter
