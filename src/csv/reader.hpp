// Reading a whole CSV file into a Table with a given delimiter and encoding: the reader's entry
// point. Streams the file in chunks, decodes strictly, parses in place, and stops reading as soon
// as a row limit is met. Thread-safe: every call has its own file and buffers.
#pragma once

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "csv/byte_source.hpp"
#include "csv/encoding.hpp"
#include "csv/read_report.hpp"
#include "csv/row_consumer.hpp"
#include "csv/table.hpp"

namespace csv {

struct ReadSpec {
    char delimiter = ';';
    Encoding encoding = Encoding::Utf8;
    std::optional<size_t> row_limit;  // data rows below the header
    std::stop_token stop;             // checked once per chunk; a stop throws ReadStopped
    // When set, the records go to it as they are read (see RowConsumer) and the table returned
    // holds the header alone; what the consumer throws passes through the read unchanged.
    RowConsumer* consumer = nullptr;
};

// Throws ReadStopped when spec.stop asks for it, ReadError when the file cannot be opened or read,
// or a byte sequence does not decode. A file without any record (empty, only a byte-order mark,
// only empty lines) gives a table without columns. The reading rules are the parser's
// (csv/parser.hpp) and the table builder's (csv/table_builder.hpp); the ", " dialect is sniffed
// from the start of the text.
Table read_csv(const std::string& path, const ReadSpec& spec);
Table read_csv(ByteSource& source, const ReadSpec& spec);
// The same, and what the read decided and met on the way (filled on success).
Table read_csv(const std::string& path, const ReadSpec& spec, ReadReport& report);
Table read_csv(ByteSource& source, const ReadSpec& spec, ReadReport& report);

}  // namespace csv
