// mul_core.h - multiply on images, the one core for the entries of mul.cpp
// and the sine's reduction.
//
// Method: the two 40-bit significands give an exact product of 79 or 80
// bits; its top 48 bits (the working form) go to round_pack, the bits below
// are dropped, which gives the same result as rounding the exact product
// (choices.h). A zero operand gives six zero bytes; with Known `nonzero`
// that test is skipped, with `positive` the sign, with `in_range`
// round_pack's range tests. halve_core and twice_core give the bits of a
// product with 1/2 and with 2 from the exponent byte alone.
#ifndef QV_REAL48_MUL_CORE_H
#define QV_REAL48_MUL_CORE_H

#include "math/real48/internal.h"

namespace qv::real48::detail {

template <Known k = Known{}>
__attribute__((always_inline)) inline uint64_t mul_core(uint64_t vx, uint64_t vy) {
    if constexpr (!k.nonzero) {
        if ((vx & kExpMask) == 0 || (vy & kExpMask) == 0)
            return 0;
    }
    unsigned __int128 p = static_cast<unsigned __int128>(working(vx) >> kGuardBits) *
                          (working(vy) >> kGuardBits);
    // p lies in [2^78, 2^80): p / 2^31 has 48 or 49 bits; keep the top 48.
    uint64_t m49 = static_cast<uint64_t>(p >> 31);
    int top = static_cast<int>(m49 >> 48);
    // value = m 2^(31 + top + ea + eb - 2 kBias - 78) = m 2^(e - kBias - 47)
    int exp = static_cast<int>(vx & kExpMask) + static_cast<int>(vy & kExpMask) - kBias + top;
    uint64_t sign = k.positive ? 0 : (vx ^ vy) & kSignBit;
    return round_pack<k>(Working{sign, exp, m49 >> top});
}

// mul_core(v, 1/2): a non-zero v with its exponent byte lowered by one (the
// product of the significands is exact), zero when that leaves 0 (the
// underflow) or for a zero v.
__attribute__((always_inline)) inline uint64_t halve_core(uint64_t v) {
    uint64_t keep = 0 - static_cast<uint64_t>((v & kExpMask) > 1);  // all ones to keep v - 1
    return (v - 1) & keep;
}

// mul_core(2, v): a non-zero v with its exponent byte raised by one,
// kOverflow from exponent byte 255 on, zero for a zero v.
__attribute__((always_inline)) inline uint64_t twice_core(uint64_t v) {
    if ((v & kExpMask) == 0)
        return 0;
    if ((v & kExpMask) == static_cast<uint64_t>(choices::kMaxExp))
        return kOverflow;
    return v + 1;
}

}  // namespace qv::real48::detail

#endif
