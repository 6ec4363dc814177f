// add_core.h - add and subtract on images, inline for the entries of
// add.cpp and for the sine's reduction.
//
// Method: a zero operand (exponent byte 0, either sign) returns the other
// operand unchanged; subtract flips the sign bit of its second operand and
// adds. Otherwise both significands get a zero guard byte (48 bits) and the
// one with the smaller exponent is shifted right by the exponent difference
// d. This is the single place where the guard byte of add and subtract is
// decided: bits shifted out below the guard byte are dropped (truncated),
// not kept as a sticky bit, before the sum or difference is formed and
// rounded by round_pack. For d <= 8 nothing is dropped; for d >= 41 (kIgnore)
// the smaller operand is ignored and the larger returned unchanged, so
// 1 + 2^-41 is 1 and 1 - 1.5 x 2^-41 is 1. A carry out of the sum shifts the
// sum right by one bit (that bit is dropped, which cannot change the rounded
// result); a difference is shifted left until its leading 1 is at bit 47. An
// exact cancellation gives six zero bytes.
#ifndef QV_REAL48_ADD_CORE_H
#define QV_REAL48_ADD_CORE_H

#include "math/real48/internal.h"

namespace qv::real48::detail {

// Exponent difference at which the smaller operand no longer counts.
constexpr int kIgnore = 41;

// Works on the bit images, so that subtract flips the sign with one xor.
__attribute__((always_inline)) inline Real add_core(uint64_t vx, uint64_t vy, Site site) {
    if ((vx & 0xFF) == 0)
        return from_bits(vy);
    if ((vy & 0xFF) == 0)
        return from_bits(vx);
    Unpacked a = unpack_bits(vx);
    Unpacked b = unpack_bits(vy);
    bool swapped = a.exp < b.exp || (a.exp == b.exp && a.sig < b.sig);
    if (swapped) {
        Unpacked t = a;
        a = b;
        b = t;
    }
    int d = a.exp - b.exp;
    if (d >= kIgnore)
        return from_bits(swapped ? vy : vx);
    uint64_t big = a.sig << kGuardBits;
    uint64_t small = (b.sig << kGuardBits) >> d;
    int exp = a.exp;
    uint64_t m;
    if (a.neg == b.neg) {
        m = big + small;
        if (m >= kCarry) {
            m >>= 1;
            ++exp;
        }
    } else {
        m = big - small;
        if (m == 0)
            return kZero;
        int shift = __builtin_clzll(m) - (63 - 47);
        m <<= shift;
        exp -= shift;
    }
    return round_pack(a.neg, exp, m, site);
}

}  // namespace qv::real48::detail

#endif
