// sin.cpp - sine and cosine.
//
// Accuracy (real48-refcheck against MPFR, 10^6 reduced arguments): the
// kernel's results are all correctly rounded (0.5 ulp). Double stage, the
// polynomial below: worst error 1.555 double ulp (1.650 over 10^8 seeded
// arguments, the long check, README); 1 argument in 384 goes on
// to long double, 1 in 36 of those (1 in 13700 of all) to __float128. The
// sine and cosine of other arguments carry the roundings of the reduction's
// steps besides (2 x 10^6 of them checked bit for bit against the
// reduction written out with the primitives).
//
// Sine: an argument below 2^-21 in magnitude is returned unchanged
// (choices.h). A larger one is reduced with the 48-bit steps, each rounded
// as its primitive rounds: abs(x) >= 2pi gives frac(x / 2pi) * 2pi; a
// negative x then has 2pi added; x >= pi has pi subtracted and flips the
// sign of the result (unless it is zero); x >= pi/2 becomes pi - x. The
// reduced argument, between 0 and pi/2, goes to sin_kernel, the correctly
// rounded sine of that 48-bit value (correct_round.h); a reduced zero gives
// exactly zero, so the sine of 0, pi and 2pi (the constants) is 0. The
// constants are the pi/2 constant times 1, 2 and 4.
// The steps are computed in doubles (sin_image): every 48-bit value and
// every difference the reduction forms is exact in a double, each step
// rounds half up to 40 bits as its primitive does, and the quotient and
// the product, which a double holds only nearly, are rounded from it
// wherever that double lies far enough from a midpoint of two 48-bit reals
// to tell the exact value's rounding (a bound proved below, at
// near_midpoint). The other arguments, about 1 in 1600, take the steps on
// images (sin_steps): each an instance of the shared core of its primitive
// (add_core, div_core, frac_core, mul_core) told what is known of its
// operands. Both give the same bits (tests/real48: every argument class
// and the arguments next to a midpoint against the reduction written out
// with the primitives; real48-refcheck 2 x 10^6 more).
// Cosine: sin(pi/2 - x), the difference formed by the subtract core, so the
// cosine of the pi/2 constant is exactly 0. Neither ever fails.
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "math/real48/add_core.h"
#include "math/real48/bits.h"
#include "math/real48/correct_round.h"
#include "math/real48/div_core.h"
#include "math/real48/frac_core.h"
#include "math/real48/mul_core.h"

