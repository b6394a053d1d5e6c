// A compact ZIP writer for already-deflated entries, with ZIP64 when sizes, offsets or the entry
// count need it.
//
// Every entry's CRC and sizes are known before its data is written, so each local header is
// complete and no data descriptors are used. ZIP64 fields are written only where a value reaches
// its threshold (the 32-bit or 16-bit limit unless a test lowers it), because some spreadsheet
// programs dislike ZIP64 records they do not need.
//
// Thread-safety: one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/deflate.hpp"
#include "xlsx/file_io.hpp"

namespace xlsx::detail {

class ZipWriter {
  public:
    struct EntrySizes {
        uint32_t crc = 0;
        uint64_t compressed_size = 0;
        uint64_t uncompressed_size = 0;
    };

    ZipWriter(File& out, uint64_t size_threshold, uint32_t entry_threshold);

    // Writes the local header; the caller then writes exactly `sizes.compressed_size` bytes of
    // deflate data to the file.
    void begin_entry(std::string_view name, const EntrySizes& sizes);
    // The local header of an entry, lengthened by `padding` bytes (0, or at least
    // MIN_PADDING_BYTES) in an extra field that readers skip.
    std::string local_header(std::string_view name, const EntrySizes& sizes,
                             std::size_t padding = 0) const;
    static constexpr std::size_t MIN_PADDING_BYTES = 4;
    // The most padding a local header takes for an entry of these sizes.
    std::size_t max_padding(const EntrySizes& sizes) const;
    // Lists an entry whose local header and data the caller wrote at `local_header_offset`.
    void place_entry(std::string_view name, const EntrySizes& sizes, uint64_t local_header_offset);
    void add_entry(std::string_view name, const DeflatedPart& part);
    // Writes the central directory and the end records.
    void finish();

  private:
    bool needs_zip64_sizes(const EntrySizes& sizes) const;
    struct Entry {
        std::string name;
        EntrySizes sizes;
        uint64_t local_header_offset = 0;
        bool zip64_sizes = false;
    };
    File& out_;
    uint64_t size_threshold_;
    uint32_t entry_threshold_;
    std::vector<Entry> entries_;
};

}  // namespace xlsx::detail
