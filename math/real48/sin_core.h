// sin_core.h - the sine and cosine on images, inline, for their entries
// (sin.cpp) and for functions that need both of one argument in one body
// (TAN, COT).
//
// Sine: an argument below 2^-21 in magnitude is returned unchanged
// (choices.h). A larger one is reduced with the 48-bit steps, each rounded
// as its primitive rounds: abs(x) >= 2pi gives frac(x / 2pi) * 2pi; a
// negative x then has 2pi added; x >= pi has pi subtracted and flips the
// sign of the result (unless it is zero); x >= pi/2 becomes pi - x. The
// reduced argument, between 0 and pi/2, gets its correctly rounded sine
// (correct_round.h) from the polynomial below; a reduced zero gives
// exactly zero, so the sine of 0, pi and 2pi (the constants) is 0. The
// constants are the pi/2 constant times 1, 2 and 4.
//
// The steps are computed in doubles (sine::reduced): every 48-bit value and
// every difference the reduction forms is exact in a double, each step
// rounds half up to 40 bits as its primitive does, and the quotient and
// the product, which a double holds only nearly, are rounded from it
// wherever that double lies far enough from a midpoint of two 48-bit reals
// to tell the exact value's rounding (the bound is below, at the
// reduction). The other arguments, about 1 in 1600, take the steps on
// images (sin_steps, sin.cpp): each an instance of the shared core of its
// primitive (add_core, div_core, frac_core, mul_core) told what is known of
// its operands. Both give the same bits (tests/real48: every argument class
// and the arguments next to a midpoint against the reduction written out
// with the primitives; real48-refcheck 2 x 10^6 more).
//
// Cosine: sin(pi/2 - x), the difference formed as the subtract core forms
// it (sine::cosine_argument, in doubles), so the cosine of the pi/2
// constant is exactly 0.
// Neither ever fails.
//
// The tangent's principal range, 2^-21 <= abs(x) <= pi/2, has a shorter
// way to both the sine and the cosine (sine::principal), with the same
// bits.
//
// Random arguments take either side of the reduction's last tests about
// half the time; those steps are chosen by selects on the values. The sign
// of the argument and the half of the polynomial are branches: measured,
// they cost less than the selects, which lengthen the chain of dependent
// steps on every call.
#ifndef QV_REAL48_SIN_CORE_H
#define QV_REAL48_SIN_CORE_H

#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "math/real48/correct_round.h"
#include "math/real48/internal.h"

namespace qv::real48::detail {

inline constexpr uint64_t kHalfPiBits = image(kHalfPi);
inline constexpr uint64_t kPiBits = image(kPi);
inline constexpr uint64_t kTwoPiBits = image(kTwoPi);

namespace sine {

constexpr uint64_t dbits(double y) { return std::bit_cast<uint64_t>(y); }
constexpr double from_dbits(uint64_t b) { return std::bit_cast<double>(b); }

// --- The polynomial ----------------------------------------------------------
//
// On [0, pi/2], where the reduction puts every argument, sin x is a Taylor
// polynomial: up to x^17 for x <= pi/4, else cos t up to t^16 with
// t = pi/2 - x formed from a two-double pi/2 (the first difference is
// exact). The truncation error is below 2^-58 of the result. The
// polynomial in z = x^2 (or t^2) is evaluated by Estrin's scheme, in
// pairs, which shortens the chain of dependent operations; the rounding
// error stays within about 2 units of the last place (1.7 measured against
// __float128 over 2 x 10^8 arguments, 1.555 against MPFR over 10^6), well
// inside the double stage's margin (choices.h). Plain products and sums:
// without a target that has them, fused multiply-adds would be library
// calls.
inline constexpr double kHalfPiHi = 1.5707963267948966;     // pi/2 rounded to a double
inline constexpr double kHalfPiLo = 6.123233995736766e-17;  // pi/2 - kHalfPiHi

// c[0] + c[1] z + ... + c[7] z^7.
__attribute__((always_inline)) inline double estrin8(const double *c, double z) {
    double z2 = z * z;
    double z4 = z2 * z2;
    double p01 = c[0] + c[1] * z;
    double p23 = c[2] + c[3] * z;
    double p45 = c[4] + c[5] * z;
    double p67 = c[6] + c[7] * z;
    return (p01 + p23 * z2) + (p45 + p67 * z2) * z4;
}

// (sin x - x) / -x^3 and (1 - cos t) / t^2 as polynomials in the square.
alignas(64) inline constexpr double kTails[2][8] = {
    {1.0 / 6.0, -1.0 / 120.0, 1.0 / 5040.0, -1.0 / 362880.0, 1.0 / 39916800.0, -1.0 / 6227020800.0,
     1.0 / 1307674368000.0, -1.0 / 355687428096000.0},
    {0.5, -1.0 / 24.0, 1.0 / 720.0, -1.0 / 40320.0, 1.0 / 3628800.0, -1.0 / 479001600.0,
     1.0 / 87178291200.0, -1.0 / 20922789888000.0}};

// b where x >= bound, else a, and a positive normal double rounded to 40
// significant bits (halves up), both on the bits of the doubles. With SSE2
// the integer operations work in the vector registers that hold the
// doubles, so that the chain of steps never moves a value between
// register files.
#if defined(__SSE2__)
__attribute__((always_inline)) inline double choose_ge(double x, double bound, double b, double a) {
    __m128d c = _mm_cmpge_sd(_mm_set_sd(x), _mm_set_sd(bound));
    return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(c, _mm_set_sd(b)), _mm_andnot_pd(c, _mm_set_sd(a))));
}
__attribute__((always_inline)) inline double round40(double y) {
    __m128i b = _mm_castpd_si128(_mm_set_sd(y));
    b = _mm_and_si128(_mm_add_epi64(b, _mm_set1_epi64x(0x1000)), _mm_set1_epi64x(~int64_t{0x1FFF}));
    return _mm_cvtsd_f64(_mm_castsi128_pd(b));
}
#else
__attribute__((always_inline)) inline double choose_ge(double x, double bound, double b, double a) {
    uint64_t mask = -static_cast<uint64_t>(x >= bound);
    return from_dbits((dbits(b) & mask) | (dbits(a) & ~mask));
}
__attribute__((always_inline)) inline double round40(double y) {
    return from_dbits((dbits(y) + 0x1000) & ~uint64_t{0x1FFF});
}
#endif

