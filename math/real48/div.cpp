// div.cpp - divide: the entries over div_core (div_core.h), with the
// operands by reference (real48.h), by value (real48.h's template) and as
// images (bits.h). A divisor with exponent byte 0 raises 200, a result
// above the range 205, each with the entry's return address.
#include "math/real48/bits.h"
#include "math/real48/div_core.h"
#include "math/real48/entry.h"

namespace qv::real48 {

using detail::checked;
using detail::div_core;
using detail::to_bits;

__attribute__((noinline)) Result div(const Real &x, const Real &y) {
    return Result{checked(div_core(to_bits(x), to_bits(y)))};
}

template <>
__attribute__((noinline)) Real div<>(Real x, Real y) {
    return detail::from_bits(checked(div_core(to_bits(x), to_bits(y))));
}

__attribute__((noinline)) uint64_t bits::div(uint64_t x, uint64_t y) {
    return checked(div_core(x, y));
}

}  // namespace qv::real48
