// exp.cpp - exponential.
//
// e^abs(x) is correctly rounded (Ziv: double, long double, __float128); the
// range test is made on abs(x) for either sign: abs(x) at or above
// 128 ln 2 fails at once (kAtOnce), and otherwise a rounded result of 2^127
// or more (exponent byte above 255) fails, both with 205. So the last
// argument that succeeds is 87 E2 C7 33 0F 30 (about 88.0296919310931) and
// the next one fails, for both signs. A negative x gives 1 / e^abs(x)
// through the divide primitive (a second rounding), which never underflows
// to zero. A zero of either sign gives 1.
#include <cmath>

#include "math/real48/correct_round.h"
#include "math/real48/raise.h"

namespace qv::real48 {
namespace {

// 128 ln 2: e^abs(x) is at least 2^128 from here on, far beyond the range.
constexpr double kAtOnce = 88.72283905206835;

double exp_d(double v) { return std::exp(v); }
long double exp_l(long double v) { return expl(v); }
__float128 exp_q(__float128 v) { return expq(v); }
constexpr detail::Kernel kExp{exp_d, exp_l, exp_q};

uint64_t exp_image(uint64_t v, detail::Site site) {
    if ((v & 0xFF) == 0)
        return detail::image(kOne);
    double a = detail::bits_to_double(v & ~detail::kSignBit);
    if (a >= kAtOnce)
        raise_error(kOutOfRange, site);
    bool neg;
    uint64_t t = detail::pack_rounded(0, detail::correctly_rounded(kExp, a, neg), site);
    if (v & detail::kSignBit)
        return detail::div_image(detail::image(kOne), t);  // 1/t <= 1: in range
    return t;
}

}  // namespace

__attribute__((noinline)) Real exp(Real x) {
    return detail::from_bits(exp_image(detail::to_bits(x), __builtin_return_address(0)));
}

}  // namespace qv::real48