namespace qv::real48 {
namespace {

using detail::image;
using detail::Known;
using detail::magnitude_key;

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
// measured against __float128 over 2 x 10^8 arguments, 1.555 against MPFR
// over 10^6), well inside the double stage's margin (choices.h). Plain
// products and sums: without a target that has them, fused multiply-adds
// would be library calls. Other arguments go to glibc's sin.
constexpr double kHalfPiHi = 1.5707963267948966;     // pi/2 rounded to a double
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

// The polynomials, for 0 <= x <= kHalfPiMax.
__attribute__((always_inline)) inline double sin_poly(double x) {
    if (x <= choices::kSinPolySplit) {
        double z = x * x;
        return x - (x * z) * estrin8(kSinTail, z);
    }
    double t = (kHalfPiHi - x) + kHalfPiLo;
    double z = t * t;
    return 1.0 - z * estrin8(kCosTail, z);
}

double sin_d(double x) {
    if (!(x >= 0 && x <= kHalfPiMax))
        return std::sin(x);
    return sin_poly(x);
}
// For a reduced argument: the polynomial without sin_d's range test.
constexpr detail::Kernel kSinReduced = QV_REAL48_KERNEL(sin_poly, sin);

// What the reduction knows: every operand is positive and non-zero, and no
// step can leave the range (every value stays below 2pi or is a quotient or
// product of such values, never below 2^-39 2pi).
constexpr Known kReduction{.nonzero = true, .positive = true, .in_range = true};

// big - small for positive images with abs(big) >= abs(small), neither zero.
// The exponent difference stays below kIgnoreDifference in every step: at
// most 1 in the last two, and in 2pi - abs(x) at most 39, abs(x) being at
// least 2^-21 or, after the first step, at least 2^-39 2pi (the smallest
// non-zero fractional part of a quotient of at least 1, times 2pi).
constexpr Known kDifference{.nonzero = true, .positive = true, .ordered = true, .near = true, .differ = true, .in_range = true};

__attribute__((always_inline)) inline uint64_t difference(uint64_t big, uint64_t small) {
    return detail::add_core<kDifference>(big, small);  // positive and differ: big - small
}

// abs(x) >= 2pi: the magnitude of frac(x / 2pi) * 2pi (the sign of x carries
// through both unchanged). The quotient is at least 1, and its rounding
// never carries: the 48-bit quotient of the significands stays below
// 2^48 - 2^8, as a / b is at most 1 - 1/b for a < b and below 1.28 for
// a >= b. A whole quotient (abs(quotient) >= 2^39 included) has no
// fractional part and gives zero.
constexpr Known kQuotient{.nonzero = true, .positive = true, .in_range = true, .no_carry = true};

__attribute__((always_inline)) inline uint64_t turn_remainder(uint64_t magnitude) {
    uint64_t q = detail::div_core<kQuotient, kTwoPiBits>(magnitude, kTwoPiBits);
    uint64_t f = detail::frac_core<kReduction>(q);
    if (f == 0)
        return 0;
    return detail::mul_core<kReduction>(f, kTwoPiBits);
}

// The correctly rounded sine of a reduced argument, a positive image of at
// most pi/2 or zero, in (0, 1]: no sign and no range to handle.
__attribute__((always_inline)) inline uint64_t kernel_reduced(uint64_t v) {
    if ((v & 0xFF) == 0)
        return 0;
    return detail::correctly_rounded<Known{.positive = true, .in_range = true}>(
        kSinReduced, detail::bits_to_double<Known{.nonzero = true, .positive = true}>(v));
}

// The reduction, on images, step by step as the primitives compute it. The
// comparisons are the compare primitive's on values whose signs are known:
// the magnitude of x, then non-negative values, whose order is that of
// magnitude_key (a zero orders as the smallest, below every bound compared
// with). sin_image below takes this path only for the arguments whose
// quotient or product it cannot round from a double.
__attribute__((noinline)) uint64_t sin_steps(uint64_t v) {
    uint64_t r = v & detail::kMagMask;
    if (magnitude_key(v) >= magnitude_key(kTwoPiBits)) {
        r = turn_remainder(r);
        if (r == 0)
            return 0;
    }
    // x + 2pi for a negative x, now with 0 < abs(x) < 2pi: 2pi - abs(x).
    if (v & detail::kSignBit)
        r = difference(kTwoPiBits, r);
    // Between 0 and 2pi (the sum can round to 2pi itself).
    bool flip = false;
    if (magnitude_key(r) >= magnitude_key(kPiBits)) {
        r = difference(r, kPiBits);  // exponents 0x82 or 0x83: d is 0 or 1
        flip = true;
    }
    if (magnitude_key(r) >= magnitude_key(kHalfPiBits))
        r = difference(kPiBits, r);  // r at most pi: d is 0 or 1
    uint64_t s = kernel_reduced(r);
    if ((s & 0xFF) != 0)
        s ^= static_cast<uint64_t>(flip) << 47;
    return s;
}

// --- The same reduction in doubles -----------------------------------------
//
// Every 48-bit value is exact in a double, and so is every difference the
// reduction forms. Each primitive rounds its exact result half up to 40
// bits (its truncation below the guard byte never changes that), which for
// a positive double holding the exact value is round40 below.
//
// The quotient and the product are not exact in a double. In units of the
// double's last place, the double q = abs(x) * (1 / 2pi) lies within 1.5 of
// the exact quotient (1 / 2pi rounded is within 2^-53 of it relatively,
// and the product rounds by at most half a unit more), the double product
// f * 2pi within 0.5 of the exact one. A midpoint of two 48-bit reals is
// where the 13 bits below the top 40 read 0x1000; an integer number of
// units from it, the double is on the exact value's side of it unless it
// lies within 1 (quotient) or 0 (product) units of it; a window of 2 and 0
// (near_midpoint, correct_round.h) covers that, a power of two in between included (below
// one the units are half as large, and the nearest midpoint 2^12 of them
// away). The arguments in the window, about 1 in 1600, take sin_steps.
//
// The subtraction 2pi - abs(x) drops the bits of abs(x) more than 8 places
// below the last of 2pi (choices.h), a mask on the double. The two last
// differences are exact in 40 bits: r - pi for r in [pi, 2pi] and pi - r
// for r in [pi/2, pi] are multiples of the last place of r or pi and
// smaller than both. Random arguments take each of the last steps half the
// time, so each is formed anyway and chosen by a select.

constexpr uint64_t dbits(double y) { return std::bit_cast<uint64_t>(y); }
constexpr double from_dbits(uint64_t b) { return std::bit_cast<double>(b); }

// The value of a positive image as a double, at compile time.
constexpr double value_of(uint64_t v) {
    return from_dbits(((v & 0xFF) + (1023 - detail::kBias)) << 52 | (v & detail::kFracField) << 5);
}

constexpr double kTwoPiD = value_of(kTwoPiBits);
constexpr double kPiD = value_of(kPiBits);
constexpr double kHalfPiD = value_of(kHalfPiBits);
constexpr double kThreeHalfPiD = kPiD + kHalfPiD;  // exact (42 bits)
constexpr double kInvTwoPiD = 1 / kTwoPiD;         // rounded to a double

// A positive normal double rounded to 40 significant bits, halves up, and
// the choice of b or a by c, both on the bits of the doubles. With SSE2 the
// integer operations work in the vector registers that hold the doubles,
// so that the chain of steps never moves a value between register files.
#if defined(__SSE2__)
__attribute__((always_inline)) inline double round40(double y) {
    __m128i b = _mm_castpd_si128(_mm_set_sd(y));
    b = _mm_and_si128(_mm_add_epi64(b, _mm_set1_epi64x(0x1000)), _mm_set1_epi64x(~int64_t{0x1FFF}));
    return _mm_cvtsd_f64(_mm_castsi128_pd(b));
}
__attribute__((always_inline)) inline double choose_ge(double x, double bound, double b, double a) {
    __m128d c = _mm_cmpge_sd(_mm_set_sd(x), _mm_set_sd(bound));
    return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(c, _mm_set_sd(b)), _mm_andnot_pd(c, _mm_set_sd(a))));
}
#else
__attribute__((always_inline)) inline double round40(double y) {
    return from_dbits((dbits(y) + 0x1000) & ~uint64_t{0x1FFF});
}
__attribute__((always_inline)) inline double choose_ge(double x, double bound, double b, double a) {
    uint64_t mask = -static_cast<uint64_t>(x >= bound);
    return from_dbits((dbits(b) & mask) | (dbits(a) & ~mask));
}
#endif

