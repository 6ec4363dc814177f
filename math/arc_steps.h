// arc_steps.h - the steps of ARCSIN, ARCCOS and ARCCOT, inline, so that each
// function is one body with one packing of its result.
//
// pi/2 - t (half_pi_minus): the bits of the subtract core (add_core.h) for
// t given as the double that holds it (a 48-bit real, the results below are
// kept so), abs(t) at most the pi/2 constant, either sign, without a branch
// on t's sign: t below 2^-40 (an exponent kIgnoreDifference below that of
// pi/2) is ignored, as a zero t is; otherwise t is truncated to a multiple
// of 2^-47 (the guard byte of pi/2: a mask on the double's bits, as for
// 1 - x^2 below), pi/2 minus that is exact in a double (a multiple of 2^-47
// below 4) and is rounded as the core rounds. pi/2 - pi/2 is six zero
// bytes.
//
// Arc sine of abs(x) < 1 (arcsin_below_one): arctan(x / sqrt(1 - x^2)), each
// of the four steps rounded as its primitive rounds, all in doubles: a
// 48-bit real is exactly a double, and a double holding a rounded step's
// value is rounded again to 40 bits from its own bits (rounded_double, the
// result that pack_double gives, kept as a double). x^2 and x / root are
// double operations within half a unit of their last place of the exact
// value, so they round as the multiply and divide cores round, unless the
// double lies on a midpoint of two 48-bit reals; then the core decides
// (about 1 argument in 8000 each). 1 - x^2 is formed as the subtract core
// forms it (the aligned operand truncated to 1's guard byte, ignored below
// 2^-40), which is exact in a double. The root's double is rounded again
// as the square root rounds it (steps.h). The rounded quotient goes to the
// arc tangent's stages as a double, and their correctly rounded result
// stays one (atan_rounded), for ARCCOS's pi/2 - t; ARCSIN packs it. A zero
// x (either sign, any fraction bits) gives six zero bytes; nothing can fail.
#ifndef QV_MATH_ARC_STEPS_H
#define QV_MATH_ARC_STEPS_H

#include <bit>
#include <cmath>
#include <cstdint>

#include "math/real48/div_core.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace qv::calc::detail {

namespace d = qv::real48::detail;

inline constexpr uint64_t kHalfPiImage = d::image(qv::real48::kHalfPi);
inline constexpr uint64_t kOneImage = d::image(qv::real48::kOne);

// (b with its 13 bits below the top 40 rounded half away from zero): the
// 48-bit real that pack_double (correct_round.h) makes of the double with
// bits b, as a double, for a magnitude in range.
constexpr uint64_t rounded_double(uint64_t b) {
    return (b + d::kBelowHalf) & ~d::kBelowMask;
}

// The correctly rounded arc tangent of q (not zero) as the bits of a double.
__attribute__((always_inline)) inline uint64_t atan_rounded(double q) {
    const uint64_t b = std::bit_cast<uint64_t>(d::atan_double(q));
    if (!d::decides_bits(b)) [[unlikely]] {
        int stage;
        const d::Wide y = d::wider(d::kAtanStages, q, stage);
        return std::bit_cast<uint64_t>(d::bits_to_double(d::round_pack<d::Known{.in_range = true}>(y.w)));
    }
    return rounded_double(b);
}

inline constexpr double kHalfPiDouble =
    std::bit_cast<double>(uint64_t{1023} << 52 | (kHalfPiImage & d::kFracField) << 5);

__attribute__((always_inline)) inline uint64_t half_pi_minus(uint64_t tb) {
    constexpr uint64_t kIgnoredBelow = 0x3D70000000000000;  // 2^-40
    static_assert(std::bit_cast<double>(kIgnoredBelow) == 0x1p-40);
    const uint64_t magnitude = tb & ~(uint64_t{1} << 63);
    const uint64_t kept = tb & (~uint64_t{0} << ((1028 - (magnitude >> 52)) & 63));
    const double diff = kHalfPiDouble - std::bit_cast<double>(kept);
    uint64_t r = d::pack_double<d::Known{.positive = true, .in_range = true}>(std::bit_cast<uint64_t>(diff));
    r = diff == 0 ? 0 : r;
    return magnitude < kIgnoredBelow ? kHalfPiImage : r;
}

__attribute__((always_inline)) inline uint64_t arcsin_below_one(uint64_t x) {
    if ((x & d::kExpMask) == 0)
        return 0;
    constexpr d::Known kNonzero{.nonzero = true};
    const double xd = d::bits_to_double<kNonzero>(x);  // exact
    // s = x^2 as the multiply core rounds it: the double product is within
    // half a unit of its last place of the exact one and rounds the same
    // way unless it lies on a midpoint (the exact square may be one), where
    // the core decides. An s that underflows gives 1 - s = 1 below.
    uint64_t sb = std::bit_cast<uint64_t>(xd * xd);
    if (d::near_midpoint(sb, 0)) [[unlikely]]
        sb =
            std::bit_cast<uint64_t>(d::bits_to_double(d::mul_core<kNonzero>(x, x)));
    else
        sb = rounded_double(sb);
    // 1 - s as the subtract core forms it: s is ignored below 2^-40 (an
    // exponent kIgnoreDifference below that of 1), else truncated to a
    // multiple of 2^-47 (the guard byte of 1), which clears the double's
    // bits below 2^-47: 1028 - (s's biased exponent) of them, from 6 at
    // s >= 2^-1 to 45 at s < 2^-39, the lowest 13 of which are zero already.
    // 1 - that is exact in a double and is rounded as the core rounds.
    constexpr uint64_t kIgnoredBelow = 0x3D70000000000000;  // 2^-40
    static_assert(std::bit_cast<double>(kIgnoredBelow) == 0x1p-40);
    const uint64_t kept = sb & (~uint64_t{0} << ((1028 - (sb >> 52)) & 63));
    uint64_t vb = rounded_double(
        std::bit_cast<uint64_t>(1.0 - std::bit_cast<double>(kept)));
    vb = sb < kIgnoredBelow ? std::bit_cast<uint64_t>(1.0) : vb;
    // The root of 1 - s in (0, 1], rounded as the square root rounds it.
    const uint64_t rb = rounded_double(d::root_bits(std::bit_cast<double>(vb)));
    // abs(x) <= abs(q) < 2^20: in range.
    uint64_t qb = std::bit_cast<uint64_t>(xd / std::bit_cast<double>(rb));
    if (d::near_midpoint(qb, 0)) [[unlikely]] {
        constexpr d::Known kRoot{
            .nonzero = true,
            .positive = true,
            .in_range = true};
        const uint64_t q = d::div_core<d::Known{.nonzero = true, .in_range = true}>(
            x, d::pack_double<kRoot>(rb));
        qb = std::bit_cast<uint64_t>(d::bits_to_double<kNonzero>(q));
    } else {
        qb = rounded_double(qb);
    }
    return atan_rounded(std::bit_cast<double>(qb));
}

}  // namespace qv::calc::detail

#endif
