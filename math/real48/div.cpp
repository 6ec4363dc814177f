// div.cpp - divide.
//
// Method: a divisor with exponent byte 0 (either sign) raises 200; a zero
// dividend gives six zero bytes. Otherwise the quotient of the significands,
// scaled to 48 bits (40 bits and a guard byte), is formed by two 64-bit
// integer divisions of 24 (or 23) bits each and truncated; round_pack then
// rounds it, which equals rounding the exact quotient half away from zero.
#include "math/real48/internal.h"
#include "math/real48/raise.h"

namespace qv::real48 {
namespace detail {

// Inlined into the public entries; div_at is the same for the other
// primitives that call it.
__attribute__((always_inline)) inline Real div_core(Real x, Real y, Site site) {
    if ((to_bits(y) & 0xFF) == 0)
        raise_error(kDivisionByZero, site);
    if ((to_bits(x) & 0xFF) == 0)
        return kZero;
    Unpacked a = unpack(x);
    Unpacked b = unpack(y);
    // q = floor(a.sig 2^k / b.sig) with k chosen so that 2^47 <= q < 2^48.
    int k = a.sig >= b.sig ? 47 : 48;
    int first = k - 24;  // a.sig < 2^40, so a.sig 2^24 fits in 64 bits
    uint64_t n1 = a.sig << first;
    uint64_t q1 = n1 / b.sig;
    uint64_t r1 = n1 % b.sig;
    uint64_t n2 = r1 << 24;
    uint64_t q = (q1 << 24) | (n2 / b.sig);
    // value = q 2^(ea - eb - k), and q 2^(e - kBias - 47)
    int exp = a.exp - b.exp + kBias + 47 - k;
    return round_pack(a.neg != b.neg, exp, q, site);
}

Real div_at(Real x, Real y, Site site) { return div_core(x, y, site); }

}  // namespace detail

__attribute__((noinline)) Real div(Real x, Real y) {
    return detail::div_core(x, y, __builtin_return_address(0));
}

}  // namespace qv::real48
