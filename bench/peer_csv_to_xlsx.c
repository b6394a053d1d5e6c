/* The conversion peer: does what `orvanta --no-open FILE.csv` does, on Debian's libxlsxwriter, so
 * the conversion benchmark can put a ratio beside our figures. It reads a UTF-8 CSV file (BOM
 * skipped; RFC 4180 quotes with doubled quotes, delimiters and line breaks inside quotes; LF, CR LF
 * and lone CR end records; wholly empty lines skipped; short records padded, long ones widen the
 * table with "ColumnN" names), writes the header and the rows into the sheet "Daten-Export" with
 * number cells for plain decimal numbers and text otherwise, and adds a TableStyleMedium2 table
 * over the range, column widths (longest text over the header and the first 3000 rows, plus 4, at
 * most 60) and a frozen header row. libxlsxwriter refuses tables in its constant-memory mode, so
 * it runs in normal mode and holds every cell until the workbook is closed.
 *
 * usage: peer_csv_to_xlsx INPUT.csv OUTPUT.xlsx [DELIMITER]   (DELIMITER defaults to ';') */
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <xlsxwriter.h>

#define WIDTH_SAMPLE_ROWS 3000
#define WIDTH_MARGIN 4
#define MAX_WIDTH 60
#define MAX_COLUMNS 16384
#define SHEET_NAME "Daten-Export"

/* A growable byte buffer; every field of one record lies in it, NUL-terminated one after another.
 */
typedef struct {
    char* data;
    size_t size;
    size_t capacity;
} buffer;

static void buffer_reserve(buffer* b, size_t extra) {
    if (b->size + extra <= b->capacity)
        return;
    size_t capacity = b->capacity ? b->capacity : 4096;
    while (capacity < b->size + extra)
        capacity *= 2;
    b->data = realloc(b->data, capacity);
    if (!b->data) {
        fprintf(stderr, "out of memory\n");
        exit(1);
    }
    b->capacity = capacity;
}

static void buffer_push(buffer* b, char c) {
    buffer_reserve(b, 1);
    b->data[b->size++] = c;
}

/* The same rule as the program's: optional '-', no leading zero before other digits, optional
 * fraction with at least one digit, optional exponent, at most 15 significant digits, magnitude
 * within about 1e307. */
static int is_exact_number(const char* text, size_t n) {
    size_t i = 0;
    if (i < n && text[i] == '-')
        ++i;
    size_t integer_start = i;
    while (i < n && text[i] >= '0' && text[i] <= '9')
        ++i;
    size_t integer_end = i;
    if (integer_end == integer_start)
        return 0;
    if (text[integer_start] == '0' && integer_end - integer_start > 1)
        return 0;
    size_t fraction_start = i, fraction_end = i;
    if (i < n && text[i] == '.') {
        fraction_start = ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i;
        fraction_end = i;
        if (fraction_end == fraction_start)
            return 0;
    }
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        int negative = 0;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        size_t exponent_start = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (i == exponent_start)
            return 0;
        if (negative)
            exponent = -exponent;
    }
    if (i != n)
        return 0;
    int significant = 0, seen_non_zero = 0;
    long leading_position = 0;
    for (size_t k = integer_start; k < integer_end; ++k) {
        if (!seen_non_zero && text[k] != '0') {
            seen_non_zero = 1;
            leading_position = (long)(integer_end - k) - 1;
        }
        if (seen_non_zero)
            ++significant;
    }
    for (size_t k = fraction_start; k < fraction_end; ++k) {
        if (!seen_non_zero && text[k] != '0') {
            seen_non_zero = 1;
            leading_position = -(long)(k - fraction_start) - 1;
        }
        if (seen_non_zero)
            ++significant;
    }
    if (significant > 15)
        return 0;
    if (seen_non_zero) {
        long magnitude = leading_position + exponent;
        if (magnitude > 307 || magnitude < -307)
            return 0;
    }
    return 1;
}

static size_t character_count(const char* text, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < n; ++i)
        count += ((unsigned char)text[i] & 0xC0) != 0x80;
    return count;
}

typedef struct {
    lxw_worksheet* sheet;
    const char* input;
    buffer fields; /* the current record's fields */
    size_t starts[MAX_COLUMNS + 1];
    size_t field_count;
    uint32_t data_rows; /* data rows written so far */
    size_t columns;     /* widest record seen */
    size_t header_columns;
    char** header;
    size_t longest[MAX_COLUMNS];
    int failed;
} converter;

static void end_field(converter* c) {
    buffer_push(&c->fields, '\0');
    if (c->field_count >= MAX_COLUMNS) {
        fprintf(stderr, "%s: more than %d columns\n", c->input, MAX_COLUMNS);
        exit(1);
    }
    c->starts[++c->field_count] = c->fields.size;
}

