// mul.cpp - multiply and square.
//
// Method: the two 40-bit significands give an exact product of 79 or 80
// bits; its top 48 bits (40 bits and a guard byte) go to round_pack, the
// bits below are dropped. Dropping bits below the half-unit bit before
// adding half a unit gives the same result as rounding the exact product
// half away from zero. A zero operand gives six zero bytes.
#include "math/real48/internal.h"

namespace qv::real48 {
namespace detail {

// Inlined into the public entries; mul_at is the same for the other
// primitives that call it.
__attribute__((always_inline)) inline Real mul_core(Real x, Real y, Site site) {
    if ((to_bits(x) & 0xFF) == 0 || (to_bits(y) & 0xFF) == 0)
        return kZero;
    Unpacked a = unpack(x);
    Unpacked b = unpack(y);
    unsigned __int128 p = static_cast<unsigned __int128>(a.sig) * b.sig;
    // p lies in [2^78, 2^80): keep its top 48 bits.
    int shift = (p >> 79) != 0 ? 32 : 31;
    uint64_t m = static_cast<uint64_t>(p >> shift);
    // value = m 2^(shift + ea + eb - 2 kBias - 78) = m 2^(e - kBias - 47)
    int exp = a.exp + b.exp - kBias + shift - 31;
    return round_pack(a.neg != b.neg, exp, m, site);
}

Real mul_at(Real x, Real y, Site site) { return mul_core(x, y, site); }

}  // namespace detail

__attribute__((noinline)) Real mul(Real x, Real y) {
    return detail::mul_core(x, y, __builtin_return_address(0));
}

__attribute__((noinline)) Real sqr(Real x) {
    return detail::mul_core(x, x, __builtin_return_address(0));
}

}  // namespace qv::real48
