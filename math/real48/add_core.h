// add_core.h - add and subtract on images, the one core for the entries of
// add.cpp, the cosine's pi/2 - x and the sine's reduction.
//
// Method: a zero operand (exponent byte 0, either sign) returns the other
// operand unchanged; subtract flips the sign bit of its second operand and
// adds. Otherwise both significands get a zero guard byte (the working
// form) and the one with the smaller exponent is shifted right by the
// exponent difference d, bits shifted out below the guard byte dropped
// (choices.h); from d = kIgnoreDifference on the larger operand is returned
// unchanged. For d <= 8 nothing is dropped. A carry out of the sum shifts
// the sum right by one bit (that bit lies below the half-unit bit and
// cannot change the rounded result); a difference is shifted left until its
// leading 1 is at bit 47. An exact cancellation gives six zero bytes. The
// result goes to round_pack.
//
// Without branches on the data: operands in random order and with random
// signs would mispredict a branch half the time. The operands are ordered
// by a mask; from kIgnoreDifference on the smaller one is cleared by a
// mask, so that the sum is the larger operand, whose zero guard byte rounds
// to exactly itself; a difference is a sum
// with the smaller significand negated (two's complement, by a mask of the
// signs), and one count of leading zeros normalizes a carry (15 zeros:
// one bit right), a sum without one (16) and a cancellation (more: left).
//
// What a caller knows (Known) removes tests: with `nonzero` the zero tests,
// with `ordered` the operand swap, with `near` the ignore test, with
// `differ` the sum branch, with `positive` the sign, with `in_range`
// round_pack's range tests. `positive` with `differ` is x - y for two
// positive operands (the second's sign is not flipped).
#ifndef QV_REAL48_ADD_CORE_H
#define QV_REAL48_ADD_CORE_H

#include "math/real48/internal.h"

namespace qv::real48::detail {

// Works on the images, so that subtract flips the sign with one xor.
template <Known k = Known{}>
__attribute__((always_inline)) inline uint64_t add_core(uint64_t vx, uint64_t vy) {
    if constexpr (!k.nonzero) {
        if ((vx & kExpMask) == 0)
            return vy;
        if ((vy & kExpMask) == 0)
            return vx;
    }
    uint64_t vb = vx;  // the larger magnitude
    uint64_t vs = vy;
    if constexpr (!k.ordered) {
        const uint64_t swap = 0 - static_cast<uint64_t>(magnitude_key(vx) < magnitude_key(vy));
        const uint64_t t = (vx ^ vy) & swap;
        vb = vx ^ t;
        vs = vy ^ t;
    }
    const int eb = static_cast<int>(vb & kExpMask);
    const int d = eb - static_cast<int>(vs & kExpMask);
    const uint64_t big = working(vb);
    uint64_t small = working(vs) >> (d & 63);
    if constexpr (!k.near)
        small &= 0 - static_cast<uint64_t>(d < choices::kIgnoreDifference);
    const uint64_t sign = k.positive ? 0 : vb & kSignBit;
    // All ones when the magnitudes are subtracted.
    const uint64_t minus = k.differ ? ~uint64_t{0} : 0 - (((vb ^ vs) & kSignBit) >> Format::kSignShift);
    const uint64_t m = big + ((small ^ minus) - minus);
    if (m == 0)
        return 0;
    // The leading 1 from bit 48, 47 or below to bit 47.
    const int zeros = __builtin_clzll(m);
    return round_pack<k>(Working{sign, eb + (63 - 47) - zeros, (m << zeros) >> (63 - 47)});
}

}  // namespace qv::real48::detail

#endif
