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
// rounded by round_pack_image. For d <= 8 nothing is dropped; for d >= 41 (kIgnore)
// the smaller operand is ignored and the larger returned unchanged, so
// 1 + 2^-41 is 1 and 1 - 1.5 x 2^-41 is 1. A carry out of the sum shifts the
// sum right by one bit (that bit is dropped, which cannot change the rounded
// result); a difference is shifted left until its leading 1 is at bit 47. An
// exact cancellation gives six zero bytes.
#ifndef QV_REAL48_ADD_CORE_H
#define QV_REAL48_ADD_CORE_H

#include <bit>

#include "math/real48/internal.h"

namespace qv::real48::detail {

// Exponent difference at which the smaller operand no longer counts.
constexpr int kIgnore = 41;

// Works on the images, so that subtract flips the sign with one xor.
__attribute__((always_inline)) inline uint64_t add_core(uint64_t vx, uint64_t vy) {
    if ((vx & 0xFF) == 0)
        return vy;
    if ((vy & 0xFF) == 0)
        return vx;
    // Magnitude order: rotating the exponent byte above the fraction gives
    // keys that compare as (exponent, fraction).
    uint64_t vb = vx;  // the larger magnitude
    uint64_t vs = vy;
    if (std::rotr(vx & kMagMask, 8) < std::rotr(vy & kMagMask, 8)) {
        vb = vy;
        vs = vx;
    }
    int eb = static_cast<int>(vb & 0xFF);
    int d = eb - static_cast<int>(vs & 0xFF);
    if (d >= kIgnore)
        return vb;
    uint64_t big = working(vb);
    uint64_t small = working(vs) >> d;
    if ((vb ^ vs) & kSignBit) {
        uint64_t m = big - small;
        if (m == 0)
            return 0;
        // Shift the leading 1 back up to bit 47 after a cancellation.
        int shift = __builtin_clzll(m) - (63 - 47);
        return round_pack_image(vb & kSignBit, eb - shift, m << shift);
    }
    uint64_t m = big + small;
    // A carry to bit 48 is shifted back; the bit it drops lies below the
    // half-unit bit and cannot change the rounded result.
    int carry = static_cast<int>(m >> 48);
    return round_pack_image(vb & kSignBit, eb + carry, m >> carry);
}

}  // namespace qv::real48::detail

#endif
