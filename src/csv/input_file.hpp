// A file opened for reading raw bytes in chunks, closed when the object goes. Opening refuses
// folders and reports missing files and missing permissions as ReadError naming the file.
// One object per reader; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "csv/byte_source.hpp"

namespace csv {

class InputFile : public ByteSource {
  public:
    // `path` is UTF-8 text. Throws ReadError.
    explicit InputFile(const std::string& path);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& name() const override { return path_; }
    uint64_t size_hint() const override { return size_hint_; }
    size_t read(char* buffer, size_t size) override;
    // Reads the file again from its start up to byte_offset.
    uint64_t line_at(uint64_t byte_offset, LineUnits units) const override;

  private:
    std::string path_;
    std::FILE* file_ = nullptr;
    uint64_t size_hint_ = 0;
    uint64_t position_ = 0;
};

}  // namespace csv
