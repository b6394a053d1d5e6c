// Joining two CRC-32s, the same for every deflate library: zlib's crc32_combine64 takes a `long`
// length with MinGW (32 bits on Windows), which a sheet of several GiB would overflow, and ISA-L
// has no such function.
#include "xlsx/deflate.hpp"

namespace xlsx::detail {

namespace {

// CRC-32 polynomial arithmetic (reflected).
constexpr uint32_t POLYNOMIAL = 0xEDB88320u;

uint32_t multiply_modulo(uint32_t a, uint32_t b) {
    uint32_t mask = 1u << 31;
    uint32_t product = 0;
    for (;;) {
        if (a & mask) {
            product ^= b;
            if ((a & (mask - 1)) == 0)
                break;
        }
        mask >>= 1;
        b = (b & 1) ? (b >> 1) ^ POLYNOMIAL : b >> 1;
    }
    return product;
}

// x^(8 * bytes) modulo the polynomial: the factor that shifts a CRC over `bytes` zero bytes.
uint32_t shift_factor(uint64_t bytes) {
    uint32_t power = 1u << 30;  // x^1, squared below to x^2, x^4, ...
    for (int i = 0; i < 3; ++i)
        power = multiply_modulo(power, power);  // x^8: one byte
    uint32_t factor = 1u << 31;                 // x^0
    while (bytes != 0) {
        if (bytes & 1)
            factor = multiply_modulo(power, factor);
        power = multiply_modulo(power, power);
        bytes >>= 1;
    }
    return factor;
}

}  // namespace

uint32_t crc32_join(uint32_t crc_a, uint32_t crc_b, uint64_t length_b) {
    return multiply_modulo(shift_factor(length_b), crc_a) ^ crc_b;
}

}  // namespace xlsx::detail
