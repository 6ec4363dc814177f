// arc_steps.h - the steps of ARCSIN, ARCCOS and ARCCOT on images, inline,
// so that each function is one body with one packing of its result.
//
// pi/2 - t (half_pi_minus): the bits of the subtract core (add_core.h) for
// an image t with abs(t) at most the pi/2 constant, either sign, without a
// branch on t's sign: t's working significand, aligned (and dropped from
// kIgnoreDifference on, as a zero t is), is subtracted from or added to
// that of pi/2 by a mask from t's sign, and the one normalisation below
// covers both the carry of a sum and the leading zeros of a difference.
// pi/2 - pi/2 is six zero bytes.
//
// Arc sine of abs(x) < 1 (arcsin_below_one): arctan(x / sqrt(1 - x^2)), each
// of the four steps rounded as its primitive rounds. x^2 and 1 - x^2 by the
// multiply and subtract cores; the root and the quotient in doubles: the
// root's double is rounded again as sqrt_step rounds (steps.h), and the
// rounded root stays a double (the 48-bit real and that double are the same
// number), so the quotient is one double division of exact operands. That
// quotient is within half a unit of its last place of the exact one, which
// is never a midpoint of two 48-bit reals (a 40-bit x over a 40-bit root is
// not a 41-bit odd multiple), so it rounds as the divide core rounds unless
// it lies on a midpoint itself; then the divide core decides. The rounded
// quotient goes to the arc tangent's stages as a double. A zero x (either
// sign, any fraction bits) gives six zero bytes; nothing can fail.
#ifndef QV_MATH_ARC_STEPS_H
#define QV_MATH_ARC_STEPS_H

#include <bit>
#include <cmath>
#include <cstdint>

#include "math/real48/add_core.h"
#include "math/real48/div_core.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace qv::calc::detail {

namespace d = qv::real48::detail;

inline constexpr uint64_t kHalfPiImage = d::image(qv::real48::kHalfPi);
inline constexpr uint64_t kOneImage = d::image(qv::real48::kOne);

__attribute__((always_inline)) inline uint64_t half_pi_minus(uint64_t t) {
    constexpr int kHalfPiExp = static_cast<int>(kHalfPiImage & d::kExpMask);
    const int shift = kHalfPiExp - static_cast<int>(t & d::kExpMask);
    const uint64_t aligned = d::working(t) >> (shift & 63);
    const uint64_t small = shift >= qv::real48::choices::kIgnoreDifference ? 0 : aligned;
    // All ones for a positive t (pi/2 - abs t), zero for a negative one.
    const uint64_t subtract = ((t & d::kSignBit) >> 47) - 1;
    const uint64_t m = d::working(kHalfPiImage) + ((small ^ subtract) - subtract);
    // The leading 1 back at bit 47: one place down after a carry (the bit
    // shifted out lies below the half-unit bit), up after a cancellation.
    const int lead = __builtin_clzll(m | 1) - (63 - 47);
    const int down = lead < 0;
    uint64_t sig = (m >> down) << (lead + down);
    int exp = kHalfPiExp - lead;
    sig += qv::real48::choices::kHalfUlp;
    const int carry = static_cast<int>(sig >> 48);
    sig >>= carry;
    exp += carry;
    const uint64_t r = (sig & d::kFracField) | static_cast<uint64_t>(exp);
    return m == 0 ? 0 : r;
}

// (b with its 13 bits below the top 40 rounded half away from zero): the
// 48-bit real that pack_double (correct_round.h) makes of the double with
// bits b, as a double, for a magnitude in range.
constexpr uint64_t rounded_double(uint64_t b) {
    return (b + d::kBelowHalf) & ~d::kBelowMask;
}

__attribute__((always_inline)) inline uint64_t arcsin_below_one(uint64_t x) {
    if ((x & d::kExpMask) == 0)
        return 0;
    const uint64_t s = d::mul_core<d::Known{.nonzero = true}>(x, x);
    // 1 - s with 0 <= s < 1 (s has a clear sign): the subtract core told so.
    constexpr d::Known kLess{.positive = true, .ordered = true, .differ = true, .in_range = true};
    const uint64_t diff = d::add_core<kLess>(kOneImage, s);
    // The root of diff in (0, 1], rounded as the square root rounds it.
    const double v = d::bits_to_double<d::Known{.nonzero = true, .positive = true}>(diff);
    const uint64_t rb = rounded_double(d::root_bits(v));
    // abs(x) <= abs(q) < 2^20: in range.
    const double xd = d::bits_to_double<d::Known{.nonzero = true}>(x);
    uint64_t qb = std::bit_cast<uint64_t>(xd / std::bit_cast<double>(rb));
    if (d::near_midpoint(qb, 0)) [[unlikely]] {
        constexpr d::Known kRoot{.nonzero = true, .positive = true, .in_range = true};
        const uint64_t q = d::div_core<d::Known{.nonzero = true, .in_range = true}>(
            x, d::pack_double<kRoot>(rb));
        qb = std::bit_cast<uint64_t>(d::bits_to_double<d::Known{.nonzero = true}>(q));
    } else {
        qb = rounded_double(qb);
    }
    return d::correctly_rounded<d::Known{.in_range = true}>(d::kAtanStages, std::bit_cast<double>(qb));
}

}  // namespace qv::calc::detail

#endif
