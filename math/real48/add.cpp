// add.cpp - add and subtract: the entries over add_core (add_core.h), with
// the operands by reference (real48.h), by value (real48.h's templates) and
// as images (bits.h). Subtract adds the second operand with its sign bit
// flipped. A result above the range raises 205 with the entry's return
// address.
#include "math/real48/add_core.h"
#include "math/real48/bits.h"
#include "math/real48/entry.h"

namespace qv::real48 {

using detail::add_core;
using detail::checked;
using detail::kSignBit;
using detail::to_bits;

__attribute__((noinline)) Result add(const Real &x, const Real &y) {
    return Result{checked(add_core(to_bits(x), to_bits(y)))};
}

__attribute__((noinline)) Result sub(const Real &x, const Real &y) {
    return Result{checked(add_core(to_bits(x), to_bits(y) ^ kSignBit))};
}

template <>
__attribute__((noinline)) Real add<>(Real x, Real y) {
    return detail::from_bits(checked(add_core(to_bits(x), to_bits(y))));
}

template <>
__attribute__((noinline)) Real sub<>(Real x, Real y) {
    return detail::from_bits(checked(add_core(to_bits(x), to_bits(y) ^ kSignBit)));
}

__attribute__((noinline)) uint64_t bits::add(uint64_t x, uint64_t y) {
    return checked(add_core(x, y));
}

__attribute__((noinline)) uint64_t bits::sub(uint64_t x, uint64_t y) {
    return checked(add_core(x, y ^ kSignBit));
}

}  // namespace qv::real48
