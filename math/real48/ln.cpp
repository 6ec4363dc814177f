// ln.cpp - natural logarithm, correctly rounded (correct_round.h).
//
// Accuracy (real48-refcheck, 10^6 arguments against MPFR): every result
// correctly rounded (0.5 ulp). Double stage, ln_double (ln_double.h, a
// table of 257 reciprocals and logarithms and a polynomial of degree 6):
// worst error 2.85 double ulp against MPFR over 10^8 seeded arguments (the
// long check, README; 1.73 over the default 10^6), within the margin of 16; 1 argument
// in 257 goes on to long double, 1 in 32 of those (1 in 8300 of all) to
// __float128.
//
// ln(1) is exactly zero; a zero of either sign or a negative argument gives
// 207, raised with the entry's return address. The result always lies well
// inside the range. The step is ln_step (ln_step.h); its rare path is
// here.
#include "math/real48/bits.h"
#include "math/real48/raise.h"
#include "math/real48/steps.h"

namespace qv::real48 {
namespace detail {

constexpr Kernel kLnKernel = kLnStages;

__attribute__((noinline, cold)) uint64_t ln_wider(uint64_t v) {
    int stage;
    return round_pack<Known{.in_range = true}>(
        wider(kLnStages, bits_to_double<Known{.nonzero = true, .positive = true}>(v), stage).w);
}

__attribute__((noinline, cold)) uint64_t ln_wider_double(uint64_t v) {
    return std::bit_cast<uint64_t>(bits_to_double(ln_wider(v)));
}

}  // namespace detail

__attribute__((noinline)) Real ln(Real x) {
    uint64_t r = detail::ln_step(detail::to_bits(x));
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return detail::from_bits(r);
}

__attribute__((noinline)) uint64_t bits::ln(uint64_t x) {
    uint64_t r = detail::ln_step(x);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return r;
}

}  // namespace qv::real48
