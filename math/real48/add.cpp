// add.cpp - add and subtract: the entries over add_core (add_core.h,
// where the guard byte of both is decided). Subtract adds the second
// operand with its sign bit flipped. A result above the range raises 205
// with the entry's return address.
#include "math/real48/add_core.h"
#include "math/real48/raise.h"

namespace qv::real48 {
namespace detail {

uint64_t add_image(uint64_t x, uint64_t y) { return add_core(x, y); }

}  // namespace detail

__attribute__((noinline)) Real add(Real x, Real y) {
    uint64_t r = detail::add_core(detail::to_bits(x), detail::to_bits(y));
    if (r == detail::kOverflow) [[unlikely]]
        raise_error(kOutOfRange, __builtin_return_address(0));
    return detail::from_bits(r);
}

__attribute__((noinline)) Real sub(Real x, Real y) {
    uint64_t r = detail::add_core(detail::to_bits(x), detail::to_bits(y) ^ detail::kSignBit);
    if (r == detail::kOverflow) [[unlikely]]
        raise_error(kOutOfRange, __builtin_return_address(0));
    return detail::from_bits(r);
}

}  // namespace qv::real48
