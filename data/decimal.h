// decimal.h - 48-bit reals and decimal text, exactly: reading a decimal to
// the nearest 48-bit real, and the exact decimal digits of a 48-bit real
// with the roundings that formatting needs.
#ifndef QV_DATA_DECIMAL_H
#define QV_DATA_DECIMAL_H

#include <cstddef>
#include <cstdint>

#include <qv/qvdata.h>

namespace qv::data {

// Significant digits kept from a decimal text; any further digit only
// tells whether the rest is zero (see decimal_parse.cpp).
inline constexpr int kKeptDigits = 200;

// The 48-bit real nearest digits[0..n) x 10^exp10 (n in 1..kKeptDigits + 1,
// digits as characters '0'..'9', the first not '0'), halves away from
// zero, with the sign given. QV_DATA_OK, QV_DATA_UNDERFLOW (six zero
// bytes) or QV_DATA_RANGE (nothing written).
qv_data_status round_decimal(bool negative, const char *digits, int n, int64_t exp10,
                             qv_real48 *out);

qv_data_status parse(const char *text, std::size_t length, qv_real48 *out);

// Room for any shortest text with the fixed-length copies of its writers:
// sign, 14 digits, point, "0.0000", exponent, and slack.
inline constexpr std::size_t kShortestRoom = 32;

// The shortest decimal of a non-zero 48-bit word (exponent byte not 0)
// into out (kShortestRoom bytes, no terminating zero); returns its length.
// shortest_fast (real48_shortest.cpp) returns 0 where it cannot decide
// (for a zero); shortest_exact (decimal_format.cpp) finds the same text
// from the exact decimal digits, and is what the fast path falls back on.
std::size_t shortest_fast(uint64_t word, char *out);
std::size_t shortest_exact(uint64_t word, char *out);

qv_data_status format(qv_real48 x, qv_real48_format_mode mode, int digits, char *buffer,
                      std::size_t size, std::size_t *length);

}  // namespace qv::data

#endif