// The polynomial, for 0 <= x <= pi/2 (the double nearest it).
__attribute__((always_inline)) inline double sin_poly(double x) {
    if (x <= choices::kSinPolySplit) {
        double z = x * x;
        return x - (x * z) * estrin8(kTails[0], z);
    }
    double t = (kHalfPiHi - x) + kHalfPiLo;
    double z = t * t;
    return 1.0 - z * estrin8(kTails[1], z);
}

// The stages of a reduced argument's sine, for the rounding test.
inline constexpr Kernel kReduced = QV_REAL48_KERNEL(sin_poly, sin);

// The wider stages, out of line (sin.cpp): the correctly rounded sine of a
// reduced argument as an image.
uint64_t sin_wider(double r);

// The results of the steps below in one of two forms: images (kImage) or
// the bits of doubles holding them exactly (kDouble), for a caller that
// goes on computing in doubles.
enum class Form { kImage,
                  kDouble };

// The correctly rounded sine of a reduced argument r, a positive 48-bit
// value of at most pi/2: in (0, 1], no sign and no range to handle.
template <Form kForm>
__attribute__((always_inline)) inline uint64_t kernel(double r) {
    uint64_t b = dbits(sin_poly(r));
    if (!decides_bits(b)) [[unlikely]] {
        uint64_t s = sin_wider(r);
        if constexpr (kForm == Form::kDouble)
            return dbits(bits_to_double<Known{.nonzero = true, .positive = true}>(s));
        return s;
    }
    if constexpr (kForm == Form::kDouble)
        return dbits(round40(from_dbits(b)));
    return pack_double<Known{.positive = true, .in_range = true}>(b);
}

// --- The reduction in doubles ------------------------------------------------
//
// Every 48-bit value is exact in a double, and so is every difference the
// reduction forms. Each primitive rounds its exact result half up to 40
// bits (its truncation below the guard byte never changes that), which for
// a positive double holding the exact value is round40.
//
// The quotient and the product are not exact in a double. In units of the
// double's last place, the double q = abs(x) * (1 / 2pi) lies within 1.5 of
// the exact quotient (1 / 2pi rounded is within 2^-53 of it relatively,
// and the product rounds by at most half a unit more), the double product
// f * 2pi within 0.5 of the exact one. A midpoint of two 48-bit reals is
// where the 13 bits below the top 40 read 0x1000; an integer number of
// units from it, the double is on the exact value's side of it unless it
// lies within 1 (quotient) or 0 (product) units of it; a window of 2 and 0
// (near_midpoint, correct_round.h) covers that, a power of two in between
// included (below one the units are half as large, and the nearest
// midpoint 2^12 of them away). The arguments in the window, about 1 in
// 1600, take sin_steps.
//
// The subtraction 2pi - abs(x) drops the bits of abs(x) more than 8 places
// below the last of 2pi (choices.h), a mask on the double. The two last
// differences are exact in 40 bits: r - pi for r in [pi, 2pi] and pi - r
// for r in [pi/2, pi] are multiples of the last place of r or pi and
// smaller than both. Random arguments take each of the last steps half the
// time, so each is formed anyway and chosen by a select.

