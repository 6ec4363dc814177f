// real48_text.h - six-byte reals of a record as decimal text and back,
// on the bytes in place.
//
// Formatting gives the fewest significant digits that parse back to the
// same six bytes; parsing gives the nearest 48-bit real, halves away from
// zero. The record converter uses this pair on both sides, so everything
// it writes reads back byte for byte.
#ifndef QV_DATA_REAL48_TEXT_H
#define QV_DATA_REAL48_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv::data {

enum class RealForm {
    Zero,          // six zero bytes
    NegativeZero,  // 00 00 00 00 00 80
    OddZero,       // exponent byte 0 with other bits set: zero, but no text gives these bytes
    Normal,
};
RealForm classify_real(const uint8_t *b);

// Room for the longest text: sign, 14 digits, point, "0.0000", exponent.
inline constexpr std::size_t kRealTextMax = 32;

// Writes the shortest decimal of a Normal value ("0" and "-0" for the two
// plain zeros) to out; returns its length. From 1e-4 to below 1e12 without
// an exponent ("10", "0.00015"), else as "1.5e+20", "2.5e-07" (the layout
// of libqvdata's qv_real48_format).
std::size_t format_real(const uint8_t *b, char *out);

enum class ParseStatus { Ok,
                         NotANumber,
                         OutOfRange };
// A decimal number (sign, digits, point, exponent) to six bytes, as
// libqvdata's qv_real48_parse; "-0" gives the negative zero, magnitudes
// below the smallest real give zero.
ParseStatus parse_real(std::string_view text, uint8_t *b);

// The fast formatting path alone: false when it cannot decide exactly
// (then format_real takes the exact path of qv_real48_format). For tests.
bool format_real_fast(const uint8_t *b, char *out, std::size_t *len);
std::size_t format_real_slow(const uint8_t *b, char *out);

}  // namespace qv::data

#endif
