#!/usr/bin/env python3
"""Draws the first sheet of a workbook as a spreadsheet program shows it, as a PNG file.

    render-workbook.py WORKBOOK.xlsx PICTURE.png

The workbook is read back with openpyxl, independently of the program that wrote it: the cells
with their number formats applied, text that wraps on its lines in a row as high as Excel makes
it when it opens the file (every row without a height of its own fits its lines), the column
widths, the frozen rows, and the Excel table with its header, filter buttons and the fills and
rules of its built-in style. Only the table styles
whose paint is known below are drawn; any other is refused rather than drawn wrong.
"""
import datetime
import re
import sys

import openpyxl
from openpyxl.utils import get_column_letter, range_boundaries
from PIL import Image, ImageDraw, ImageFont

# At 11 pixels DejaVu Sans has the digit width of Excel's default font (7 pixels at 96 DPI), so
# numbers fit their columns as they do in Excel.
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
ROW_HEIGHT = 22
LINE_HEIGHT = 15  # each further line of a wrapping cell; cells stand at the bottom of their row
HEADER_HEIGHT = 22
ROW_NUMBER_WIDTH = 40
TAB_HEIGHT = 26
GRID = "#D4D4D4"
CHROME = "#F3F3F3"
CHROME_TEXT = "#444444"

# Excel's paint of its built-in table styles in the theme the program writes (accents of the
# Office 2007-2010 theme): header fill and text, the fill of every other body row, the rules.
TABLE_STYLES = {
    "TableStyleMedium2": {"header": "#4F81BD", "header_text": "#FFFFFF", "stripe": "#DCE6F1",
                          "rule": "#95B3D7"},
}


def column_pixels(width):
    # Excel's own rounding of a width in characters of the default font to pixels.
    return int(width * 7 + 5) if width else 64


def shown_number(value, number_format):
    """The text Excel shows for a number in one of the formats the program writes."""
    section = number_format.split(";")[0]
    literal = re.sub(r'"([^"]*)"', r"\1", section).replace("\\", "")
    if literal == "General":
        text = f"{value:.10g}"
        return text
    if "%" in literal:
        value *= 100
    pattern = re.search(r"[#0,]*0(\.0+)?", literal)
    if not pattern:
        return f"{value:.10g}"
    decimals = len(pattern.group(1)) - 1 if pattern.group(1) else 0
    grouped = "," in pattern.group(0)
    digits = f"{abs(value):,.{decimals}f}" if grouped else f"{abs(value):.{decimals}f}"
    text = literal[: pattern.start()] + digits + literal[pattern.end():]
    return "-" + text if value < 0 else text


def shown_date(value, number_format):
    literal = number_format.replace("\\", "")
    replacements = [("yyyy", "%Y"), ("yy", "%y"), ("dd", "%d"), ("hh", "%H"), ("ss", "%S")]
    for token, directive in replacements:
        literal = literal.replace(token, directive)
    # "mm" is minutes after hours and months elsewhere, as in Excel.
    literal = re.sub(r"(%H:)mm", r"\1%M", literal).replace("mm", "%m")
    return value.strftime(literal)


def shown(cell):
    value = cell.value
    if value is None:
        return "", False
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
        return shown_date(value, cell.number_format), True
    if isinstance(value, bool):
        return ("TRUE" if value else "FALSE"), True
    if isinstance(value, (int, float)):
        return shown_number(value, cell.number_format), True
    text = str(value).replace("\r\n", "\n").replace("_x000D_\n", "\n")
    if cell.alignment.wrap_text:
        return text, False
    # Without wrapping Excel shows a line break as nothing: the lines run on.
    return text.replace("\n", ""), False


def lines_of(cell):
    if cell.value is None or not cell.alignment.wrap_text:
        return 1
    return shown(cell)[0].count("\n") + 1


