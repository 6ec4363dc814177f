// add.cpp - add and subtract.
//
// Method: a zero operand (exponent byte 0, either sign) returns the other
// operand unchanged; subtract flips the sign bit of its second operand and
// adds. Otherwise both significands get a zero guard byte (48 bits) and the
// one with the smaller exponent is shifted right by the exponent difference
// d. This is the single place where the guard byte of add and subtract is
// decided: bits shifted out below the guard byte are dropped (truncated),
// not kept as a sticky bit, before the sum or difference is formed and
// rounded by round_pack. For d <= 8 nothing is dropped; for d >= 41 (kIgnore)
// the smaller operand is ignored and the larger returned unchanged, so
// 1 + 2^-41 is 1 and 1 - 1.5 x 2^-41 is 1. A carry out of the sum shifts the
// sum right by one bit (that bit is dropped, which cannot change the rounded
// result); a difference is shifted left until its leading 1 is at bit 47. An
// exact cancellation gives six zero bytes.
#include "math/real48/internal.h"

namespace qv::real48 {
namespace detail {

// Exponent difference at which the smaller operand no longer counts.
constexpr int kIgnore = 41;

Real add_at(Real x, Real y, Site site) {
    if (x.b[0] == 0)
        return y;
    if (y.b[0] == 0)
        return x;
    Unpacked a = unpack(x);
    Unpacked b = unpack(y);
    bool swapped = a.exp < b.exp || (a.exp == b.exp && a.sig < b.sig);
    if (swapped) {
        Unpacked t = a;
        a = b;
        b = t;
    }
    int d = a.exp - b.exp;
    if (d >= kIgnore)
        return swapped ? y : x;
    uint64_t big = a.sig << kGuardBits;
    uint64_t small = (b.sig << kGuardBits) >> d;
    int exp = a.exp;
    uint64_t m;
    if (a.neg == b.neg) {
        m = big + small;
        if (m >= kCarry) {
            m >>= 1;
            ++exp;
        }
    } else {
        m = big - small;
        if (m == 0)
            return kZero;
        int shift = __builtin_clzll(m) - (63 - 47);
        m <<= shift;
        exp -= shift;
    }
    return round_pack(a.neg, exp, m, site);
}

}  // namespace detail

__attribute__((noinline)) Real add(Real x, Real y) {
    return detail::add_at(x, y, __builtin_return_address(0));
}

__attribute__((noinline)) Real sub(Real x, Real y) {
    return detail::add_at(x, neg(y), __builtin_return_address(0));
}

}  // namespace qv::real48
