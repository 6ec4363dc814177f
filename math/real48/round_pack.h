// round_pack.h - the working form of a 48-bit real and the one routine that
// rounds and packs every value put into the format (format.h): the
// component's results and conversions, and libqvdata's conversions from
// doubles and from decimal text; and the exact way back to a double.
//
// Method: a value to be stored is first put into the working form, a sign,
// a biased exponent that may lie outside 1..255, and a working significand
// of 48 bits (the 40 significant bits with the leading 1 at bit 47, then
// the guard byte, anything below it truncated), and handed to round_pack(),
// which rounds as choices.h tells and packs it into an image (the six bytes
// as the low 48 bits of an integer). A step that fails returns an error
// code in place of an image.
#ifndef QV_REAL48_ROUND_PACK_H
#define QV_REAL48_ROUND_PACK_H

#include <bit>
#include <cstdint>

#include "math/real48/choices.h"
#include "math/real48/format.h"
#include "math/real48/real48.h"

namespace qv::real48::detail {

// --- Results and errors --------------------------------------------------

// A step returns an image (below 2^48) or, for a failure, the runtime error
// number with bit 63 set. The exported entry that receives an error raises
// it with its own return address, so reading the address costs nothing on
// the path that succeeds.
constexpr uint64_t error(int code) { return uint64_t{1} << 63 | static_cast<uint64_t>(code); }
constexpr bool failed(uint64_t r) { return r > Format::kImageMask; }
constexpr int error_code(uint64_t r) { return static_cast<int>(r & 0xFFFF); }
inline constexpr uint64_t kOverflow = error(kOutOfRange);

// What a caller knows about a step's operands and result, given to the
// shared cores as a template parameter: each fact lets a core skip a test
// and never changes the bits it gives.
struct Known {
    bool nonzero = false;   // no operand is a zero (exponent byte 0)
    bool positive = false;  // no operand (nor a wide value) has its sign bit set
    bool ordered = false;   // add: abs(x) >= abs(y)
    bool near = false;      // add: the exponents differ by less than kIgnoreDifference
    bool differ = false;    // add: the magnitudes are subtracted (the signs differ,
                            // or with `positive` the caller asks for x - y)
    bool in_range = false;  // the result's exponent byte stays within 1..255
    bool exact = false;     // the guard byte is zero: rounding changes nothing
    bool no_carry = false;  // rounding never carries out of the significand
};

// The working form of a result before rounding.
struct Working {
    uint64_t sign;  // Format::kSignMask or 0
    int exp;        // biased exponent, may lie outside 1..255
    uint64_t sig;   // 2^47 <= sig < 2^48, or below 2^47 only with exp < 1
};

static_assert(choices::kWorkingBits == Format::kImageBits,
              "the working significand and the image have the same width");

// The rounding-and-packing routine: rounds half away from zero (choices.h)
// and packs; an exponent below 1 after rounding gives the underflow image,
// above kMaxExp gives kOverflow.
template <Known k = Known{}>
__attribute__((always_inline)) inline uint64_t round_pack(Working w) {
    uint64_t m = w.sig;
    int exp = w.exp;
    if constexpr (!k.exact)
        m += choices::kHalfUlp;
    if constexpr (!k.exact && !k.no_carry) {
        int carry = static_cast<int>(m >> choices::kWorkingBits);
        m >>= carry;
        exp += carry;
    }
    if constexpr (!k.in_range) {
        if (static_cast<unsigned>(exp - Format::kMinExponent) >=
            static_cast<unsigned>(choices::kMaxExp - Format::kMinExponent + 1)) {
            if (exp < Format::kMinExponent)
                return choices::kUnderflowImage;
            return kOverflow;
        }
    }
    return (m & Format::kFractionField) | static_cast<uint64_t>(exp) | w.sign;
}

// A value of a wider format in the working form, and the place of the
// value within the last place of its 40 significant bits: the significand
// bits below them (the guard byte first), in units of 2^-64 of that place,
// so that 2^63 is the midpoint of two 48-bit reals.
struct Wide {
    Working w;
    uint64_t place;
};

// A double in the working form, exactly: its 53-bit significand split into
// the top 48 bits and the 5 below, its 13 bits below the 40 the place. A
// zero or subnormal double gets an exponent far below 1 (it rounds to
// zero), an infinity or NaN one far above 255 (out of range).
template <Known k = Known{}>
__attribute__((always_inline)) inline Wide wide(double y) {
    constexpr int kBelow = Format::kDoubleFractionBits + 1 - choices::kWorkingBits;  // 5
    uint64_t b = std::bit_cast<uint64_t>(y);
    uint64_t sign = k.positive ? 0 : (b >> Format::kDoubleSignDistance) & Format::kSignMask;
    int e = static_cast<int>((b >> Format::kDoubleFractionBits) & 0x7FF);
    uint64_t sig53 = (b & ((uint64_t{1} << Format::kDoubleFractionBits) - 1)) |
                     uint64_t{1} << Format::kDoubleFractionBits;
    return Wide{Working{sign, e - Format::kDoubleBiasOffset, sig53 >> kBelow},
                b << (64 - Format::kDoubleExtraBits)};
}

// Exact conversion of an image to a double: the exponent byte moves into
// the double's exponent field (bias 1023 instead of 129) and the 39
// fraction bits to the top of its 52. Every exponent byte 0 gives +0.0.
template <Known k = Known{}>
__attribute__((always_inline)) inline double bits_to_double(uint64_t v) {
    uint64_t e = v & Format::kExponentMask;
    if constexpr (!k.nonzero) {
        if (e == 0)
            return 0.0;
    }
    uint64_t d = (e + Format::kDoubleBiasOffset) << Format::kDoubleFractionBits |
                 (v & Format::kFractionField) << (Format::kDoubleExtraBits - Format::kFractionShift);
    if constexpr (!k.positive)
        d |= (v & Format::kSignMask) << Format::kDoubleSignDistance;
    return std::bit_cast<double>(d);
}

}  // namespace qv::real48::detail

#endif
