// exp_step.h - the exponential's step on images, inline, for its entries
// and for the functions that chain it with other cores (steps.h).
//
// e^abs(x) is correctly rounded (correct_round.h) from exp_double
// (exp_double.h) and the wider stages; abs(x) at or above 128 ln 2, or a
// rounded e^abs(x) of 2^127 or more, gives the error 205 (choices.h); a
// negative x gives 1 / e^abs(x) as the divide core rounds it. A zero of
// either sign gives 1.
//
// Method of the common path, without a branch on the sign: the double
// stage's value decides (nearly always), so the rounded e^abs(x) is that
// double with its 13 bits below the 40 rounded off, a double t exactly;
// 1 / t is formed for either sign, and the sign picks t or the reciprocal.
// The double quotient is within half a unit of its last place of the exact
// 1 / t, so it rounds as the divide core rounds unless it lies exactly on a
// midpoint (correct_round.h); that case, and a value that does not decide,
// take the out-of-line paths, which give the same bits as the divide core
// and the wider stages.
#ifndef QV_REAL48_EXP_STEP_H
#define QV_REAL48_EXP_STEP_H

#include <bit>
#include <cstdint>

#include "math/real48/correct_round.h"
#include "math/real48/div_core.h"
#include "math/real48/exp_double.h"

