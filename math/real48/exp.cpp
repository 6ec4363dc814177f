// exp.cpp - exponential.
//
// Accuracy (real48-refcheck, 10^6 arguments against MPFR): e^abs(x) always
// correctly rounded (0.5 ulp); e^-abs(x) adds the divide's rounding. Double
// stage, exp_double (exp_double.h, a table of 64 powers of two and a
// polynomial of degree 5): worst error 1.28 double ulp against MPFR over
// 10^8 seeded arguments (the long check, README), within the margin of
// 16; 1 argument in 366 goes on to long double, 1 in
// 31 of those (1 in 11300 of all) to __float128.
//
// e^abs(x) is correctly rounded (correct_round.h); the range test is made on
// abs(x) for either sign (choices.h): abs(x) at or above 128 ln 2 fails at
// once, and otherwise a rounded result of 2^127 or more (exponent byte above
// 255) fails, both with 205, raised with the entry's return address. So the
// last argument that succeeds is 87 E2 C7 33 0F 30 (about 88.0296919310931)
// and the next one fails, for both signs. A negative x gives 1 / e^abs(x)
// as the divide rounds it (a second rounding; from the double reciprocal
// unless that lies on a midpoint, else through the divide core), which
// never underflows to zero. A zero of either sign gives 1. The step is
// exp_step (exp_step.h); its rare paths are here.
#include "math/real48/bits.h"
#include "math/real48/raise.h"
#include "math/real48/steps.h"

namespace qv::real48 {
namespace detail {

constexpr Kernel kExpKernel = kExpStages;

__attribute__((noinline, cold)) uint64_t exp_reciprocal_midpoint(uint64_t t) {
    constexpr Known kRecip{.nonzero = true, .in_range = true};
    return div_core<kRecip>(image(kOne), pack_double<Known{.positive = true, .in_range = true}>(t));
}

__attribute__((noinline, cold)) uint64_t exp_wider(uint64_t negative, double a) {
    int stage;
    uint64_t t = round_pack<Known{.positive = true}>(wider(kExpStages, a, stage).w);
    if (failed(t) || !negative)
        return t;
    // 1 / t with t in [1, 2^127): in range, as on the common path.
    uint64_t q = std::bit_cast<uint64_t>(1.0 / bits_to_double<Known{.nonzero = true, .positive = true}>(t));
    if (near_midpoint(q, 0))
        return div_core<Known{.nonzero = true, .in_range = true}>(image(kOne), t);
    return pack_double<Known{.positive = true, .in_range = true}>(q);
}

__attribute__((noinline, cold)) ExpPair exp_pair_exact(uint64_t v) {
    uint64_t t = exp_step(v);
    if (failed(t))
        return ExpPair{t, 0};
    return ExpPair{t, div_core(image(kOne), t)};
}

}  // namespace detail

__attribute__((noinline)) Real exp(Real x) {
    uint64_t r = detail::exp_step(detail::to_bits(x));
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return detail::from_bits(r);
}

__attribute__((noinline)) uint64_t bits::exp(uint64_t x) {
    uint64_t r = detail::exp_step(x);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return r;
}

}  // namespace qv::real48
