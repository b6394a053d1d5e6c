/*
 * Builds the ZIP container around data that is already deflated: a local header in front of each
 * entry, then the central directory and end records through which readers find them. Placed
 * entries are remembered in entries_, and finish() turns that list into the directory, so it must
 * run once, after the last entry's data. begin_entry() writes the header and lists the entry in
 * one go; a caller that writes to the file itself combines local_header() with place_entry(). Both
 * kinds of header use the same size check and so agree on ZIP64.
 */
#include "xlsx/zip_writer.hpp"

namespace xlsx::detail {

namespace {

constexpr uint32_t LOCAL_HEADER_SIGNATURE = 0x04034b50;
constexpr uint32_t CENTRAL_HEADER_SIGNATURE = 0x02014b50;
constexpr uint32_t END_SIGNATURE = 0x06054b50;
constexpr uint32_t ZIP64_END_SIGNATURE = 0x06064b50;
constexpr uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064b50;
constexpr uint16_t ZIP64_EXTRA_ID = 0x0001;
// An extra field that only fills room (zeros); no reader gives it a meaning.
constexpr uint16_t PADDING_EXTRA_ID = 0x6F76;
constexpr uint16_t METHOD_DEFLATE = 8;
// ZIP states the version a reader needs times ten: 2.0 for deflate, 4.5 for ZIP64.
constexpr uint16_t VERSION_DEFLATE = 20;
constexpr uint16_t VERSION_ZIP64 = 45;
constexpr uint16_t MADE_BY_UNIX = 3 << 8;
constexpr uint16_t DOS_TIME = 0;                        // 00:00:00
constexpr uint16_t DOS_DATE = (0 << 9) | (1 << 5) | 1;  // 1980-01-01: reproducible output
// The upper 16 bits of the external attributes carry the Unix mode, here a regular file with
// rw-r--r--. Readers interpret it that way because of the host number in MADE_BY_UNIX.
constexpr uint32_t UNIX_FILE_MODE = 0100644u << 16;
// Both the largest 32-bit value and the marker for "look in the ZIP64 field". A real value equal
// to it would be ambiguous, so the thresholds are compared with >=.
constexpr uint32_t MAX32 = 0xFFFFFFFFu;
constexpr uint16_t MAX16 = 0xFFFFu;

// Collects a record in ZIP's little-endian order, whatever the machine's own order is.
// u32(0x04034b50) appends 50 4B 03 04: the low half first, and the low byte first within each
// half.
class Bytes {
  public:
    void u16(uint16_t value) {
        data_ += static_cast<char>(value & 0xFF);
        data_ += static_cast<char>(value >> 8);
    }
    void u32(uint32_t value) {
        u16(static_cast<uint16_t>(value & 0xFFFF));
        u16(static_cast<uint16_t>(value >> 16));
    }
    void u64(uint64_t value) {
        u32(static_cast<uint32_t>(value & MAX32));
        u32(static_cast<uint32_t>(value >> 32));
    }
    void text(std::string_view value) { data_.append(value); }
    const std::string& data() const { return data_; }