namespace qv::real48::detail {

inline constexpr Kernel kExpStages = QV_REAL48_KERNEL(exp_double, exp);

// The step for an argument whose double stage does not decide: the wider
// stages for abs(x) = a, then for a negative x (all ones in `negative`)
// the reciprocal. Out of line (exp.cpp).
uint64_t exp_wider(uint64_t negative, double a);

// 1 / t through the divide core, for a double reciprocal on a midpoint; t
// the bits of the rounded e^abs(x) as a double. Out of line (exp.cpp).
uint64_t exp_reciprocal_midpoint(uint64_t t);

// The step for a non-zero x given as abs(x) in a double and all ones in
// `negative` for a negative x.
__attribute__((always_inline)) inline uint64_t exp_core(double a, uint64_t negative) {
    // The bits of 2^127 as a double: a rounded e^abs(x) from here on is out
    // of range (exponent byte above 255).
    constexpr uint64_t kTooLarge = uint64_t{1023 + 127} << Format::kDoubleFractionBits;
    if (a >= choices::kExpAtOnce)
        return kOverflow;
    uint64_t b = std::bit_cast<uint64_t>(exp_double(a));
    if (!decides_bits(b)) [[unlikely]]
        return exp_wider(negative, a);
    // e^abs(x) rounded to 40 bits: a carry out of the fraction raises the
    // double's exponent, as round_pack raises the image's.
    uint64_t t = (b + kBelowHalf) & ~kBelowMask;
    if (t >= kTooLarge) [[unlikely]]
        return kOverflow;
    uint64_t q = std::bit_cast<uint64_t>(1.0 / std::bit_cast<double>(t));
    if (near_midpoint(q, 0) && negative) [[unlikely]]
        return exp_reciprocal_midpoint(t);
    // t and 1 / t lie in [2^-127, 2^127): in range.
    return pack_double_in_range<Known{.positive = true}>((q & negative) | (t & ~negative));
}

__attribute__((always_inline)) inline uint64_t exp_step(uint64_t v) {
    if ((v & kExpMask) == 0)
        return image(kOne);
    double a = bits_to_double<Known{.nonzero = true, .positive = true}>(v & kMagMask);
    return exp_core(a, 0 - ((v & kSignBit) >> Format::kSignShift));
}

// exp_step for a non-zero 48-bit real in range held as a double (its bits
// x), for callers that computed it in doubles.
__attribute__((always_inline)) inline uint64_t exp_step_of_double(uint64_t x) {
    return exp_core(std::bit_cast<double>(x & ~(uint64_t{1} << 63)), 0 - (x >> 63));
}

// e^x and its reciprocal as the functions built on both take them: `value`
// is exp_step(v) (an image or an error code) and `reciprocal` 1 / value as
// the divide core gives it (an image, or kOverflow when it lies out of
// range), so that a caller that meets an error calls the entry that raises
// it. One double stage gives both: for x >= 0 the reciprocal is the double
// 1 / t that exp_step forms anyway, for x < 0 the value is that reciprocal
// rounded and the reciprocal a second double quotient; each rounds as the
// divide core does unless it lies on a midpoint.
struct ExpPair {
    uint64_t value;
    uint64_t reciprocal;
};

// The pair from exp_step and the divide core, for every rare case. Out of
// line (exp.cpp).
ExpPair exp_pair_exact(uint64_t v);

__attribute__((always_inline)) inline ExpPair exp_pair_step(uint64_t v) {
    constexpr Known kMagnitude{.nonzero = true, .positive = true};
    constexpr uint64_t kTooLarge = uint64_t{1023 + 127} << Format::kDoubleFractionBits;
    if ((v & kExpMask) == 0)
        return ExpPair{image(kOne), image(kOne)};
    double a = bits_to_double<kMagnitude>(v & kMagMask);
    if (a >= choices::kExpAtOnce)
        return ExpPair{kOverflow, 0};
    uint64_t b = std::bit_cast<uint64_t>(exp_double(a));
    if (!decides_bits(b)) [[unlikely]]
        return exp_pair_exact(v);
    uint64_t t = (b + kBelowHalf) & ~kBelowMask;  // e^abs(x) rounded, as in exp_step
    if (t >= kTooLarge) [[unlikely]]
        return ExpPair{kOverflow, 0};
    uint64_t q = std::bit_cast<uint64_t>(1.0 / std::bit_cast<double>(t));
    uint64_t tn = (q + kBelowHalf) & ~kBelowMask;  // e^-abs(x), rounded as exp_step rounds it
    uint64_t qn = std::bit_cast<uint64_t>(1.0 / std::bit_cast<double>(tn));
    uint64_t negative = 0 - ((v & kSignBit) >> Format::kSignShift);
    // Both tests at once, as integers: no branch on the sign.
    unsigned on_midpoint = static_cast<unsigned>(near_midpoint(q, 0)) |
                           (static_cast<unsigned>(near_midpoint(qn, 0)) & static_cast<unsigned>(negative & 1));
    if (on_midpoint) [[unlikely]]
        return exp_pair_exact(v);
    // The value lies in [2^-127, 2^127); the reciprocal of a value near
    // 2^-127 may not.
    return ExpPair{pack_double_in_range<Known{.positive = true}>((tn & negative) | (t & ~negative)),
                   pack_double<Known{.positive = true}>((qn & negative) | (q & ~negative))};
}

// The pair of exp_pair_step held as doubles (the bits of their values),
// for callers that go on in doubles; `ok` is false for every case that
// exp_pair_step sends elsewhere (an argument at or beyond the limit, a
// double stage that does not decide, a value or reciprocal out of range, a
// quotient on a midpoint), where the caller takes exp_pair_step itself.
struct ExpPairBits {
    uint64_t value;
    uint64_t reciprocal;
    bool ok;
};

__attribute__((always_inline)) inline ExpPairBits exp_pair_bits(uint64_t v) {
    constexpr Known kMagnitude{.nonzero = true, .positive = true};
    constexpr uint64_t kTooLarge = uint64_t{1023 + 127} << Format::kDoubleFractionBits;
    constexpr uint64_t kOneBits = std::bit_cast<uint64_t>(1.0);
    if ((v & kExpMask) == 0)
        return ExpPairBits{kOneBits, kOneBits, true};
    double a = bits_to_double<kMagnitude>(v & kMagMask);
    if (a >= choices::kExpAtOnce) [[unlikely]]
        return ExpPairBits{0, 0, false};
    uint64_t b = std::bit_cast<uint64_t>(exp_double(a));
    uint64_t t = (b + kBelowHalf) & ~kBelowMask;
    uint64_t q = std::bit_cast<uint64_t>(1.0 / std::bit_cast<double>(t));
    uint64_t tn = (q + kBelowHalf) & ~kBelowMask;
    uint64_t qn = std::bit_cast<uint64_t>(1.0 / std::bit_cast<double>(tn));
    uint64_t negative = 0 - ((v & kSignBit) >> Format::kSignShift);
    uint64_t rec = ((qn & negative) | (q & ~negative));
    rec = (rec + kBelowHalf) & ~kBelowMask;
    // Every test at once, as integers: one branch in the caller.
    unsigned fine = static_cast<unsigned>(decides_bits(b)) & static_cast<unsigned>(t < kTooLarge) &
                    static_cast<unsigned>(!near_midpoint(q, 0)) &
                    ~(static_cast<unsigned>(near_midpoint(qn, 0)) & static_cast<unsigned>(negative & 1)) &
                    static_cast<unsigned>(rec < kTooLarge);
    bool ok = fine != 0;
    return ExpPairBits{(tn & negative) | (t & ~negative), rec, ok};
}

}  // namespace qv::real48::detail

#endif
