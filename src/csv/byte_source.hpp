// Where the reader's raw bytes come from: a file (InputFile) or memory (MemorySource, for tests
// and fuzzing). One source per read; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace csv {

enum class LineUnits { Bytes, Utf16Le, Utf16Be };

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // The name errors carry (the path for files).
    virtual const std::string& name() const = 0;
    // The expected total size; 0 when unknown. Only used to size buffers.
    virtual uint64_t size_hint() const = 0;
    // Fills `buffer` with up to `size` bytes; fewer only at the end. Throws ReadError.
    virtual size_t read(char* buffer, size_t size) = 0;
    // The line (from 1) holding the byte at `byte_offset`, counting LF, CR LF and lone CR as line
    // ends, each a byte or, in UTF-16 text, a code unit of the given byte order; 0 when it cannot
    // be told. Used for messages only, so it may be slow.
    virtual uint64_t line_at(uint64_t byte_offset, LineUnits units = LineUnits::Bytes) const = 0;
};

// Counts line ends in text that arrives in pieces (a CR LF pair counts once, also across pieces).
class LineEndCounter {
  public:
    explicit LineEndCounter(LineUnits units = LineUnits::Bytes) : units_(units) {}
    void count(std::string_view bytes);
    uint64_t line_ends() const { return line_ends_; }

  private:
    void unit(uint32_t unit);
    LineUnits units_;
    uint64_t line_ends_ = 0;
    bool after_cr_ = false;
    int odd_byte_ = -1;  // a UTF-16 unit's first byte, waiting for the next piece
};

class MemorySource : public ByteSource {
  public:
    MemorySource(std::string_view bytes, std::string name)
        : bytes_(bytes), name_(std::move(name)) {}
    const std::string& name() const override { return name_; }
    uint64_t size_hint() const override { return bytes_.size(); }
    size_t read(char* buffer, size_t size) override;
    uint64_t line_at(uint64_t byte_offset, LineUnits units) const override;

  private:
    std::string_view bytes_;
    std::string name_;
    size_t position_ = 0;
};

}  // namespace csv
