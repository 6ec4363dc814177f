// internal.h - the unpacked form of a 48-bit real and the one routine that
// rounds and packs every computed result.
//
// Method: a value is handled as its image, the six bytes as the low 48
// bits of an integer, and unpacked into sign, biased exponent and a 48-bit
// working significand: the 40 significant bits (leading 1 at bit 47) followed
// by 8 guard bits. Every arithmetic primitive forms its result in that shape
// and hands it to round_pack_image(), which rounds half away from zero by
// adding half a unit of the last place (0x80 in the guard byte) to the
// magnitude, lets a carry out of the significand raise the exponent, drops
// the guard byte, turns a result below 2^-128 into six zero bytes and gives
// kOverflow for a result above the largest value. The public entry of a
// failing primitive raises the runtime error with its own return address,
// the place of the call that reached it.
#ifndef QV_REAL48_INTERNAL_H
#define QV_REAL48_INTERNAL_H

#include <cstdint>
#include <cstring>

#include "math/real48/real48.h"

namespace qv::real48::detail {

// Address of the call that reached a public primitive.
using Site = const void *;

// Bits of the working significand.
inline constexpr int kGuardBits = 8;                          // guard byte below the 40 bits
inline constexpr uint64_t kLead = uint64_t{1} << 47;          // leading 1 of a working significand
inline constexpr uint64_t kCarry = uint64_t{1} << 48;         // a carry out of the significand
inline constexpr uint64_t kHalfUlp = uint64_t{1} << (kGuardBits - 1);
inline constexpr uint64_t kFracMask = (uint64_t{1} << 39) - 1;  // the 39 stored fraction bits
inline constexpr int kBias = 129;
inline constexpr int kMaxExp = 255;

struct Unpacked {
    bool neg;
    int exp;      // biased exponent, 0 for a zero
    uint64_t sig; // 40 significant bits with the leading 1 (bit 39); 0 for a zero
};

// The six bytes as the low 48 bits of an integer (byte 0 lowest): exponent
// in bits 0-7, fraction in bits 8-46, sign in bit 47. Read and written as a
// 32-bit and a 16-bit piece, which compiles to a few register operations.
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

inline constexpr uint64_t kSignBit = uint64_t{1} << 47;

// The image of a constant, at compile time.
constexpr uint64_t image(Real x) {
    uint64_t v = 0;
    for (int i = 5; i >= 0; --i)
        v = v << 8 | x.b[i];
    return v;
}

// Exact conversion of an image to a double: the exponent byte moves into
// the double's exponent field (bias 1023 instead of 129) and the 39
// fraction bits to the top of its 52.
inline double bits_to_double(uint64_t v) {
    uint64_t e = v & 0xFF;
    if (e == 0)
        return 0.0;
    uint64_t d = (e + (1023 - kBias)) << 52 | ((v >> 8) & kFracMask) << (52 - 39) |
                 (v & kSignBit) << (63 - 47);
    double r;
    std::memcpy(&r, &d, sizeof r);
    return r;
}

// Compare on images: the sign bit first (a set sign is the smaller, even on
// a zero), then the magnitude as (exponent, fraction) with every exponent-0
// value the same zero, reversed for two negatives.
inline int cmp_bits(uint64_t vx, uint64_t vy) {
    bool nx = (vx & kSignBit) != 0;
    bool ny = (vy & kSignBit) != 0;
    if (nx != ny)
        return nx ? -1 : 1;
    auto key = [](uint64_t v) -> uint64_t {
        return (v & 0xFF) == 0 ? 0 : ((v & 0xFF) << 39 | ((v >> 8) & kFracMask));
    };
    uint64_t kx = key(vx);
    uint64_t ky = key(vy);
    int order = kx < ky ? -1 : (kx > ky ? 1 : 0);
    return nx ? -order : order;
}

inline uint64_t fraction(Real x) { return (to_bits(x) >> 8) & kFracMask; }

inline Unpacked unpack_bits(uint64_t v) {
    Unpacked u;
    u.neg = (v & kSignBit) != 0;
    u.exp = static_cast<int>(v & 0xFF);
    u.sig = u.exp == 0 ? 0 : (((v >> 8) & kFracMask) | uint64_t{1} << 39);
    return u;
}

inline Unpacked unpack(Real x) { return unpack_bits(to_bits(x)); }

// Packs an exponent in 1..255 and 39 fraction bits without rounding.
inline Real pack_exact(bool neg, int exp, uint64_t frac39) {
    return from_bits(static_cast<uint64_t>(exp) | (frac39 & kFracMask) << 8 |
                     (neg ? kSignBit : 0));
}

[[noreturn]] void raise_out_of_range(Site site);

// In the image the fraction sits in bits 8-46, so a working significand
// with a zero guard byte is the image's fraction field plus the leading 1 at
// bit 47, and a rounded working significand goes back by masking.
inline constexpr uint64_t kFracField = kFracMask << 8;
inline constexpr uint64_t kMagMask = kSignBit - 1;  // everything but the sign

constexpr uint64_t working(uint64_t v) { return (v & kFracField) | kLead; }

// Returned instead of an image by a computation whose result is above the
// largest value; no image has bits above bit 47. The public entry that
// receives it raises 205 with its own return address, so that reading the
// address costs nothing on the path that succeeds.
inline constexpr uint64_t kOverflow = ~uint64_t{0};

// The rounding-and-packing routine. Rounds and packs a sign (kSignBit or
// 0), a biased exponent and a working significand m48 (kLead <= m48 <
// kCarry) into an image: exponents below 1 after rounding give zero
// (underflow is never an error); above 255 give kOverflow.
inline uint64_t round_pack_image(uint64_t sign, int exp, uint64_t m48) {
    uint64_t m = m48 + kHalfUlp;
    if (m >= kCarry) {
        m >>= 1;
        ++exp;
    }
    if (static_cast<unsigned>(exp - 1) >= static_cast<unsigned>(kMaxExp)) {
        if (exp < 1)
            return 0;
        return kOverflow;
    }
    return (m & kFracField) | static_cast<uint64_t>(exp) | sign;
}

// The primitives on images, for the other primitives that use them, with
// the place of the call to report when they fail.
// (Each gives kOverflow above the range; div_image wants a divisor with a
// non-zero exponent byte.)
uint64_t add_image(uint64_t x, uint64_t y);
uint64_t mul_image(uint64_t x, uint64_t y);
uint64_t div_image(uint64_t x, uint64_t y);
Real from_double_at(double v, Site site);

}  // namespace qv::real48::detail

#endif
