// internal.h - the unpacked form of a 48-bit real and the one routine that
// rounds and packs every computed result.
//
// Method: a value is unpacked into sign, biased exponent and a 48-bit
// working significand: the 40 significant bits (leading 1 at bit 47) followed
// by 8 guard bits. Every arithmetic primitive forms its result in that shape
// and hands it to round_pack(), which rounds half away from zero by adding
// half a unit of the last place (0x80 in the guard byte) to the magnitude,
// lets a carry out of the significand raise the exponent, drops the guard
// byte, turns a result below 2^-128 into six zero bytes and raises 205 for a
// result above the largest value. Failing primitives carry the return
// address of their public entry down to the raising routine.
#ifndef QV_REAL48_INTERNAL_H
#define QV_REAL48_INTERNAL_H

#include <cstdint>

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

inline uint64_t fraction(Real x) {
    return uint64_t{x.b[1]} | uint64_t{x.b[2]} << 8 | uint64_t{x.b[3]} << 16 |
           uint64_t{x.b[4]} << 24 | uint64_t{x.b[5] & 0x7Fu} << 32;
}

inline Unpacked unpack(Real x) {
    Unpacked u;
    u.neg = (x.b[5] & 0x80u) != 0;
    u.exp = x.b[0];
    u.sig = u.exp == 0 ? 0 : (fraction(x) | uint64_t{1} << 39);
    return u;
}

// Packs an exponent in 1..255 and 39 fraction bits without rounding.
inline Real pack_exact(bool neg, int exp, uint64_t frac39) {
    Real r;
    r.b[0] = static_cast<uint8_t>(exp);
    r.b[1] = static_cast<uint8_t>(frac39);
    r.b[2] = static_cast<uint8_t>(frac39 >> 8);
    r.b[3] = static_cast<uint8_t>(frac39 >> 16);
    r.b[4] = static_cast<uint8_t>(frac39 >> 24);
    r.b[5] = static_cast<uint8_t>(((frac39 >> 32) & 0x7Fu) | (neg ? 0x80u : 0u));
    return r;
}

// Rounds and packs sign, biased exponent and working significand m48
// (kLead <= m48 < kCarry, or 0 for a zero result). Exponents below 1 after
// rounding give six zero bytes; above 255 raise 205 at `site`.
Real round_pack(bool neg, int exp, uint64_t m48, Site site);

// The primitives with the place of the call to report when they fail.
Real add_at(Real x, Real y, Site site);
Real mul_at(Real x, Real y, Site site);
Real div_at(Real x, Real y, Site site);
Real from_double_at(double v, Site site);

}  // namespace qv::real48::detail

#endif
