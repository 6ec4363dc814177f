// add.cpp - add and subtract: the entries over add_core (add_core.h).
// Subtract adds the second operand with its sign bit flipped. A result above
// the range raises 205 with the entry's return address.
#include "math/real48/add_core.h"
#include "math/real48/bits.h"
#include "math/real48/raise.h"

namespace qv::real48 {

__attribute__((noinline)) Real add(Real x, Real y) {
    uint64_t r = detail::add_core(detail::to_bits(x), detail::to_bits(y));
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return detail::from_bits(r);
}

__attribute__((noinline)) Real sub(Real x, Real y) {
    uint64_t r = detail::add_core(detail::to_bits(x), detail::to_bits(y) ^ detail::kSignBit);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return detail::from_bits(r);
}

__attribute__((noinline)) uint64_t bits::add(uint64_t x, uint64_t y) {
    uint64_t r = detail::add_core(x, y);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return r;
}

__attribute__((noinline)) uint64_t bits::sub(uint64_t x, uint64_t y) {
    uint64_t r = detail::add_core(x, y ^ detail::kSignBit);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return r;
}

}  // namespace qv::real48
