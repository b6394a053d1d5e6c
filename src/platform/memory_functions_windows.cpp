// memchr, memcmp, memcpy and memmove for the Windows program, in place of the C runtime's. MinGW
// links msvcrt.dll, whose memchr and memcmp under Wine compare one byte at a time and whose
// memmove shifts misaligned sources word by word: on the 1,000,000-row benchmark file the four
// took 18 % of the conversion's processor time, where glibc's take 10 % on Linux. The reader
// looks for line ends and the shared strings for their placeholders with memchr over whole
// chunks, the shared strings compare every text with memcmp, and rows and cells are copied into
// the writer's buffers. A definition in the program comes before the import library's at link
// time, so every caller in the executable (the C++ library's too) takes these.
//
// SSE2 is part of x86-64, so no processor check is needed. Loads never reach past the buffer:
// what is left after the last whole 16 bytes is read as a block that overlaps the one before.
// The compiler must not turn the copy loops back into calls of the functions they define.
#pragma GCC optimize("no-tree-loop-distribute-patterns")

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace {

__m128i load(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

void store(unsigned char* at, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value);
}

unsigned equal_bytes(const unsigned char* at, __m128i wanted) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(at), wanted)));
}

uint64_t big_endian_64(const unsigned char* at) {
    uint64_t value;
    __builtin_memcpy(&value, at, sizeof value);
    return __builtin_bswap64(value);
}

uint32_t big_endian_32(const unsigned char* at) {
    uint32_t value;
    __builtin_memcpy(&value, at, sizeof value);
    return __builtin_bswap32(value);
}

int order_of(uint64_t a, uint64_t b) {
    return a < b ? -1 : 1;
}

// Compares 16-byte blocks; the first differing byte decides.
int compare_block(const unsigned char* a, const unsigned char* b) {
    const unsigned differing =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(a), load(b)))) ^ 0xFFFFu;
    if (differing == 0)
        return 0;
    const int at = __builtin_ctz(differing);
    return a[at] < b[at] ? -1 : 1;
}

// Copies fewer than 32 bytes: everything is loaded before anything is stored, so the two ranges
// may overlap.
void copy_short(unsigned char* to, const unsigned char* from, std::size_t length) {
    if (length >= 16) {
        const __m128i head = load(from), tail = load(from + length - 16);
        store(to, head);
        store(to + length - 16, tail);
    } else if (length >= 8) {
        uint64_t head, tail;
        __builtin_memcpy(&head, from, 8);
        __builtin_memcpy(&tail, from + length - 8, 8);
        __builtin_memcpy(to, &head, 8);
        __builtin_memcpy(to + length - 8, &tail, 8);
    } else if (length >= 4) {
        uint32_t head, tail;
        __builtin_memcpy(&head, from, 4);
        __builtin_memcpy(&tail, from + length - 4, 4);
        __builtin_memcpy(to, &head, 4);
        __builtin_memcpy(to + length - 4, &tail, 4);
    } else if (length > 0) {
        const unsigned char first = from[0], middle = from[length / 2], last = from[length - 1];
        to[0] = first;
        to[length / 2] = middle;
        to[length - 1] = last;
    }
}

// From this size on the processor's string copy is the fastest way forward.
constexpr std::size_t STRING_COPY_BYTES = 2048;

void copy(unsigned char* to, const unsigned char* from, std::size_t length) {
    if (length < 32) {
        copy_short(to, from, length);
        return;
    }
    const bool overlapping = to > from && to < from + length;
    if (!overlapping) {
        // Forward: with `to` below `from` a block's stores never reach source bytes not yet
        // loaded; the last block is loaded first, before the loop can overwrite it.
        if (length >= STRING_COPY_BYTES && (to + length <= from || from + length <= to)) {
            __asm__ volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(length) : : "memory");
            return;
        }
        const __m128i tail = load(from + length - 16);
        for (std::size_t at = 0; length - at > 16; at += 16)
            store(to + at, load(from + at));
        store(to + length - 16, tail);
        return;
    }
    // Backward, for a destination inside the source: the first block is loaded first.
    const __m128i head = load(from);
    for (std::size_t left = length; left > 16; left -= 16)
        store(to + left - 16, load(from + left - 16));
    store(to, head);
}

}  // namespace

extern "C" void* memmove(void* to, const void* from, std::size_t length) {
    copy(static_cast<unsigned char*>(to), static_cast<const unsigned char*>(from), length);
    return to;
}

extern "C" void* memcpy(void* __restrict__ to, const void* __restrict__ from, std::size_t length) {
    copy(static_cast<unsigned char*>(to), static_cast<const unsigned char*>(from), length);
    return to;
}

extern "C" void* memchr(const void* data, int value, std::size_t length) {
    const auto* start = static_cast<const unsigned char*>(data);
    const auto byte = static_cast<unsigned char>(value);
    if (length < 16) {
        for (std::size_t i = 0; i < length; ++i) {
            if (start[i] == byte)
                return const_cast<unsigned char*>(start + i);
        }
        return nullptr;
    }
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
    const unsigned char* at = start;
    const unsigned char* const end = start + length;
    for (; end - at >= 64; at += 64) {
        const __m128i any = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(load(at), wanted), _mm_cmpeq_epi8(load(at + 16), wanted)),
            _mm_or_si128(_mm_cmpeq_epi8(load(at + 32), wanted),
                         _mm_cmpeq_epi8(load(at + 48), wanted)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
    for (; end - at >= 16; at += 16) {
        if (const unsigned found = equal_bytes(at, wanted); found != 0)
            return const_cast<unsigned char*>(at + __builtin_ctz(found));
    }
    if (at == end)
        return nullptr;
    // The bytes before `at` hold no match, so the first one found in the last block is the first.
    at = end - 16;
    if (const unsigned found = equal_bytes(at, wanted); found != 0)
        return const_cast<unsigned char*>(at + __builtin_ctz(found));
    return nullptr;
}

extern "C" int memcmp(const void* first, const void* second, std::size_t length) {
    const auto* a = static_cast<const unsigned char*>(first);
    const auto* b = static_cast<const unsigned char*>(second);
    if (length >= 16) {
        std::size_t at = 0;
        for (; length - at >= 16; at += 16) {
            if (const int order = compare_block(a + at, b + at); order != 0)
                return order;
        }
        // The bytes before `at` are equal, so the last block's first difference is the first.
        return at == length ? 0 : compare_block(a + length - 16, b + length - 16);
    }
    if (length >= 8) {
        if (const uint64_t x = big_endian_64(a), y = big_endian_64(b); x != y)
            return order_of(x, y);
        const uint64_t x = big_endian_64(a + length - 8), y = big_endian_64(b + length - 8);
        return x == y ? 0 : order_of(x, y);
    }
    if (length >= 4) {
        if (const uint32_t x = big_endian_32(a), y = big_endian_32(b); x != y)
            return order_of(x, y);
        const uint32_t x = big_endian_32(a + length - 4), y = big_endian_32(b + length - 4);
        return x == y ? 0 : order_of(x, y);
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}
