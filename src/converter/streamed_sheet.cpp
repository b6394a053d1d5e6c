#include "converter/streamed_sheet.hpp"

#include <algorithm>
#include <exception>
#include <optional>
#include <span>
#include <string_view>

#include "config/paths.hpp"
#include "converter/csv_reading.hpp"
#include "converter/sheet_writing.hpp"
#include "converter/styling.hpp"
#include "converter/table_rename_log.hpp"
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
    SheetStreamer(const std::string& output_file, const std::string& sheet_name, bool clean_names,
                  Step& step)
        : output_file_(output_file),
          sheet_name_(sheet_name),
          clean_names_(clean_names),
          step_(step) {}

    void begin_read() override {
        worksheet_ = nullptr;
        writer_.reset();
        rows_ = 0;
        header_cells_ = 0;
        lengths_ = {};
    }

    void take_header(std::span<const std::string_view> cells) override {
        guarded([&] {
            open_sheet();
            header_cells_ = cells.size();
            const size_t columns = std::min<size_t>(cells.size(), xlsx::MAX_COLUMNS);
            for (size_t column = 0; column < columns; ++column) {
                const auto sheet_column = static_cast<uint16_t>(column);
                if (clean_names_) {
                    worksheet_->write_string(0, sheet_column, clean_header_name(cells[column]));
                } else {
                    worksheet_->write_string(0, sheet_column, cells[column]);
                }
            }
        });
    }

    void take_row(size_t row, std::span<const std::string_view> cells) override {
        ++rows_;
        if (row + 1 >= xlsx::MAX_ROWS)
            return;  // counted only: the table is refused once the read has ended
        if (row < WIDTH_SAMPLE_ROWS) {
            for (size_t column = 0; column < cells.size(); ++column)
                lengths_.note(column, cells[column]);
        }
        guarded([&] {
            write_row(*worksheet_, row,
                      cells.first(std::min<size_t>(cells.size(), xlsx::MAX_COLUMNS)));
        });
    }

    // The workbook with its sheet; created now for a file without any record.
    std::unique_ptr<xlsx::Workbook> release_workbook() {
        if (!writer_)
            open_sheet();
        worksheet_ = nullptr;
        return std::move(writer_);
    }

    size_t rows() const { return rows_; }
    size_t header_cells() const { return header_cells_; }
    const SampledLengths& lengths() const { return lengths_; }

  private:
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
        writer_ = std::make_unique<xlsx::Workbook>(config::path_from_utf8(output_file_));
        step_ = Step::WriteTable;
        worksheet_ = &writer_->add_worksheet(sheet_name_);
    }

    const std::string& output_file_;
    const std::string& sheet_name_;
    const bool clean_names_;
    Step& step_;
    std::unique_ptr<xlsx::Workbook> writer_;
    xlsx::Worksheet* worksheet_ = nullptr;
    size_t rows_ = 0;
    size_t header_cells_ = 0;
    SampledLengths lengths_;
};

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

// The whole-table road, for what the streamed sheet cannot give (see the header).
void write_again_whole(std::unique_ptr<xlsx::Workbook>& writer, const std::string& input_file,
                       const std::string& output_file, const std::string& sheet_name,
                       const CsvRead& read, const config::ConversionSettings& settings, Step& step,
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
    write_styled_sheet(*writer, sheet_name, table, settings, input_file, step, stop);
}

}  // namespace

void write_sheet_while_reading(std::unique_ptr<xlsx::Workbook>& writer,
                               const std::string& input_file, const std::string& output_file,
                               const std::string& sheet_name,
                               const config::ConversionSettings& settings, Step& step,
                               const std::stop_token& stop) {
    SheetStreamer streamer(output_file, sheet_name, settings.header_cleaning, step);
    step = Step::Read;
    CsvRead read = read_into(streamer, input_file, settings, stop);
    csv::Table& names = read.table;
    if (settings.header_cleaning)
        clean_headers(names);
    writer = streamer.release_workbook();
    step = Step::WriteTable;
    xlsx::Worksheet& worksheet = *writer->get_worksheet_by_name(sheet_name);
    if (!chosen_table_style(settings) && names.column_count() > streamer.header_cells()) {
        // That road checks the size and reports cut cells itself.
        write_again_whole(writer, input_file, output_file, sheet_name, read, settings, step, stop);
        return;
    }
    log_cut_cells(worksheet, 0, input_file);
    check_table_fits(streamer.rows(), names.column_count(), input_file);
    step = Step::Style;
    apply_style_plan(worksheet,
                     plan_excel_style(names, streamer.rows(), streamer.lengths(), settings));
    log_table_renames(worksheet, input_file);
}

}  // namespace converter
