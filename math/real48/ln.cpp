// ln.cpp - natural logarithm, correctly rounded (Ziv: double, long double,
// __float128). ln(1) is exactly zero; a zero of either sign or a negative
// argument raises 207. The result always lies well inside the range.
#include <cmath>

#include "math/real48/correct_round.h"
#include "math/real48/raise.h"

namespace qv::real48 {
namespace {

double ln_d(double v) { return std::log(v); }
long double ln_l(long double v) { return logl(v); }
__float128 ln_q(__float128 v) { return logq(v); }
constexpr detail::Kernel kLn{ln_d, ln_l, ln_q};

uint64_t ln_image(uint64_t v, detail::Site site) {
    if ((v & 0xFF) == 0 || (v & detail::kSignBit))
        raise_error(kInvalidArgument, site);
    if (v == detail::image(kOne))
        return 0;
    bool neg;
    detail::Rounded r = detail::correctly_rounded(kLn, detail::bits_to_double(v), neg);
    return detail::pack_rounded(neg ? detail::kSignBit : 0, r, site);
}

}  // namespace

__attribute__((noinline)) Real ln(Real x) {
    return detail::from_bits(ln_image(detail::to_bits(x), __builtin_return_address(0)));
}

}  // namespace qv::real48
