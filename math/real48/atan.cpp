// atan.cpp - arc tangent, correctly rounded (correct_round.h): the entries
// over atan_step (steps.h).
//
// Accuracy (real48-refcheck, 10^6 arguments against MPFR): every result
// correctly rounded (0.5 ulp). Double stage, atan_double (atan_double.h, a
// table of 288 points and values, one quotient and a polynomial up to
// t^9): worst error 1.42 double ulp against MPFR over 10^8 seeded
// arguments (the long check, README), within the margin of 16; 1 argument
// in 413 goes on to long double, 1 in 39 of those to __float128.
//
// A zero of either sign gives six zero bytes; large arguments round to the
// pi/2 constant (atan(-1e30) is the -pi/2 constant). Never fails.
#include "math/real48/bits.h"
#include "math/real48/steps.h"

namespace qv::real48 {
namespace detail {

constexpr Kernel kAtanKernel = kAtanStages;

}  // namespace detail

uint64_t bits::atan(uint64_t x) { return detail::atan_step(x); }

Real atan(Real x) { return detail::from_bits(detail::atan_step(detail::to_bits(x))); }

}  // namespace qv::real48
