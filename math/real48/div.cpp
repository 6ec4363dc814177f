// div.cpp - divide.
//
// Method: a divisor with exponent byte 0 (either sign) raises 200; a zero
// dividend gives six zero bytes. Otherwise the quotient of the significands,
// scaled to 48 bits (40 bits and a guard byte), is formed by two 64-bit
// integer divisions of 24 (or 23) bits each and truncated; round_pack_image
// then rounds it, which equals rounding the exact quotient half away from
// zero.
#include "math/real48/internal.h"
#include "math/real48/raise.h"

namespace qv::real48 {
namespace detail {

// The divisor's exponent byte is not zero (the entry has checked it).
__attribute__((always_inline)) inline uint64_t div_core(uint64_t vx, uint64_t vy) {
    if ((vx & 0xFF) == 0)
        return 0;
    uint64_t a = working(vx) >> kGuardBits;
    uint64_t b = working(vy) >> kGuardBits;
    // q = floor(a 2^k / b) with k = 47 or 48 so that 2^47 <= q < 2^48.
    int smaller = a < b ? 1 : 0;
    int k = 47 + smaller;
    uint64_t n1 = a << (k - 24);  // a < 2^40, so this fits in 64 bits
    uint64_t q1 = n1 / b;
    uint64_t r1 = n1 % b;
    uint64_t q = (q1 << 24) | ((r1 << 24) / b);
    // value = q 2^(ea - eb - k), and q 2^(e - kBias - 47)
    int exp = static_cast<int>(vx & 0xFF) - static_cast<int>(vy & 0xFF) + kBias - smaller;
    return round_pack_image((vx ^ vy) & kSignBit, exp, q);
}

uint64_t div_image(uint64_t x, uint64_t y) { return div_core(x, y); }

}  // namespace detail

__attribute__((noinline)) Real div(Real x, Real y) {
    uint64_t vx = detail::to_bits(x);
    uint64_t vy = detail::to_bits(y);
    if ((vy & 0xFF) == 0) [[unlikely]]
        raise_error(kDivisionByZero, __builtin_return_address(0));
    uint64_t r = detail::div_core(vx, vy);
    if (r == detail::kOverflow) [[unlikely]]
        raise_error(kOutOfRange, __builtin_return_address(0));
    return detail::from_bits(r);
}

}  // namespace qv::real48
