// The single view's live preview: a grid of cell labels holding the file's first rows, or the
// sample table, painted in the colours of the design in force.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>

#include <fmt/format.h>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "converter/csv_reading.hpp"
#include "converter/failure_trace.hpp"
#include "gui/dashboard.hpp"
#include "gui/drop_paths.hpp"
#include "gui/plain_text.hpp"
#include "gui/preview_colors.hpp"
#include "gui/single_view.hpp"

namespace gui {

namespace {

// These limits keep the grid small: with the header row it has at most 6 x 6 = 36 labels when a
// file is shown.
constexpr std::size_t PREVIEW_ROWS = 5;
constexpr std::size_t PREVIEW_COLUMNS = 6;

// The table is built on the first call and kept. The caller copies it into mock_data, so later
// changes there do not reach it.
const std::vector<std::vector<QString>>& sample_table() {
    static const std::vector<std::vector<QString>> sample = {
        {"Name", "Datum", "Betrag", "Status", "ID"},
        {"Jonas Feldberg", "2023-10-01", "1,250.00 €", "Bezahlt", "1001"},
        {"Marie Kessler", "2023-10-02", "840.50 €", "Offen", "1002"},
        {"Paul Hartmann", "2023-10-03", "2,100.00 €", "Bezahlt", "1003"},
        {"Sofie Brandt", "2023-10-04", "450.00 €", "Storniert", "1004"},
        {"Emil Krause", "2023-10-05", "3,400.20 €", "Bezahlt", "1005"},
    };
    return sample;
}

}  // namespace

// Appends to mock_data, which must be empty on entry. It reports failure by leaving mock_data
// empty, and the caller then shows the sample table.
void SingleView::read_preview_file(const std::string& file_path) {
    try {
        // The window's settings as shown, so that a delimiter or encoding the user just chose
        // applies even when it could not be saved.
        const config::Settings settings = app_.config_data;
        converter::ReadOptions options;
        // The row limit goes into the read itself, while the columns are cut from the table
        // afterwards.
        options.row_limit = PREVIEW_ROWS;
        const csv::Table table = converter::read_csv_robust(file_path, &settings, options)
                                     .first_columns(PREVIEW_COLUMNS);
        // A table without columns has nothing to show; returning here leaves mock_data empty, as a
        // failure does.
        if (table.column_count() == 0) {
            return;
        }
        std::vector<QString> header;
        for (std::size_t c = 0; c < table.column_count(); ++c) {
            header.push_back(qtext(table.column_name(c)));
        }
        // The header goes in first because _refresh_preview_grid treats row 0 as the header.
        mock_data.push_back(std::move(header));
        for (std::size_t r = 0; r < table.row_count(); ++r) {
            std::vector<QString> row;
            for (std::size_t c = 0; c < table.column_count(); ++c) {
                row.push_back(qtext(table.value(r, c)));
            }
            mock_data.push_back(std::move(row));
        }
    } catch (const std::exception&) {
        // A failure may come after some rows were added. Clearing them keeps half a table from
        // being shown, and the error goes to the log without a dialog.
        mock_data.clear();
        config::log_error(fmt::format("Vorschau-Fehler: {}",
                                      converter::failure_message(std::current_exception())));
    }
}

// Throws away the old labels and builds new ones from the file or the sample, keeping grid_labels
// parallel to mock_data. The default empty path asks for the sample.
void SingleView::_build_preview_grid(const std::string& file_path) {
    for (auto& row : grid_labels) {
        // Deleting a label also takes it out of the grid layout. The pointers left behind are
        // dropped by the clear below, before anything can use them.
        for (QLabel* cell : row) {
            delete cell;
        }
    }
    grid_labels.clear();
    mock_data.clear();

    // The cheap tests come first, so an empty path or another extension never reaches the disk.
    if (!file_path.empty() && has_csv_extension(file_path) &&
        !config::nothing_exists_at(config::path_from_utf8(file_path))) {
        read_preview_file(file_path);
    }
    // All the ways to have no data meet here: no path, another extension, no such file, a failed
    // read or a table without columns.
    if (mock_data.empty()) {
        mock_data = sample_table();
    }

    auto* cells = static_cast<QGridLayout*>(preview_grid_->layout());
    for (std::size_t r = 0; r < mock_data.size(); ++r) {
        std::vector<QLabel*> labels;
        for (std::size_t c = 0; c < mock_data[r].size(); ++c) {
            // Only the label gets the shortened text; mock_data keeps the full value.
            const QString text = cut_cell_text(mock_data[r][c]);
            auto* cell = new QLabel(preview_grid_);
            cell->setObjectName(QStringLiteral("preview_cell_%1_%2").arg(r).arg(c));
            // Cell text comes from the file, so something like <b> must appear as typed and not be
            // taken as markup.
            cell->setTextFormat(Qt::PlainText);
            cell->setText(text);
            cell->setAccessibleName(text);
            cell->setContentsMargins(20, 5, 20, 5);
            cell->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            cells->addWidget(cell, static_cast<int>(r), static_cast<int>(c));
            labels.push_back(cell);
        }
        grid_labels.push_back(std::move(labels));
    }
    _refresh_preview_grid();
}

// Repaints the existing labels without reading the file again, which is enough when only the
// design, the freeze setting or the appearance changes.
void SingleView::_refresh_preview_grid() {
    if (grid_labels.empty()) {
        return;
    }
    const auto& color_map = preview_color_map(record_in_force().colors);
    const bool frozen = app_.var_freeze.get();
    const QFont base = QApplication::font();
    for (std::size_t r = 0; r < grid_labels.size(); ++r) {
        const RowColors colors = preview_row_colors(color_map, static_cast<int>(r), app_.dark());
        // Each row starts from the base font again, so the header's bold and underline do not
        // carry over to the rows below. The underline shows that the freeze setting is on.
        QFont font = base;
        font.setBold(r == 0);
        font.setUnderline(r == 0 && frozen);
        for (QLabel* cell : grid_labels[r]) {
            QPalette palette = cell->palette();
            // Without a background the palette keeps its earlier window colour, but automatic
            // filling is switched off below, so that colour does not show.
            if (colors.background) {
                palette.setColor(QPalette::Window, *colors.background);
            }
            palette.setColor(QPalette::WindowText, colors.text);
            cell->setPalette(palette);
            cell->setAutoFillBackground(colors.background.has_value());
            cell->setFont(font);
        }
    }
}

}  // namespace gui
