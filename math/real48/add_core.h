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
        if (magnitude_key(vx) < magnitude_key(vy)) {
            vb = vy;
            vs = vx;
        }
    }
    int eb = static_cast<int>(vb & kExpMask);
    int d = eb - static_cast<int>(vs & kExpMask);
    if constexpr (!k.near) {
        if (d >= choices::kIgnoreDifference)
            return vb;
    }
    uint64_t big = working(vb);
    uint64_t small = working(vs) >> d;
    uint64_t sign = k.positive ? 0 : vb & kSignBit;
    if (k.differ || ((vb ^ vs) & kSignBit)) {
        uint64_t m = big - small;
        if (m == 0)
            return 0;
        // Shift the leading 1 back up to bit 47 after a cancellation.
        int shift = __builtin_clzll(m) - (63 - 47);
        return round_pack<k>(Working{sign, eb - shift, m << shift});
    }
    uint64_t m = big + small;
    int carry = static_cast<int>(m >> 48);
    return round_pack<k>(Working{sign, eb + carry, m >> carry});
}

}  // namespace qv::real48::detail

#endif