  private:
    std::string data_;
};

}  // namespace

// The thresholds can be lowered but not raised above the field limits, so a size, offset or count
// below its threshold fits the narrower cast applied to it later.
ZipWriter::ZipWriter(File& out, uint64_t size_threshold, uint32_t entry_threshold)
    : out_(out),
      size_threshold_(std::min<uint64_t>(size_threshold, MAX32)),
      entry_threshold_(std::min<uint32_t>(entry_threshold, MAX16)) {}

bool ZipWriter::needs_zip64_sizes(const EntrySizes& sizes) const {
    return sizes.compressed_size >= size_threshold_ || sizes.uncompressed_size >= size_threshold_;
}

std::string ZipWriter::local_header(std::string_view name, const EntrySizes& sizes,
                                    std::size_t padding) const {
    const bool zip64_sizes = needs_zip64_sizes(sizes);
    // Padding can make up for the ZIP64 field: a plain header with 24 bytes of padding is as long
    // as a ZIP64 header with 4.
    const std::size_t extra_length = (zip64_sizes ? 20 : 0) + padding;
    Bytes header;
    header.u32(LOCAL_HEADER_SIGNATURE);
    header.u16(zip64_sizes ? VERSION_ZIP64 : VERSION_DEFLATE);
    header.u16(0);  // flags
    header.u16(METHOD_DEFLATE);
    header.u16(DOS_TIME);
    header.u16(DOS_DATE);
    header.u32(sizes.crc);
    header.u32(zip64_sizes ? MAX32 : static_cast<uint32_t>(sizes.compressed_size));
    header.u32(zip64_sizes ? MAX32 : static_cast<uint32_t>(sizes.uncompressed_size));
    header.u16(static_cast<uint16_t>(name.size()));
    header.u16(static_cast<uint16_t>(extra_length));
    header.text(name);
    // Holds both sizes even if just one reached the threshold: 2 + 2 + 8 + 8 = 20 bytes. The
    // uncompressed size comes first, the reverse of the fixed fields above.
    if (zip64_sizes) {
        header.u16(ZIP64_EXTRA_ID);
        header.u16(16);
        header.u64(sizes.uncompressed_size);
        header.u64(sizes.compressed_size);
    }
    // `padding` includes the field's own four header bytes: 10 gives a stated length of 6 and six
    // zeros, 4 gives an empty field. That is why 1 to 3 are not allowed.
    if (padding > 0) {
        header.u16(PADDING_EXTRA_ID);
        header.u16(static_cast<uint16_t>(padding - MIN_PADDING_BYTES));
        header.text(std::string(padding - MIN_PADDING_BYTES, '\0'));
    }
    return header.data();
}

std::size_t ZipWriter::max_padding(const EntrySizes& sizes) const {
    // The extra length is a 16-bit field shared with the ZIP64 sizes, which leaves 65,535 bytes,
    // or 65,515 beside them.
    return MAX16 - (needs_zip64_sizes(sizes) ? 20 : 0);
}

// Writes nothing to the file. The order of calls becomes the order in the directory, and the
// offset must be that of the local header, not of the data behind it.
void ZipWriter::place_entry(std::string_view name, const EntrySizes& sizes,
                            uint64_t local_header_offset) {
    Entry entry;
    entry.name = std::string(name);
    entry.sizes = sizes;
    entry.local_header_offset = local_header_offset;
    entry.zip64_sizes = needs_zip64_sizes(sizes);
    entries_.push_back(std::move(entry));
}

void ZipWriter::begin_entry(std::string_view name, const EntrySizes& sizes) {
    // Taken before the write, which moves the end of the file. The entry is listed afterwards, so
    // a write that throws leaves no entry behind.
    const uint64_t offset = out_.size();
    const std::string header = local_header(name, sizes);
    out_.write(header.data(), header.size());
    place_entry(name, sizes, offset);
}

void ZipWriter::add_entry(std::string_view name, const DeflatedPart& part) {
    begin_entry(name, {part.crc, part.data.size(), part.uncompressed_size});
    out_.write(part.data.data(), part.data.size());
}

void ZipWriter::finish() {
    const uint64_t directory_offset = out_.size();
    Bytes directory;
    for (const Entry& entry : entries_) {
        // Offset and sizes go to ZIP64 independently: a small entry behind a lot of data needs the
        // offset alone. `extra` gets exactly the values whose fixed fields hold MAX32, and their
        // order is fixed by the format.
        const bool zip64_offset = entry.local_header_offset >= size_threshold_;
        Bytes extra;
        if (entry.zip64_sizes) {
            extra.u64(entry.sizes.uncompressed_size);
            extra.u64(entry.sizes.compressed_size);
        }
        if (zip64_offset)
            extra.u64(entry.local_header_offset);
        const bool zip64 = entry.zip64_sizes || zip64_offset;

        directory.u32(CENTRAL_HEADER_SIGNATURE);
        directory.u16(MADE_BY_UNIX | (zip64 ? VERSION_ZIP64 : VERSION_DEFLATE));
        directory.u16(zip64 ? VERSION_ZIP64 : VERSION_DEFLATE);
        directory.u16(0);
        directory.u16(METHOD_DEFLATE);
        directory.u16(DOS_TIME);
        directory.u16(DOS_DATE);
        directory.u32(entry.sizes.crc);
        directory.u32(entry.zip64_sizes ? MAX32
                                        : static_cast<uint32_t>(entry.sizes.compressed_size));
        directory.u32(entry.zip64_sizes ? MAX32
                                        : static_cast<uint32_t>(entry.sizes.uncompressed_size));
        directory.u16(static_cast<uint16_t>(entry.name.size()));
        // The 4 covers the field's ID and length: 20 bytes for the sizes, 12 for the offset alone,
        // 28 for both.
        directory.u16(static_cast<uint16_t>(zip64 ? extra.data().size() + 4 : 0));
        directory.u16(0);  // comment
        directory.u16(0);  // disk
        directory.u16(0);  // internal attributes
        directory.u32(UNIX_FILE_MODE);
        directory.u32(zip64_offset ? MAX32 : static_cast<uint32_t>(entry.local_header_offset));
        directory.text(entry.name);
        if (zip64) {
            directory.u16(ZIP64_EXTRA_ID);
            directory.u16(static_cast<uint16_t>(extra.data().size()));
            directory.text(extra.data());
        }
    }
    out_.write(directory.data().data(), directory.data().size());

    const uint64_t directory_size = directory.data().size();
    const uint64_t count = entries_.size();
    const bool zip64_count = count >= entry_threshold_;
    const bool zip64_directory_size = directory_size >= size_threshold_;
    const bool zip64_directory_offset = directory_offset >= size_threshold_;
    Bytes end;
    if (zip64_count || zip64_directory_size || zip64_directory_offset) {
        // The directory is already in the file, so its end is where this record starts. The
        // locator repeats this offset for readers that work backwards from the end of the file.
        const uint64_t zip64_end_offset = out_.size();
        end.u32(ZIP64_END_SIGNATURE);
        // 2 + 2 + 4 + 4 + 4 * 8 = 44: the fields from here up to the locator's signature.
        end.u64(44);  // size of the rest of this record
        end.u16(MADE_BY_UNIX | VERSION_ZIP64);
        end.u16(VERSION_ZIP64);
        end.u32(0);  // this disk
        end.u32(0);  // disk of the directory
        end.u64(count);
        end.u64(count);
        end.u64(directory_size);
        end.u64(directory_offset);
        end.u32(ZIP64_LOCATOR_SIGNATURE);
        end.u32(0);
        end.u64(zip64_end_offset);
        end.u32(1);  // disks
    }
    end.u32(END_SIGNATURE);
    end.u16(0);
    end.u16(0);
    // A field gets the marker if its own value reached the threshold; the others keep their real
    // value, although the ZIP64 record holds all of them in full.
    end.u16(zip64_count ? MAX16 : static_cast<uint16_t>(count));
    end.u16(zip64_count ? MAX16 : static_cast<uint16_t>(count));
    end.u32(zip64_directory_size ? MAX32 : static_cast<uint32_t>(directory_size));
    end.u32(zip64_directory_offset ? MAX32 : static_cast<uint32_t>(directory_offset));
    end.u16(0);  // comment
    out_.write(end.data().data(), end.data().size());
}

}  // namespace xlsx::detail