// The value of a positive image as a double, at compile time.
constexpr double value_of(uint64_t v) {
    return from_dbits(((v & 0xFF) + (1023 - kBias)) << 52 | (v & kFracField) << 5);
}

inline constexpr double kTwoPiD = value_of(kTwoPiBits);
inline constexpr double kPiD = value_of(kPiBits);
inline constexpr double kHalfPiD = value_of(kHalfPiBits);
inline constexpr double kThreeHalfPiD = kPiD + kHalfPiD;  // exact (42 bits)
inline constexpr double kInvTwoPiD = 1 / kTwoPiD;         // rounded to a double

// The steps on images, out of line (sin.cpp), for the arguments whose
// quotient or product the doubles cannot round.
uint64_t sin_steps(uint64_t v);

// Whether the sine of v is v itself: a magnitude below 2^-21, zeros of
// every form included.
constexpr bool is_identity(uint64_t v) {
    return magnitude_key(v) < magnitude_key(static_cast<uint64_t>(choices::kSinTinyExp));
}

// The steps on images in the form asked for.
template <Form kForm>
__attribute__((always_inline)) inline uint64_t steps(uint64_t v) {
    if constexpr (kForm == Form::kDouble)
        return dbits(bits_to_double(sin_steps(v)));
    return sin_steps(v);
}

// The steps after the first: r, a magnitude below 2pi, and the sign of the
// argument (1 for a negative one; kSigned false: always 0).
template <Form kForm, bool kSigned = true>
__attribute__((always_inline)) inline uint64_t quadrant(double r, uint64_t negative) {
    if (kSigned && negative) {
        // 2pi - abs(x) for a negative x: the bits of abs(x) below 2^-45 (8
        // places below the last of 2pi, whose exponent is 2) are dropped
        // first, which only an abs(x) below 2^-6 has. abs(x) is at least
        // 2^-21, or 2^-39 2pi after the first step.
        double cut = r;
        if (r < 0x1p-6) [[unlikely]] {
            int e = static_cast<int>(dbits(r) >> 52) - 1023;
            cut = from_dbits(dbits(r) & (~uint64_t{0} << (7 - e)));
        }
        r = round40(kTwoPiD - cut);
    }
    // Between 0 and 2pi (the sum can round to 2pi itself). At or above pi,
    // r - pi and the sign of the result flips; then at or above pi/2, pi
    // minus that. Both differences are exact (multiples of the last place of
    // r or pi, and smaller than both), so the two steps together give
    // abs(r - c) with c the multiple of pi nearest to r, halves up: 0 below
    // pi/2, pi up to 3pi/2, 2pi from there.
    const uint64_t flip = static_cast<uint64_t>(r >= kPiD) << (kForm == Form::kDouble ? 63 : 47);
    double c = choose_ge(r, kHalfPiD, kPiD, 0.0) + choose_ge(r, kThreeHalfPiD, kPiD, 0.0);
    r = std::fabs(r - c);
    if (r == 0)
        return 0;                    // a reduced zero (from pi or 2pi): sine 0, no sign
    return kernel<kForm>(r) ^ flip;  // never zero here
}

// The sine of an image v that is not is_identity, in the form asked for (a
// zero is +0.0 and six zero bytes alike: 0).
template <Form kForm>
__attribute__((always_inline)) inline uint64_t reduced_magnitude(double r, uint64_t negative, uint64_t v) {
    if (r >= kTwoPiD) {
        double q = r * kInvTwoPiD;
        if (q >= 0x1p39)
            return 0;  // a whole quotient
        if (near_midpoint(dbits(q), 2)) [[unlikely]]
            return steps<kForm>(v);
        q = round40(q);
        double f = q - static_cast<double>(static_cast<int64_t>(q));
        if (f == 0)
            return 0;
        double p = f * kTwoPiD;
        if (near_midpoint(dbits(p), 0)) [[unlikely]]
            return steps<kForm>(v);
        r = round40(p);
    }
    return quadrant<kForm>(r, negative);
}

template <Form kForm>
__attribute__((always_inline)) inline uint64_t reduced(uint64_t v) {
    return reduced_magnitude<kForm>(bits_to_double<Known{.nonzero = true, .positive = true}>(v & kMagMask), v >> 47, v);
}

