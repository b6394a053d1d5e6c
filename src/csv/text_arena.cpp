/*
 * Manages the single malloc-family block behind the arena: growth and shrinking go through
 * realloc, so pointers and views into the block hold only until the next call that resizes it.
 */
#include "csv/text_arena.hpp"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace csv {

TextArena::~TextArena() {
    std::free(data_);
}

// The source is left null with zero sizes, so its destructor frees nothing.
TextArena::TextArena(TextArena&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

TextArena& TextArena::operator=(TextArena&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void TextArena::reserve(size_t capacity) {
    if (capacity <= capacity_)
        return;
    // Assigned to data_ only after the null check: a failed realloc leaves the old block valid and
    // still owned here.
    void* grown = std::realloc(data_, capacity);
    if (grown == nullptr)
        throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
}

void TextArena::ensure_room(size_t extra) {
    if (capacity_ - size_ >= extra)
        return;
    size_t wanted = size_ + extra;
    if (wanted < size_)
        throw std::bad_alloc();  // overflow
    // With capacity 100, size 90 and 20 extra bytes, 110 are wanted but 150 reserved, which keeps
    // repeated small appends cheap.
    const size_t grown = capacity_ + capacity_ / 2;
    reserve(wanted > grown ? wanted : grown);
}

void TextArena::append(std::string_view text) {
    if (text.empty())
        return;
    ensure_room(text.size());
    std::memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
}

void TextArena::shrink_to_fit() {
    if (size_ == capacity_)
        return;
    // Freed by hand because realloc to zero bytes may return null, which would look like failure.
    if (size_ == 0) {
        std::free(data_);
        data_ = nullptr;
        capacity_ = 0;
        return;
    }
    // On failure the larger block simply stays in use.
    if (void* shrunk = std::realloc(data_, size_)) {
        data_ = static_cast<char*>(shrunk);
        capacity_ = size_;
    }
}

}  // namespace csv
