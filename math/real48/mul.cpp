// mul.cpp - multiply and square: the entries over mul_core (mul_core.h).
#include "math/real48/mul_core.h"

namespace qv::real48 {
namespace detail {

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
