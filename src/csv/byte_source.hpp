// Where the reader's raw bytes come from: a file (InputFile) or memory (MemorySource, for tests
// and fuzzing). One source per read; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace csv {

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
    // ends; 0 when it cannot be told. Used for error messages only, so it may be slow.
    virtual uint64_t line_at(uint64_t byte_offset) const = 0;
};

// Counts the line ends before `byte_offset` in `bytes` (a CR LF pair counts once).
uint64_t count_line_ends(std::string_view bytes, bool& ends_with_cr);

class MemorySource : public ByteSource {
  public:
    MemorySource(std::string_view bytes, std::string name)
        : bytes_(bytes), name_(std::move(name)) {}
    const std::string& name() const override { return name_; }
    uint64_t size_hint() const override { return bytes_.size(); }
    size_t read(char* buffer, size_t size) override;
    uint64_t line_at(uint64_t byte_offset) const override;

  private:
    std::string_view bytes_;
    std::string name_;
    size_t position_ = 0;
};

}  // namespace csv
