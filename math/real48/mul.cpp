// mul.cpp - multiply and square: the entries over mul_core (mul_core.h),
// with the operands by reference (real48.h), by value (real48.h's
// templates) and as images (bits.h). A result above the range raises 205
// with the entry's return address.
#include "math/real48/bits.h"
#include "math/real48/entry.h"
#include "math/real48/mul_core.h"

namespace qv::real48 {

using detail::checked;
using detail::mul_core;
using detail::to_bits;

__attribute__((noinline)) Result mul(const Real &x, const Real &y) {
    return Result{checked(mul_core(to_bits(x), to_bits(y)))};
}

__attribute__((noinline)) Result sqr(const Real &x) {
    const uint64_t v = to_bits(x);
    return Result{checked(mul_core(v, v))};
}

template <>
__attribute__((noinline)) Real mul<>(Real x, Real y) {
    return detail::from_bits(checked(mul_core(to_bits(x), to_bits(y))));
}

template <>
__attribute__((noinline)) Real sqr<>(Real x) {
    const uint64_t v = to_bits(x);
    return detail::from_bits(checked(mul_core(v, v)));
}

__attribute__((noinline)) uint64_t bits::mul(uint64_t x, uint64_t y) {
    return checked(mul_core(x, y));
}

__attribute__((noinline)) uint64_t bits::sqr(uint64_t x) {
    return checked(mul_core(x, x));
}

}  // namespace qv::real48
