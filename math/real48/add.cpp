// add.cpp - add and subtract: the entries over add_core (add_core.h,
// where the guard byte of both is decided). Subtract adds the second
// operand with its sign bit flipped.
#include "math/real48/add_core.h"

namespace qv::real48 {
namespace detail {

uint64_t add_image(uint64_t x, uint64_t y, Site site) { return add_core(x, y, site); }

}  // namespace detail

__attribute__((noinline)) Real add(Real x, Real y) {
    return detail::from_bits(
        detail::add_core(detail::to_bits(x), detail::to_bits(y), __builtin_return_address(0)));
}

__attribute__((noinline)) Real sub(Real x, Real y) {
    return detail::from_bits(detail::add_core(detail::to_bits(x), detail::to_bits(y) ^ detail::kSignBit,
                                              __builtin_return_address(0)));
}

}  // namespace qv::real48
