// mul.cpp - multiply and square.
//
// Method: the two 40-bit significands give an exact product of 79 or 80
// bits; its top 48 bits (40 bits and a guard byte) go to round_pack_image,
// the bits below are dropped. Dropping bits below the half-unit bit before
// adding half a unit gives the same result as rounding the exact product
// half away from zero. A zero operand gives six zero bytes.
#include "math/real48/internal.h"

namespace qv::real48 {
namespace detail {

__attribute__((always_inline)) inline uint64_t mul_core(uint64_t vx, uint64_t vy, Site site) {
    if ((vx & 0xFF) == 0 || (vy & 0xFF) == 0)
        return 0;
    unsigned __int128 p = static_cast<unsigned __int128>(working(vx) >> kGuardBits) *
                          (working(vy) >> kGuardBits);
    // p lies in [2^78, 2^80): p / 2^31 has 48 or 49 bits; keep the top 48.
    uint64_t m49 = static_cast<uint64_t>(p >> 31);
    int top = static_cast<int>(m49 >> 48);
    // value = m 2^(31 + top + ea + eb - 2 kBias - 78) = m 2^(e - kBias - 47)
    int exp = static_cast<int>(vx & 0xFF) + static_cast<int>(vy & 0xFF) - kBias + top;
    return round_pack_image((vx ^ vy) & kSignBit, exp, m49 >> top, site);
}

uint64_t mul_image(uint64_t x, uint64_t y, Site site) { return mul_core(x, y, site); }

}  // namespace detail

__attribute__((noinline)) Real mul(Real x, Real y) {
    return detail::from_bits(
        detail::mul_core(detail::to_bits(x), detail::to_bits(y), __builtin_return_address(0)));
}

__attribute__((noinline)) Real sqr(Real x) {
    uint64_t v = detail::to_bits(x);
    return detail::from_bits(detail::mul_core(v, v, __builtin_return_address(0)));
}

}  // namespace qv::real48
