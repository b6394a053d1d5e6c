#include "csv/input_file.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "csv/read_error.hpp"
#include "platform/files.hpp"

namespace csv {

namespace {

std::filesystem::path native_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

SpecialFile special_file(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::fifo:
            return SpecialFile::Pipe;
        case std::filesystem::file_type::character:
        case std::filesystem::file_type::block:
            return SpecialFile::Device;
        case std::filesystem::file_type::socket:
            return SpecialFile::Socket;
        default:
            return SpecialFile::Other;
    }
}

std::error_code system_error(int cause) {
    return {cause, std::generic_category()};
}

}  // namespace

InputFile::InputFile(const std::string& path) : path_(path) {
    const std::filesystem::path native = native_path(path);
    std::error_code error;
    // Follows links: what counts is what would be read.
    const auto status = std::filesystem::status(native, error);
    if (std::filesystem::is_directory(status)) {
        throw ReadError(ReadError::Kind::Folder, path);
    }
    // Opening a pipe waits for a writer and a device may never end: neither is opened.
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw ReadError(ReadError::Kind::NotRegular, path, 0, 0,
                        ReadErrorDetails::of_special_file(special_file(status.type())));
    }
    file_ = platform::open_file(native, "rb");
    if (file_ == nullptr) {
        throw ReadError(ReadError::Kind::CannotOpen, path, 0, 0,
                        ReadErrorDetails::of_system_error(system_error(errno)));
    }
    std::setvbuf(file_, nullptr, _IONBF, 0);  // reads go straight into the caller's buffer
    const uintmax_t size = std::filesystem::file_size(native, error);
    size_hint_ = error ? 0 : static_cast<uint64_t>(size);
}

InputFile::~InputFile() {
    if (file_ != nullptr)
        std::fclose(file_);
}

size_t InputFile::read(char* buffer, size_t size) {
    size_t total = 0;
    while (total < size) {
        const size_t got = std::fread(buffer + total, 1, size - total, file_);
        total += got;
        if (got == 0) {
            if (std::ferror(file_)) {
                throw ReadError(ReadError::Kind::CannotRead, path_, 0, position_ + total,
                                ReadErrorDetails::of_system_error(system_error(errno)));
            }
            // The end came before the size the file had when it was opened: someone cut it
            // short meanwhile, and what was read is not the whole file.
            if (size_hint_ > 0 && position_ + total < size_hint_) {
                throw ReadError(ReadError::Kind::Changed, path_, 0, position_ + total);
            }
            break;
        }
    }
    position_ += total;
    return total;
}

uint64_t InputFile::line_at(uint64_t byte_offset, LineUnits units) const {
    std::FILE* again = platform::open_file(native_path(path_), "rb");
    if (again == nullptr)
        return 0;
    std::string buffer(1 << 16, '\0');
    LineEndCounter counter(units);
    uint64_t remaining = byte_offset;
    while (remaining > 0) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(remaining, buffer.size()));
        const size_t got = std::fread(buffer.data(), 1, want, again);
        if (got == 0)
            break;
        counter.count(std::string_view(buffer.data(), got));
        remaining -= got;
    }
    std::fclose(again);
    return counter.line_ends() + 1;
}

}  // namespace csv