__attribute__((always_inline)) inline uint64_t sin_image(uint64_t v) {
    constexpr uint64_t kTinyKey = magnitude_key(static_cast<uint64_t>(choices::kSinTinyExp));
    if (magnitude_key(v) < kTinyKey)
        return v;
    double r = detail::bits_to_double<Known{.nonzero = true, .positive = true}>(v & detail::kMagMask);
    if (r >= kTwoPiD) {
        double q = r * kInvTwoPiD;
        if (q >= 0x1p39)
            return 0;  // a whole quotient
        if (detail::near_midpoint(dbits(q), 2)) [[unlikely]]
            return sin_steps(v);
        q = round40(q);
        double f = q - static_cast<double>(static_cast<int64_t>(q));
        if (f == 0)
            return 0;
        double p = f * kTwoPiD;
        if (detail::near_midpoint(dbits(p), 0)) [[unlikely]]
            return sin_steps(v);
        r = round40(p);
    }
    // 2pi - abs(x) for a negative x: the bits of abs(x) below 2^-45 (8
    // places below the last of 2pi, whose exponent is 2) are dropped
    // first, which only an abs(x) below 2^-6 has. abs(x) is at least
    // 2^-21, or 2^-39 2pi after the first step.
    double cut = r;
    if (r < 0x1p-6) [[unlikely]] {
        int e = static_cast<int>(dbits(r) >> 52) - 1023;
        cut = from_dbits(dbits(r) & (~uint64_t{0} << (7 - e)));
    }
    r = choose_ge(static_cast<double>(v >> 47), 1.0, round40(kTwoPiD - cut), r);
    // Between 0 and 2pi (the sum can round to 2pi itself). At or above pi,
    // r - pi and the sign of the result flips; then at or above pi/2, pi
    // minus that. Both differences are exact (multiples of the last place of
    // r or pi, and smaller than both), so the two steps together give
    // abs(r - c) with c the multiple of pi nearest to r, halves up: 0 below
    // pi/2, pi up to 3pi/2, 2pi from there.
    bool flip = r >= kPiD;
    double c = choose_ge(r, kHalfPiD, kPiD, 0.0) + choose_ge(r, kThreeHalfPiD, kPiD, 0.0);
    r = std::fabs(r - c);
    if (r == 0)
        return 0;  // a reduced zero (from pi or 2pi): sine 0, no sign
    uint64_t s = detail::correctly_rounded<Known{.positive = true, .in_range = true}>(kSinReduced, r);
    return s ^ static_cast<uint64_t>(flip) << 47;  // s is never zero here
}

}  // namespace

namespace detail {
constexpr Kernel kSinKernel = QV_REAL48_KERNEL(sin_d, sin);
}  // namespace detail

Real sin_kernel(Real x) {
    uint64_t v = detail::to_bits(x);
    if ((v & 0xFF) == 0)
        return kZero;
    return detail::from_bits(detail::correctly_rounded(detail::kSinKernel, detail::bits_to_double(v)));
}

uint64_t bits::sin(uint64_t x) { return sin_image(x); }

uint64_t bits::cos(uint64_t x) { return sin_image(detail::add_core(kHalfPiBits, x ^ detail::kSignBit)); }

bits::SinCos bits::sin_cos(uint64_t x) {
    return SinCos{sin_image(x), sin_image(detail::add_core(kHalfPiBits, x ^ detail::kSignBit))};
}

Real sin(Real x) { return detail::from_bits(sin_image(detail::to_bits(x))); }

Real cos(Real x) {
    return detail::from_bits(sin_image(detail::add_core(kHalfPiBits, detail::to_bits(x) ^ detail::kSignBit)));
}

}  // namespace qv::real48
