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
#include <bit>
#include <cmath>

#include "math/real48/add_core.h"
#include "math/real48/correct_round.h"
#include "math/real48/frac_core.h"
#include "math/real48/mul_core.h"

namespace qv::real48 {
namespace {

using detail::image;
using detail::kSignBit;

// 2^-21: below it sin x rounds to x.
constexpr uint64_t kTiny = image(Real{{0x6C, 0x00, 0x00, 0x00, 0x00, 0x00}});
constexpr uint64_t kHalfPiBits = image(kHalfPi);
constexpr uint64_t kPiBits = image(kPi);
constexpr uint64_t kTwoPiBits = image(kTwoPi);

// The double stage of the kernel. On [0, pi/2], where the reduction puts
// every argument, sin x is a Taylor polynomial: up to x^17 for x <= pi/4,
// else cos t up to t^16 with t = pi/2 - x formed from a two-double pi/2
// (the first difference is exact). The truncation error is below 2^-58 of
// the result. The polynomial in z = x^2 (or t^2) is evaluated by Estrin's
// scheme, in pairs, which shortens the chain of dependent operations; the
// rounding error stays within about 2 units of the last place (1.7
// measured against __float128 over 2 x 10^8 arguments), well inside the
// double stage's margin of 16. Plain products and sums: without a target
// that has them, fused multiply-adds would be library calls. Other
// arguments go to glibc's sin.
constexpr double kPiQuarter = 0.78539816339744830962;
constexpr double kHalfPiHi = 1.5707963267948966;    // pi/2 rounded to a double
constexpr double kHalfPiLo = 6.123233995736766e-17;  // pi/2 - kHalfPiHi
constexpr double kHalfPiMax = 1.5707963267948966;

// c[0] + c[1] z + ... + c[7] z^7.
inline double estrin8(const double (&c)[8], double z) {
    double z2 = z * z;
    double z4 = z2 * z2;
    double p01 = c[0] + c[1] * z;
    double p23 = c[2] + c[3] * z;
    double p45 = c[4] + c[5] * z;
    double p67 = c[6] + c[7] * z;
    return (p01 + p23 * z2) + (p45 + p67 * z2) * z4;
}

// (sin x - x) / -x^3 and (1 - cos t) / t^2 as polynomials in the square.
constexpr double kSinTail[8] = {
    1.0 / 6.0, -1.0 / 120.0, 1.0 / 5040.0, -1.0 / 362880.0, 1.0 / 39916800.0,
    -1.0 / 6227020800.0, 1.0 / 1307674368000.0, -1.0 / 355687428096000.0};
constexpr double kCosTail[8] = {
    0.5, -1.0 / 24.0, 1.0 / 720.0, -1.0 / 40320.0, 1.0 / 3628800.0,
    -1.0 / 479001600.0, 1.0 / 87178291200.0, -1.0 / 20922789888000.0};

double sin_d(double x) {
    if (!(x >= 0 && x <= kHalfPiMax))
        return std::sin(x);
    if (x <= kPiQuarter) {
        double z = x * x;
        return x - (x * z) * estrin8(kSinTail, z);
    }
    double t = (kHalfPiHi - x) + kHalfPiLo;
    double z = t * t;
    return 1.0 - z * estrin8(kCosTail, z);
}
long double sin_l(long double v) { return sinl(v); }
__float128 sin_q(__float128 v) { return sinq(v); }
constexpr detail::Kernel kSin{sin_d, sin_l, sin_q};

// No step of the reduction can leave the range: every value stays below 2pi
// or is a quotient or product of such values.
__attribute__((always_inline)) inline uint64_t subtract(uint64_t x, uint64_t y) {
    return detail::add_core(x, y ^ kSignBit);
}

// The order of magnitudes: the exponent byte rotated above the fraction (a
// zero, exponent byte 0, is the smallest whatever its fraction bits).
constexpr uint64_t magnitude_key(uint64_t v) {
    return (v & 0xFF) == 0 ? 0 : std::rotr(v & detail::kMagMask, 8);
}

// x / 2pi for abs(x) >= 2pi, exactly as the divide primitive forms it: the
// truncated 48-bit quotient of the significands, rounded by
// round_pack_image. The integer division by the constant is replaced by a
// multiplication with its reciprocal in double (off by at most one, since
// the quotient is below 2^48 and the product's relative error below 2^-51)
// and a correction by the exact remainder, which gives the same truncated
// quotient.
uint64_t div_two_pi(uint64_t v) {
    constexpr uint64_t b = detail::working(kTwoPiBits) >> detail::kGuardBits;
    constexpr double kRecip[2] = {0x1p47 / static_cast<double>(b), 0x1p48 / static_cast<double>(b)};
    uint64_t a = detail::working(v) >> detail::kGuardBits;
    int smaller = a < b ? 1 : 0;
    uint64_t q = static_cast<uint64_t>(static_cast<double>(a) * kRecip[smaller]);
    __int128 rem = (static_cast<__int128>(a) << (47 + smaller)) - static_cast<__int128>(q) * b;
    while (rem < 0) {
        --q;
        rem += b;
    }
    while (rem >= static_cast<__int128>(b)) {
        ++q;
        rem -= b;
    }
    int exp = static_cast<int>(v & 0xFF) - static_cast<int>(kTwoPiBits & 0xFF) + detail::kBias - smaller;
    return detail::round_pack_image(v & kSignBit, exp, q);
}

__attribute__((always_inline)) inline uint64_t kernel_bits(uint64_t v) {
    if ((v & 0xFF) == 0)
        return 0;
    bool neg;
    detail::Rounded r = detail::correctly_rounded(kSin, detail::bits_to_double(v), neg);
    return detail::pack_rounded(neg ? kSignBit : 0, r, nullptr);
}

// The reduction, on images; every step is the primitive the method names.
uint64_t sin_image(uint64_t v) {
    // The comparisons are the compare primitive's on values whose signs are
    // known: magnitudes, then non-negative values after the first steps.
    uint64_t a = magnitude_key(v);
    if (a < magnitude_key(kTiny))
        return v;
    if (a >= magnitude_key(kTwoPiBits)) {
        uint64_t turns = detail::frac_image(div_two_pi(v));
        v = detail::mul_core(turns, kTwoPiBits);
    }
    if (v & kSignBit)  // no step produces a negative zero
        v = detail::add_core(v, kTwoPiBits);
    bool flip = false;
    if (magnitude_key(v) >= magnitude_key(kPiBits)) {
        v = subtract(v, kPiBits);
        flip = true;
    }
    if (magnitude_key(v) >= magnitude_key(kHalfPiBits))
        v = subtract(kPiBits, v);
    uint64_t r = kernel_bits(v);
    if ((r & 0xFF) != 0)
        r ^= static_cast<uint64_t>(flip) << 47;
    return r;
}

}  // namespace

Real sin_kernel(Real x) { return detail::from_bits(kernel_bits(detail::to_bits(x))); }

Real sin(Real x) { return detail::from_bits(sin_image(detail::to_bits(x))); }

Real cos(Real x) { return detail::from_bits(sin_image(subtract(kHalfPiBits, detail::to_bits(x)))); }

}  // namespace qv::real48