static void end_record(converter* c) {
    size_t count = c->field_count;
    if (count > c->columns)
        c->columns = count;
    if (!c->header) {
        c->header = calloc(count, sizeof *c->header);
        c->header_columns = count;
        for (size_t i = 0; i < count; ++i) {
            c->header[i] = strdup(c->fields.data + c->starts[i]);
            c->longest[i] = character_count(c->header[i], strlen(c->header[i]));
            if (c->header[i][0] != '\0')
                worksheet_write_string(c->sheet, 0, (lxw_col_t)i, c->header[i], NULL);
        }
    } else {
        uint32_t row = ++c->data_rows;
        for (size_t i = 0; i < count; ++i) {
            const char* text = c->fields.data + c->starts[i];
            size_t n = c->starts[i + 1] - c->starts[i] - 1;
            if (row <= WIDTH_SAMPLE_ROWS) {
                size_t chars = character_count(text, n);
                if (chars > c->longest[i])
                    c->longest[i] = chars;
            }
            if (n == 0)
                continue;
            lxw_error error =
                is_exact_number(text, n)
                    ? worksheet_write_number(c->sheet, row, (lxw_col_t)i, strtod(text, NULL), NULL)
                    : worksheet_write_string(c->sheet, row, (lxw_col_t)i, text, NULL);
            if (error != LXW_NO_ERROR && !c->failed) {
                fprintf(stderr, "%s: row %u, column %zu: %s\n", c->input, row, i + 1,
                        lxw_strerror(error));
                c->failed = 1;
            }
        }
    }
    c->fields.size = 0;
    c->field_count = 0;
}

/* Streams the file through a small state machine; only the current record is held. */
static int read_csv(converter* c, char delimiter) {
    int fd = open(c->input, O_RDONLY);
    if (fd < 0) {
        fprintf(stderr, "%s: %s\n", c->input, strerror(errno));
        return 0;
    }
    enum { FIELD_START, UNQUOTED, QUOTED, QUOTE_IN_QUOTED, AFTER_CR } state = FIELD_START;
    static char chunk[1 << 20];
    int first_chunk = 1, in_record = 0;
    ssize_t got;
    c->starts[0] = 0;
    while ((got = read(fd, chunk, sizeof chunk)) > 0) {
        size_t i = 0;
        if (first_chunk && got >= 3 && memcmp(chunk, "\xEF\xBB\xBF", 3) == 0)
            i = 3;
        first_chunk = 0;
        for (; i < (size_t)got; ++i) {
            char ch = chunk[i];
            if (state == AFTER_CR) {
                state = FIELD_START;
                if (ch == '\n')
                    continue;
            }
            switch (state) {
                case QUOTED:
                    if (ch == '"')
                        state = QUOTE_IN_QUOTED;
                    else
                        buffer_push(&c->fields, ch);
                    continue;
                case QUOTE_IN_QUOTED:
                    if (ch == '"') {
                        buffer_push(&c->fields, '"');
                        state = QUOTED;
                        continue;
                    }
                    state = UNQUOTED; /* text after the closing quote is kept as it stands */
                    break;
                case FIELD_START:
                    if (ch == '"') {
                        state = QUOTED;
                        in_record = 1;
                        continue;
                    }
                    break;
                default:
                    break;
            }
            if (ch == delimiter) {
                end_field(c);
                state = FIELD_START;
                in_record = 1;
            } else if (ch == '\n' || ch == '\r') {
                if (in_record) { /* a wholly empty line is skipped */
                    end_field(c);
                    end_record(c);
                }
                state = ch == '\r' ? AFTER_CR : FIELD_START;
                in_record = 0;
            } else {
                buffer_push(&c->fields, ch);
                state = UNQUOTED;
                in_record = 1;
            }
        }
    }
    int read_failed = got < 0;
    if (read_failed)
        fprintf(stderr, "%s: %s\n", c->input, strerror(errno));
    close(fd);
    if (in_record) {
        end_field(c);
        end_record(c);
    }
    return !read_failed;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s INPUT.csv OUTPUT.xlsx [DELIMITER]\n", argv[0]);
        return 2;
    }
    char delimiter = argc > 3 ? argv[3][0] : ';';
    lxw_workbook* book = workbook_new(argv[2]);
    if (!book) {
        fprintf(stderr, "%s: cannot create the workbook\n", argv[2]);
        return 1;
    }
    static converter c;
    c.input = argv[1];
    c.sheet = workbook_add_worksheet(book, SHEET_NAME);
    if (!read_csv(&c, delimiter) || c.failed || !c.header) {
        if (!c.header)
            fprintf(stderr, "%s: no header\n", c.input);
        return 1;
    }

    lxw_table_column* columns = calloc(c.columns, sizeof *columns);
    lxw_table_column** column_list = calloc(c.columns + 1, sizeof *column_list);
    char generated[32];
    for (size_t i = 0; i < c.columns; ++i) {
        if (i < c.header_columns) {
            columns[i].header = c.header[i];
        } else {
            snprintf(generated, sizeof generated, "Column%zu", i + 1);
            columns[i].header = strdup(generated);
            worksheet_write_string(c.sheet, 0, (lxw_col_t)i, generated, NULL);
            if (strlen(generated) > c.longest[i])
                c.longest[i] = strlen(generated);
        }
        column_list[i] = &columns[i];
    }
    if (c.data_rows > 0) {
        lxw_table_options options;
        memset(&options, 0, sizeof options);
        options.style_type = LXW_TABLE_STYLE_TYPE_MEDIUM;
        options.style_type_number = 2;
        options.columns = column_list;
        worksheet_add_table(c.sheet, 0, 0, c.data_rows, (lxw_col_t)(c.columns - 1), &options);
        for (size_t i = 0; i < c.columns; ++i) {
            size_t width = c.longest[i] + WIDTH_MARGIN;
            worksheet_set_column(c.sheet, (lxw_col_t)i, (lxw_col_t)i,
                                 (double)(width < MAX_WIDTH ? width : MAX_WIDTH), NULL);
        }
        worksheet_freeze_panes(c.sheet, 1, 0);
    }
    lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        fprintf(stderr, "%s: %s\n", argv[2], lxw_strerror(error));
        return 1;
    }
    return 0;
}
