// A growable byte buffer for cell text. Unlike std::vector it never value-initialises the bytes it
// reserves and grows with realloc, which on Linux remaps large blocks instead of copying them, so
// growing a file-sized arena does not briefly need twice the memory.
// Not thread-safe; a moved-from arena is empty.
#pragma once

#include <cstddef>
#include <string_view>

namespace csv {

class TextArena {
  public:
    TextArena() = default;
    ~TextArena();
    TextArena(TextArena&& other) noexcept;
    TextArena& operator=(TextArena&& other) noexcept;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // Makes room for at least `capacity` bytes in total. Throws std::bad_alloc.
    void reserve(size_t capacity);
    // Makes room for `extra` bytes past size(), growing by at least half the current capacity.
    void ensure_room(size_t extra);

    void append(std::string_view text);
    // The size is moved by the caller after writing into data() directly (in-place parsing).
    void set_size(size_t size) { size_ = size; }
    // Gives back unused capacity once the content is final.
    void shrink_to_fit();

    char* data() { return data_; }
    const char* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    std::string_view view(size_t offset, size_t length) const { return {data_ + offset, length}; }

  private:
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace csv
