// mul.cpp - multiply and square: the entries over mul_core (mul_core.h). A
// result above the range raises 205 with the entry's return address.
#include "math/real48/bits.h"
#include "math/real48/mul_core.h"
#include "math/real48/raise.h"

namespace qv::real48 {

__attribute__((noinline)) Real mul(Real x, Real y) {
    uint64_t r = detail::mul_core(detail::to_bits(x), detail::to_bits(y));
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return detail::from_bits(r);
}

__attribute__((noinline)) Real sqr(Real x) {
    uint64_t v = detail::to_bits(x);
    uint64_t r = detail::mul_core(v, v);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return detail::from_bits(r);
}

__attribute__((noinline)) uint64_t bits::mul(uint64_t x, uint64_t y) {
    uint64_t r = detail::mul_core(x, y);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return r;
}

__attribute__((noinline)) uint64_t bits::sqr(uint64_t x) {
    uint64_t r = detail::mul_core(x, x);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return r;
}

}  // namespace qv::real48
