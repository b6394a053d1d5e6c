// The one error type of the CSV library: what went wrong (a kind and the facts that go with it)
// and where (file, line counted from 1, byte offset counted from 0 in the file). Line 0 means the
// failure is not tied to a place in the text (the file cannot be opened, for instance).
// The library words nothing for people: what() is a short English description for a developer;
// the program turns the kind and its facts into the sentences its users read.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

#include "csv/encoding.hpp"
#include "csv/text_start.hpp"

namespace csv {

// What a path that is neither file nor folder names (ReadError::Kind::NotRegular).
enum class SpecialFile { Pipe, Device, Socket, Other };

// The facts some kinds of ReadError carry; the others leave them as they are.
struct ReadErrorDetails {
    std::error_code system_error;        // CannotOpen, CannotRead
    Encoding encoding = Encoding::Utf8;  // UnreadableStart, InvalidBytes
    unsigned char byte = 0;              // UnreadableStart, InvalidBytes: the first bad byte
    SpecialFile special_file = SpecialFile::Other;  // NotRegular
    Signature signature = Signature::None;          // NotText, Workbook
    size_t nul_bytes = 0;                           // NotText
    size_t bytes_looked_at = 0;                     // NotText

    static ReadErrorDetails of_system_error(std::error_code error);
    static ReadErrorDetails of_byte(Encoding encoding, unsigned char byte);
    static ReadErrorDetails of_special_file(SpecialFile file);
};

class ReadError : public std::runtime_error {
  public:
    enum class Kind {
        Folder,           // the path names a folder
        NotRegular,       // a pipe, a device or a socket: it may never end, and no trial helps
        CannotOpen,       // opening failed; details().system_error says why
        CannotRead,       // reading failed part-way; details().system_error says why
        Changed,          // the file got shorter while it was read (at byte_offset()): no trial
                          // reads it whole
        UnreadableStart,  // the sample's bytes are not text in details().encoding
        InvalidBytes,     // a byte sequence is not valid in details().encoding
        Utf32,            // a UTF-32 byte-order mark: an encoding that is not read
        NotText,   // evidently no text: details().signature, or details().nul_bytes NUL bytes
                   // among the details().bytes_looked_at bytes at the start
        Workbook,  // an Excel workbook (ZIP package or the old format) under another name
    };
    using Details = ReadErrorDetails;

    ReadError(Kind kind, std::string file, uint64_t line = 0, uint64_t byte_offset = 0,
              Details details = {});

    Kind kind() const { return kind_; }
    const std::string& file() const { return file_; }
    uint64_t line() const { return line_; }
    uint64_t byte_offset() const { return byte_offset_; }
    const Details& details() const { return details_; }
    // The failure is about reaching the file, not about its bytes: every encoding meets it alike.
    bool about_access() const {
        return kind_ == Kind::Folder || kind_ == Kind::CannotOpen || kind_ == Kind::CannotRead;
    }
    // The bytes are not text in the encoding tried: another encoding may read them.
    bool about_decoding() const {
        return kind_ == Kind::UnreadableStart || kind_ == Kind::InvalidBytes;
    }
    // Decoding errors of UTF-8 only: valid multi-byte sequences stood before the invalid one, or
    // in the rest of the chunk after it, so the text is most likely UTF-8 with a stray byte.
    bool utf8_text_around() const { return utf8_text_around_; }
    void set_utf8_text_around(bool seen) { utf8_text_around_ = seen; }

  private:
    Kind kind_;
    std::string file_;
    uint64_t line_;
    uint64_t byte_offset_;
    Details details_;
    bool utf8_text_around_ = false;
};

}  // namespace csv