def main():
    workbook_path, picture_path = sys.argv[1], sys.argv[2]
    sheet = openpyxl.load_workbook(workbook_path).worksheets[0]
    tables = list(sheet.tables.values())
    last_column = sheet.max_column + 1
    last_row = sheet.max_row + 2
    # One <col> element may give the width of a range of columns.
    column_widths = {}
    for dimension in sheet.column_dimensions.values():
        for column in range(dimension.min or 0, (dimension.max or 0) + 1):
            column_widths[column] = dimension.width
    widths = [column_pixels(column_widths.get(c)) for c in range(1, last_column + 1)]
    lefts = [ROW_NUMBER_WIDTH]
    for width in widths:
        lefts.append(lefts[-1] + width)
    picture_width = lefts[-1] + 1
    tops = [HEADER_HEIGHT, HEADER_HEIGHT]  # tops[row] for rows from 1, and the one below the last
    for row in range(1, last_row + 1):
        lines = max([lines_of(cell) for cell in sheet[row]] if row <= sheet.max_row else [1])
        tops.append(tops[-1] + ROW_HEIGHT + (lines - 1) * LINE_HEIGHT)
    picture_height = tops[last_row + 1] + TAB_HEIGHT + 1

    font = ImageFont.truetype(FONT, 11)
    bold = ImageFont.truetype(BOLD_FONT, 11)
    picture = Image.new("RGB", (picture_width, picture_height), "#FFFFFF")
    draw = ImageDraw.Draw(picture)

    def top(row):
        return tops[row]

    def box(column, row):
        return lefts[column - 1], top(row), lefts[column], top(row + 1)

    # Paint in the order a spreadsheet program does: fills, grid, rules, text, chrome.
    table_paint = []
    for table in tables:
        style = TABLE_STYLES.get(table.tableStyleInfo.name)
        if style is None:
            sys.exit(f"render-workbook: no paint known for {table.tableStyleInfo.name}")
        first_column, first_row, end_column, end_row = range_boundaries(table.ref)
        table_paint.append((table, style, first_column, first_row, end_column, end_row))
        for row in range(first_row, end_row + 1):
            body_index = row - first_row - 1
            fill = style["header"] if row == first_row else (
                style["stripe"] if table.tableStyleInfo.showRowStripes and body_index % 2 == 0
                else None)
            if fill:
                x0, y0, _, _ = box(first_column, row)
                _, _, x1, y1 = box(end_column, row)
                draw.rectangle([x0, y0, x1, y1], fill=fill)

    for column in range(1, last_column + 1):
        draw.line([lefts[column], HEADER_HEIGHT, lefts[column], top(last_row + 1)], fill=GRID)
    for row in range(1, last_row + 2):
        draw.line([ROW_NUMBER_WIDTH, top(row), picture_width, top(row)], fill=GRID)

    for table, style, first_column, first_row, end_column, end_row in table_paint:
        x0, x1 = lefts[first_column - 1], lefts[end_column]
        for row in range(first_row + 1, end_row + 2):
            draw.line([x0, top(row), x1, top(row)], fill=style["rule"])
        draw.line([x0, top(first_row), x0, top(end_row + 1)], fill=style["rule"])
        draw.line([x1, top(first_row), x1, top(end_row + 1)], fill=style["rule"])

    header_cells = {}
    for table, style, first_column, first_row, end_column, _ in table_paint:
        for column in range(first_column, end_column + 1):
            header_cells[(column, first_row)] = (style, table.autoFilter is not None)

    for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row):
        for cell in row:
            text, is_number = shown(cell)
            x0, y0, x1, y1 = box(cell.column, cell.row)
            lines = text.split("\n")
            first_line_top = y1 - ROW_HEIGHT + 4 - (len(lines) - 1) * LINE_HEIGHT
            header = header_cells.get((cell.column, cell.row))
            colour = header[0]["header_text"] if header else "#000000"
            face = bold if header or (cell.font and cell.font.b) else font
            right = x1 - 4 - (18 if header and header[1] else 0)
            available = right - (x0 + 4)
            if is_number and draw.textlength(text, font=face) > available:
                # As Excel does: a number too wide for its cell is shown as a row of #.
                text = "#" * int(available // draw.textlength("#", font=face))
            for index, line in enumerate(lines):
                while line and draw.textlength(line, font=face) > available:
                    line = line[:-1]
                if is_number:
                    x = right - draw.textlength(line, font=face)
                else:
                    x = x0 + 4
                draw.text((x, first_line_top + index * LINE_HEIGHT), line, fill=colour, font=face)
            if header and header[1]:
                # The filter button: a small raised box with a down arrow.
                bx0, by0 = x1 - 19, y1 - ROW_HEIGHT + 3
                draw.rectangle([bx0, by0, bx0 + 15, by0 + 15], fill="#FFFFFF", outline="#A0A0A0")
                draw.polygon([(bx0 + 4, by0 + 6), (bx0 + 11, by0 + 6), (bx0 + 7.5, by0 + 10)],
                             fill="#404040")

    # Column letters, row numbers and the sheet's tab.
    draw.rectangle([0, 0, picture_width, HEADER_HEIGHT - 1], fill=CHROME)
    draw.rectangle([0, 0, ROW_NUMBER_WIDTH - 1, top(last_row + 1)], fill=CHROME)
    for column in range(1, last_column + 1):
        letter = get_column_letter(column)
        middle = (lefts[column - 1] + lefts[column]) / 2
        draw.text((middle - draw.textlength(letter, font=font) / 2, 4), letter, fill=CHROME_TEXT,
                  font=font)
        draw.line([lefts[column], 0, lefts[column], HEADER_HEIGHT], fill=GRID)
    for row in range(1, last_row + 1):
        number = str(row)
        middle = (top(row) + top(row + 1)) / 2
        draw.text((ROW_NUMBER_WIDTH - 6 - draw.textlength(number, font=font), middle - 7),
                  number, fill=CHROME_TEXT, font=font)
        draw.line([0, top(row + 1), ROW_NUMBER_WIDTH, top(row + 1)], fill=GRID)
    draw.line([0, HEADER_HEIGHT - 1, picture_width, HEADER_HEIGHT - 1], fill="#B0B0B0")
    draw.line([ROW_NUMBER_WIDTH - 1, 0, ROW_NUMBER_WIDTH - 1, top(last_row + 1)], fill="#B0B0B0")
    if sheet.freeze_panes:
        frozen_rows = sheet[sheet.freeze_panes].row - 1
        if frozen_rows:
            draw.line([0, top(frozen_rows + 1), picture_width, top(frozen_rows + 1)],
                      fill="#808080", width=1)
    tab_top = top(last_row + 1)
    draw.rectangle([0, tab_top, picture_width, picture_height], fill=CHROME)
    name = sheet.title
    tab_width = draw.textlength(name, font=bold) + 24
    draw.rectangle([ROW_NUMBER_WIDTH, tab_top, ROW_NUMBER_WIDTH + tab_width, tab_top + TAB_HEIGHT - 4],
                   fill="#FFFFFF", outline="#B0B0B0")
    draw.text((ROW_NUMBER_WIDTH + 12, tab_top + 4), name, fill="#217346", font=bold)
    picture.save(picture_path)


if __name__ == "__main__":
    main()
