// div.cpp - divide: the entry over div_core (div_core.h). A divisor with
// exponent byte 0 raises 200, a result above the range 205, each with the
// entry's return address.
#include "math/real48/bits.h"
#include "math/real48/div_core.h"
#include "math/real48/raise.h"

namespace qv::real48 {

__attribute__((noinline)) Real div(Real x, Real y) {
    uint64_t r = detail::div_core(detail::to_bits(x), detail::to_bits(y));
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return detail::from_bits(r);
}

__attribute__((noinline)) uint64_t bits::div(uint64_t x, uint64_t y) {
    uint64_t r = detail::div_core(x, y);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return r;
}

}  // namespace qv::real48
