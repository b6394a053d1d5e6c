#include "csv/input_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "csv/read_error.hpp"
#include "platform/files.hpp"

namespace csv {

namespace {

std::filesystem::path native_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string system_message(int error) {
    return std::generic_category().message(error);
}

const char* kind_of_special_file(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::fifo:
            return "eine Pipe (FIFO)";
        case std::filesystem::file_type::character:
        case std::filesystem::file_type::block:
            return "ein Gerät";
        case std::filesystem::file_type::socket:
            return "ein Socket";
        default:
            return "keine gewöhnliche Datei";
    }
}

}  // namespace

InputFile::InputFile(const std::string& path) : path_(path) {
    const std::filesystem::path native = native_path(path);
    std::error_code error;
    // Follows links: what counts is what would be read.
    const auto status = std::filesystem::status(native, error);
    if (std::filesystem::is_directory(status)) {
        throw ReadError(path, 0, 0, "Der Pfad ist ein Ordner, keine Datei.",
                        "Eine CSV-Datei angeben.");
    }
    // Opening a pipe waits for a writer and a device may never end: neither is opened.
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw ReadError(
            path, 0, 0,
            std::string("Der Pfad ist ") + kind_of_special_file(status.type()) +
                ", keine gewöhnliche Datei.",
            "Nur Dateien werden gelesen; den Inhalt zuerst in eine CSV-Datei schreiben.",
            ReadError::Kind::NotRegular);
    }
    file_ = platform::open_file(native, "rb");
    if (file_ == nullptr) {
        const int cause = errno;
        const char* hint = cause == ENOENT ? "Pfad und Dateinamen prüfen."
                           : cause == EACCES
                               ? "Leserechte der Datei prüfen oder die Datei schließen, falls ein "
                                 "anderes Programm sie sperrt."
                               : "";
        throw ReadError(path, 0, 0,
                        "Die Datei kann nicht geöffnet werden (" + system_message(cause) + ").",
                        hint);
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
                const int cause = errno;
                throw ReadError(path_, 0, position_ + total,
                                "Lesefehler (" + system_message(cause) + ").",
                                "Prüfen, ob die Datei vollständig und zugänglich ist.");
            }
            // The end came before the size the file had when it was opened: someone cut it
            // short meanwhile, and what was read is not the whole file.
            if (size_hint_ > 0 && position_ + total < size_hint_) {
                throw ReadError(path_, 0, position_ + total,
                                "Die Datei wurde während des Lesens gekürzt (" +
                                    std::to_string(size_hint_) + " Bytes beim Öffnen, " +
                                    std::to_string(position_ + total) + " gelesen).",
                                "Warten, bis das schreibende Programm fertig ist, und erneut "
                                "konvertieren.",
                                ReadError::Kind::Changed);
            }
            break;
        }
    }
    position_ += total;
    return total;
}

uint64_t InputFile::line_at(uint64_t byte_offset) const {
    std::FILE* again = platform::open_file(native_path(path_), "rb");
    if (again == nullptr)
        return 0;
    std::string buffer(1 << 16, '\0');
    uint64_t line_ends = 0;
    uint64_t remaining = byte_offset;
    bool ends_with_cr = false;
    while (remaining > 0) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(remaining, buffer.size()));
        const size_t got = std::fread(buffer.data(), 1, want, again);
        if (got == 0)
            break;
        line_ends += count_line_ends(std::string_view(buffer.data(), got), ends_with_cr);
        remaining -= got;
    }
    std::fclose(again);
    return line_ends + 1;
}

}  // namespace csv
