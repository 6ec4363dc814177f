// atan.cpp - arc tangent, correctly rounded (correct_round.h).
//
// Accuracy (real48-refcheck, 10^6 arguments against MPFR): every result
// correctly rounded (0.5 ulp). Double stage, glibc's atan: worst error
// 0.514 double ulp; 1 argument in 409 goes on to long double, 1 in 40 of
// those (1 in 16400 of all) to __float128.
//
// A zero of either sign gives six zero bytes; large arguments round to the
// pi/2 constant (atan(-1e30) is the -pi/2 constant). Never fails.
#include <cmath>

#include "math/real48/bits.h"
#include "math/real48/correct_round.h"

namespace qv::real48 {
namespace detail {

constexpr Kernel kAtanKernel = QV_REAL48_KERNEL([](double v) { return std::atan(v); }, atan);

}  // namespace detail

namespace {

__attribute__((always_inline)) inline uint64_t atan_image(uint64_t v) {
    if ((v & 0xFF) == 0)
        return 0;
    return detail::correctly_rounded(detail::kAtanKernel,
                                     detail::bits_to_double<detail::Known{.nonzero = true}>(v));
}

}  // namespace

uint64_t bits::atan(uint64_t x) { return atan_image(x); }

Real atan(Real x) { return detail::from_bits(atan_image(detail::to_bits(x))); }

}  // namespace qv::real48