// --- The cosine's argument in doubles ----------------------------------------
//
// pi/2 - x as the subtract core forms it: the operand of the smaller
// magnitude (x, or pi/2 when abs(x) > pi/2) is truncated to the guard byte
// of the larger (its double's bits below 2^(e - 47) cleared, e the larger's
// exponent, d the exponent difference), the difference of the two is exact
// in a double (49 bits at most), and rounded half away from zero to 40
// bits, on the double's bits (round40 on its magnitude). From d = 41 on
// the larger operand is the result unchanged (a zero x among them: d is
// then 129). Every choice depends on x alone, so the selects add nothing
// to the chain of steps that follows.
__attribute__((always_inline)) inline double cosine_argument(uint64_t v) {
    const uint64_t xb = dbits(bits_to_double(v));
    const uint64_t hb = dbits(kHalfPiD);
    const bool x_smaller = magnitude_key(v) <= magnitude_key(kHalfPiBits);
    const int e = static_cast<int>(v & kExpMask) - static_cast<int>(kHalfPiBits & kExpMask);
    const int d = x_smaller ? -e : e;
    const uint64_t cut = ~uint64_t{0} << ((d + 5) & 63);  // d >= 41 is chosen below
    const double y = round40(from_dbits(x_smaller ? hb : hb & cut) - from_dbits(x_smaller ? xb & cut : xb));
    if (d >= choices::kIgnoreDifference)
        return x_smaller ? kHalfPiD : from_dbits(xb ^ (uint64_t{1} << 63));
    return y;
}

// The sine of a double y holding a 48-bit value, in the form asked for.
template <Form kForm>
__attribute__((always_inline)) inline uint64_t sine_of_double(double y) {
    const uint64_t v = pack_double(dbits(y));  // for the rare steps on images
    if (std::fabs(y) < 0x1p-21) {
        if constexpr (kForm == Form::kDouble)
            return dbits(y) & ~(uint64_t{1} << 63) ? dbits(y) : 0;
        return v;
    }
    return reduced_magnitude<kForm>(std::fabs(y), dbits(y) >> 63, v);
}

// --- Both of one argument in the principal range --------------------------
//
// For 2^-21 <= abs(x) <= pi/2 (the constant), the tangent's principal
// range, the sine needs no first step, and pi/2 - x is formed in doubles:
// the bigger operand is pi/2 (or x, of the same magnitude, with the same
// result), the exponent difference d is below 22, x is truncated to the
// guard byte of pi/2 (multiples of 2^-47: the double's bits below them
// cleared), and pi/2 minus that is exact in a double, at most pi, and
// rounded half up to 40 bits, as the subtract core rounds it. That
// difference y is at least 0 and at most pi: below 2^-21 it is its own
// sine, from pi/2 on pi - y (exact) is its reduced argument, below it y
// itself.

inline constexpr uint64_t kPrincipalLow = magnitude_key(static_cast<uint64_t>(choices::kSinTinyExp));
inline constexpr uint64_t kPrincipalHigh = magnitude_key(kHalfPiBits);

constexpr bool is_principal(uint64_t v) { return magnitude_key(v) - kPrincipalLow <= kPrincipalHigh - kPrincipalLow; }

struct Pair {
    double sin, cos;
};

// sine_value(v) and cosine_value(v) for an is_principal v.
__attribute__((always_inline)) inline Pair principal(uint64_t v) {
    const double x = bits_to_double<Known{.nonzero = true}>(v);
    const int d = 1023 - static_cast<int>(dbits(x) >> 52 & 0x7FF);
    const double y = round40(kHalfPiD - from_dbits(dbits(x) & (~uint64_t{0} << (d + 5))));
    const uint64_t c = y < 0x1p-21 ? dbits(y) : quadrant<Form::kDouble, false>(y, 0);
    const uint64_t s = quadrant<Form::kDouble>(std::fabs(x), v >> 47);
    return Pair{from_dbits(s), from_dbits(c)};
}

}  // namespace sine

// The sine of an image.
__attribute__((always_inline)) inline uint64_t sine_step(uint64_t v) {
    if (sine::is_identity(v))
        return v;
    return sine::reduced<sine::Form::kImage>(v);
}

// The sine of an image, exact as a double (zeros of every form give +0.0).
__attribute__((always_inline)) inline double sine_value(uint64_t v) {
    if (sine::is_identity(v))
        return bits_to_double(v);
    return std::bit_cast<double>(sine::reduced<sine::Form::kDouble>(v));
}

// The cosine of an image, as an image and exact as a double.
__attribute__((always_inline)) inline uint64_t cosine_step(uint64_t v) {
    return sine::sine_of_double<sine::Form::kImage>(sine::cosine_argument(v));
}
__attribute__((always_inline)) inline double cosine_value(uint64_t v) {
    return std::bit_cast<double>(sine::sine_of_double<sine::Form::kDouble>(sine::cosine_argument(v)));
}

}  // namespace qv::real48::detail

#endif
