// sin.cpp - sine and cosine.
//
// Sine: an argument below 2^-21 in magnitude is returned unchanged. A
// larger one is reduced with the 48-bit primitives, each step rounded:
// abs(x) >= 2pi gives frac(x / 2pi) * 2pi; a negative x then has 2pi added;
// x >= pi has pi subtracted and flips the sign of the result (unless it is
// zero); x >= pi/2 becomes pi - x. The reduced argument, between 0 and pi/2,
// goes to sin_kernel, the correctly rounded sine of that 48-bit value (Ziv:
// double, long double, __float128); a reduced zero gives exactly zero, so
// the sine of 0, pi and 2pi (the constants) is 0. The constants are the
// pi/2 constant times 1, 2 and 4.
// Cosine: sin(pi/2 - x), the difference formed by the subtract primitive,
// so the cosine of the pi/2 constant is exactly 0. Neither ever fails.
#include <cmath>

#include "math/real48/correct_round.h"

namespace qv::real48 {
namespace {

// 2^-21: below it sin x rounds to x.
constexpr Real kTiny{{0x6C, 0x00, 0x00, 0x00, 0x00, 0x00}};

double sin_d(double v) { return std::sin(v); }
long double sin_l(long double v) { return sinl(v); }
__float128 sin_q(__float128 v) { return sinq(v); }
constexpr detail::Kernel kSin{sin_d, sin_l, sin_q};

Real sin_at(Real x, detail::Site site) {
    if (cmp(abs(x), kTiny) < 0)
        return x;
    if (cmp(abs(x), kTwoPi) >= 0)
        x = detail::mul_at(frac(detail::div_at(x, kTwoPi, site)), kTwoPi, site);
    if (cmp(x, kZero) < 0)
        x = detail::add_at(x, kTwoPi, site);
    bool flip = false;
    if (cmp(x, kPi) >= 0) {
        x = detail::add_at(x, neg(kPi), site);
        flip = true;
    }
    if (cmp(x, kHalfPi) >= 0)
        x = detail::add_at(kPi, neg(x), site);
    Real r = sin_kernel(x);
    if (flip && !is_zero(r))
        r = neg(r);
    return r;
}

}  // namespace

Real sin_kernel(Real x) {
    if (x.b[0] == 0)
        return kZero;
    bool neg;
    detail::Rounded r = detail::correctly_rounded(kSin, to_double(x), neg);
    return detail::pack_rounded(neg, r, nullptr);
}

__attribute__((noinline)) Real sin(Real x) {
    return sin_at(x, __builtin_return_address(0));
}

__attribute__((noinline)) Real cos(Real x) {
    detail::Site site = __builtin_return_address(0);
    return sin_at(detail::add_at(kHalfPi, neg(x), site), site);
}

}  // namespace qv::real48
