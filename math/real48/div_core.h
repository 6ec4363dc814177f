// div_core.h - divide on images, the one core for the entry of div.cpp, the
// exponential's reciprocal and the sine's reduction.
//
// Method: a divisor with exponent byte 0 (either sign) gives error 200; a
// zero dividend gives six zero bytes. Otherwise the quotient of the 40-bit
// significands a / b, scaled to the 48 bits of the working form,
// q = floor(a 2^(47 + s) / b) with s = 1 when a < b (so that q has 48
// bits), goes to round_pack; truncating it first gives the same result as
// rounding the exact quotient (choices.h).
//
// q is formed by two 64-bit integer divisions of 24 (or 23) bits each. For
// a divisor known at compile time (the template parameter kDivisor, an
// image) it is a multiplication with the reciprocal M = floor(2^(87 + s) / b)
// and a shift by 40: since a < 2^40, a M / 2^40 lies within 1 below
// a 2^(47 + s) / b, so the estimate is q or q - 1, and the exact remainder,
// which then lies in [0, 2b), corrects it. Known `nonzero` skips the zero
// tests, `positive` the sign, `in_range` round_pack's range tests.
#ifndef QV_REAL48_DIV_CORE_H
#define QV_REAL48_DIV_CORE_H

#include "math/real48/internal.h"

namespace qv::real48::detail {

template <uint64_t kDivisor>
__attribute__((always_inline)) inline uint64_t quotient(uint64_t a, uint64_t b, int s) {
    if constexpr (kDivisor == 0) {
        uint64_t n1 = a << (47 + s - 24);  // a < 2^40, so this fits in 64 bits
        uint64_t q1 = n1 / b;
        uint64_t r1 = n1 % b;
        return (q1 << 24) | ((r1 << 24) / b);
    } else {
        constexpr uint64_t kB = working(kDivisor) >> kGuardBits;
        static constexpr uint64_t kRecip[2] = {
            static_cast<uint64_t>((static_cast<unsigned __int128>(1) << 87) / kB),
            static_cast<uint64_t>((static_cast<unsigned __int128>(1) << 88) / kB)};
        uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(a) * kRecip[s]) >> 40);
        uint64_t rem = (a << (47 + s)) - q * kB;
        return q + (rem >= kB);  // no branch: the estimate is low about half the time
    }
}

template <Known k = Known{}, uint64_t kDivisor = 0>
__attribute__((always_inline)) inline uint64_t div_core(uint64_t vx, uint64_t vy) {
    if constexpr (kDivisor != 0)
        vy = kDivisor;
    if constexpr (!k.nonzero) {
        if ((vy & kExpMask) == 0)
            return error(kDivisionByZero);
        if ((vx & kExpMask) == 0)
            return 0;
    }
    uint64_t a = working(vx) >> kGuardBits;
    uint64_t b = working(vy) >> kGuardBits;
    int s = a < b ? 1 : 0;
    uint64_t q = quotient<kDivisor>(a, b, s);
    // value = q 2^(ea - eb - 47 - s) = q 2^(e - kBias - 47)
    int exp = static_cast<int>(vx & kExpMask) - static_cast<int>(vy & kExpMask) + kBias - s;
    uint64_t sign = k.positive ? 0 : (vx ^ vy) & kSignBit;
    return round_pack<k>(Working{sign, exp, q});
}

}  // namespace qv::real48::detail

#endif
