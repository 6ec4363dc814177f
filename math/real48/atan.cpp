// atan.cpp - arc tangent, correctly rounded (Ziv: double, long double,
// __float128). Odd, so the magnitude is rounded and the sign of x applied.
// A zero of either sign gives six zero bytes; large arguments round to the
// pi/2 constant (atan(-1e30) is the -pi/2 constant). Never fails.
#include <cmath>

#include "math/real48/correct_round.h"

namespace qv::real48 {
namespace {

double atan_d(double v) { return std::atan(v); }
long double atan_l(long double v) { return atanl(v); }
__float128 atan_q(__float128 v) { return atanq(v); }
constexpr detail::Kernel kAtan{atan_d, atan_l, atan_q};

}  // namespace

Real atan(Real x) {
    uint64_t v = detail::to_bits(x);
    if ((v & 0xFF) == 0)
        return kZero;
    bool neg;
    detail::Rounded r = detail::correctly_rounded(kAtan, detail::bits_to_double(v), neg);
    return detail::from_bits(detail::pack_rounded(neg ? detail::kSignBit : 0, r, nullptr));
}

}  // namespace qv::real48
