// digit_pairs.h - decimal digits for every formatter of the project: the
// 100 digit pairs "00" to "99", two characters each, for writing numbers
// two digits at a time, and the eight digits of a number below 10^8 formed
// in one word by multiplications. The header needs only <cstdint>, so any
// library or tool may include it.
#ifndef QV_DATA_DIGIT_PAIRS_H
#define QV_DATA_DIGIT_PAIRS_H

#include <cstdint>

namespace qv {

// Pair v (0..99) is kDigitPairs[2 v], kDigitPairs[2 v + 1]; 200 characters
// and a terminating zero.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
static_assert(sizeof kDigitPairs == 201);

// The eight decimal digits of v < 10^8 (leading zeros kept) as the bytes of
// a little-endian word, values 0..9 with the first digit lowest (add
// kAsciiZeros for the characters): v is split into two 4-digit halves in
// 32-bit lanes, each into two pairs in 16-bit lanes, each pair into tens
// and ones in bytes, by multiplying with reciprocals (exact for these
// ranges: u * 10486 >> 20 is u / 100 for u < 10^4, w * 103 >> 10 is w / 10
// for w < 100).
inline constexpr uint64_t kAsciiZeros = 0x3030303030303030;

__attribute__((always_inline)) inline constexpr uint64_t eight_digit_values(uint32_t v) {
    const uint64_t x = (v / 10000) | static_cast<uint64_t>(v % 10000) << 32;
    const uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007F;
    const uint64_t y = hundreds | (x - hundreds * 100) << 16;
    const uint64_t tens = ((y * 103) >> 10) & 0x000F000F000F000F;
    return tens | (y - tens * 10) << 8;
}

}  // namespace qv

#endif
