// internal.h - the working form of a 48-bit real and the one routine that
// rounds and packs every result of the component.
//
// Method: a value is handled as its image, the six bytes as the low 48 bits
// of an integer (byte 0 lowest): exponent byte in bits 0-7, the 39 fraction
// bits in 8-46, sign in bit 47. Every computed result, whether from the
// arithmetic, a conversion, the square root or a wide function value, is
// first put into one working form, a sign, a biased exponent that may lie
// outside 1..255, and a working significand of 48 bits (the 40 significant
// bits with the leading 1 at bit 47, then the guard byte, anything below it
// truncated), and handed to round_pack(), which rounds as choices.h tells
// and packs. A step that fails returns an error code in place of an image;
// only the exported entries raise it, with their own return address as the
// place of the call.
#ifndef QV_REAL48_INTERNAL_H
#define QV_REAL48_INTERNAL_H

#include <bit>
#include <cstdint>
#include <cstring>

#include "math/real48/choices.h"
#include "math/real48/real48.h"

namespace qv::real48::detail {

inline constexpr int kGuardBits = choices::kGuardBits;
inline constexpr uint64_t kLead = uint64_t{1} << (choices::kWorkingBits - 1);  // bit 47
inline constexpr uint64_t kCarry = kLead << 1;                                 // bit 48
inline constexpr uint64_t kFracMask = (uint64_t{1} << 39) - 1;                 // the 39 stored fraction bits
inline constexpr uint64_t kFracField = kFracMask << 8;                         // the fraction in an image
inline constexpr uint64_t kSignBit = uint64_t{1} << 47;
inline constexpr uint64_t kMagMask = kSignBit - 1;  // everything but the sign
inline constexpr int kBias = 129;

// --- Images --------------------------------------------------------------

// Read and written as a 32-bit and a 16-bit piece, which compiles to a few
// register operations.
inline uint64_t to_bits(Real x) {
    uint32_t lo;
    uint16_t hi;
    std::memcpy(&lo, x.b, 4);
    std::memcpy(&hi, x.b + 4, 2);
    return lo | uint64_t{hi} << 32;
}

inline Real from_bits(uint64_t v) {
    Real r;
    std::memcpy(r.b, &v, 6);  // the low six bytes (little-endian)
    return r;
}

// The image of a constant, at compile time.
constexpr uint64_t image(Real x) {
    uint64_t v = 0;
    for (int i = 5; i >= 0; --i)
        v = v << 8 | x.b[i];
    return v;
}

// The working significand of a non-zero image: the fraction field (already
// at bits 8-46) with the leading 1 at bit 47 and a zero guard byte.
constexpr uint64_t working(uint64_t v) { return (v & kFracField) | kLead; }

// The order of magnitudes: the exponent byte rotated above the fraction
// gives keys that compare as (exponent, fraction). A zero (exponent byte 0)
// gets a key below 2^39, below that of every non-zero value.
constexpr uint64_t magnitude_key(uint64_t v) { return std::rotr(v & kMagMask, 8); }

// --- Results and errors --------------------------------------------------

// A step returns an image (below 2^48) or, for a failure, the runtime error
// number with bit 63 set. The exported entry that receives an error raises
// it with its own return address, so reading the address costs nothing on
// the path that succeeds.
constexpr uint64_t error(int code) { return uint64_t{1} << 63 | static_cast<uint64_t>(code); }
constexpr bool failed(uint64_t r) { return r >= kCarry; }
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
    uint64_t sign;  // kSignBit or 0
    int exp;        // biased exponent, may lie outside 1..255
    uint64_t sig;   // kLead <= sig < kCarry, or below kLead only with exp < 1
};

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
        int carry = static_cast<int>(m >> 48);
        m >>= carry;
        exp += carry;
    }
    if constexpr (!k.in_range) {
        if (static_cast<unsigned>(exp - 1) >= static_cast<unsigned>(choices::kMaxExp)) {
            if (exp < 1)
                return choices::kUnderflowImage;
            return kOverflow;
        }
    }
    return (m & kFracField) | static_cast<uint64_t>(exp) | w.sign;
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
    uint64_t b = std::bit_cast<uint64_t>(y);
    uint64_t sign = k.positive ? 0 : (b >> 16) & kSignBit;
    int e = static_cast<int>((b >> 52) & 0x7FF);
    uint64_t sig53 = (b & ((uint64_t{1} << 52) - 1)) | uint64_t{1} << 52;
    return Wide{Working{sign, e - (1023 - kBias), sig53 >> 5}, b << (64 - 13)};
}

// --- Reading images ------------------------------------------------------

// Exact conversion of an image to a double: the exponent byte moves into
// the double's exponent field (bias 1023 instead of 129) and the 39
// fraction bits to the top of its 52.
template <Known k = Known{}>
__attribute__((always_inline)) inline double bits_to_double(uint64_t v) {
    uint64_t e = v & 0xFF;
    if constexpr (!k.nonzero) {
        if (e == 0)
            return 0.0;
    }
    uint64_t d = (e + (1023 - kBias)) << 52 | (v & kFracField) << (52 - 39 - 8);
    if constexpr (!k.positive)
        d |= (v & kSignBit) << (63 - 47);
    return std::bit_cast<double>(d);
}

// Compare on images: the sign bit first (a set sign is the smaller, even on
// a zero), then the magnitude as (exponent, fraction) with every exponent-0
// value the same zero, reversed for two negatives.
inline int cmp_bits(uint64_t vx, uint64_t vy) {
    bool nx = (vx & kSignBit) != 0;
    bool ny = (vy & kSignBit) != 0;
    if (nx != ny)
        return nx ? -1 : 1;
    auto key = [](uint64_t v) -> uint64_t { return (v & 0xFF) == 0 ? 0 : magnitude_key(v); };
    uint64_t kx = key(vx);
    uint64_t ky = key(vy);
    int order = kx < ky ? -1 : (kx > ky ? 1 : 0);
    return nx ? -order : order;
}

// An image in the working form (a zero gives a zero significand).
inline Working unpack(uint64_t v) {
    int exp = static_cast<int>(v & 0xFF);
    return Working{v & kSignBit, exp, exp == 0 ? 0 : working(v)};
}

}  // namespace qv::real48::detail

#endif
