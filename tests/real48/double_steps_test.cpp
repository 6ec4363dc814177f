// double_steps_test.cpp - the steps that work on 48-bit reals held as
// doubles give the bits of the image cores they stand for: add_aligned
// (add_double.h) against add_core, div_positive (div_double.h) against
// div_core, halve_core and twice_core against mul_core, the exponential's
// and the logarithm's double forms (exp_step.h, ln_step.h) against their
// image steps. Seeded random operands with every exponent difference up to
// and beyond the ignore distance, powers of two (where a difference from
// them decides the ignore rule), cancellations and quotients on midpoints.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "math/real48/add_core.h"
#include "math/real48/add_double.h"
#include "math/real48/div_double.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"
#include "tests/real48/refmodel.h"

namespace d = qv::real48::detail;

namespace {

constexpr int kCount = 400000;

uint64_t image_of(qv::real48::Real x) {
    uint64_t v = 0;
    for (int i = 5; i >= 0; --i)
        v = v << 8 | x.b[i];
    return v;
}

// A non-zero image with a random fraction and sign and the given exponent
// byte; one in eight a power of two.
uint64_t random_image(uint64_t &s, int exp) {
    uint64_t v = image_of(refmodel::random_real(s)) & ~d::kExpMask;
    if (refmodel::next(s) % 8 == 0)
        v &= d::kSignBit;
    return v | static_cast<uint64_t>(exp);
}

int clamp_exp(int e) { return e < 1 ? 1 : (e > 255 ? 255 : e); }

uint64_t double_bits(uint64_t v) { return std::bit_cast<uint64_t>(d::bits_to_double(v)); }

// A double result as an image: +0.0 or -0.0 is the zero image.
uint64_t packed(double y) {
    uint64_t b = std::bit_cast<uint64_t>(y);
    return (b << 1) == 0 ? 0 : d::pack_double_in_range(b);
}

TEST(Real48DoubleSteps, AddAlignedGivesTheAddCoresBits) {
    uint64_t s = 20261221;
    for (int i = 0; i < kCount; ++i) {
        // Exponent differences 0..50 (past kIgnoreDifference), away from
        // the ends of the range so that no sum leaves it.
        int eb = 60 + static_cast<int>(refmodel::next(s) % 130);
        int diff = static_cast<int>(refmodel::next(s) % 51);
        uint64_t big = random_image(s, eb);
        uint64_t small = random_image(s, clamp_exp(eb - diff));
        if (refmodel::next(s) % 4 == 0)
            small = (big & ~d::kSignBit) | (small & d::kSignBit);  // equal magnitudes
        uint64_t want = d::add_core(big, small);
        uint64_t got = packed(d::add_aligned(d::bits_to_double(big), d::bits_to_double(small)));
        ASSERT_EQ(got, want) << std::hex << big << " + " << small;
    }
}

TEST(Real48DoubleSteps, DividePositiveGivesTheDivideCoresBits) {
    uint64_t s = 20261222;
    int midpoints = 0;
    for (int i = 0; i < 4 * kCount; ++i) {
        int ex = 1 + static_cast<int>(refmodel::next(s) % 255);
        int ey = clamp_exp(ex + static_cast<int>(refmodel::next(s) % 81) - 40);
        uint64_t x = random_image(s, ex) & ~d::kSignBit;
        uint64_t y = random_image(s, ey) & ~d::kSignBit;
        double q = d::bits_to_double(x) / d::bits_to_double(y);
        midpoints += d::near_midpoint(std::bit_cast<uint64_t>(q), 0);
        ASSERT_EQ(d::div_positive(x, y), d::div_core(x, y)) << std::hex << x << " / " << y;
    }
    EXPECT_GT(midpoints, 20);  // the divide core's path was taken
}

TEST(Real48DoubleSteps, HalveAndTwiceGiveTheMultiplyCoresBits) {
    constexpr uint64_t kHalf = d::image(qv::real48::kHalf);
    constexpr uint64_t kTwo = d::image(qv::real48::kTwo);
    uint64_t s = 20261223;
    for (int exp : {0, 1, 2, 3, 0x80, 0x81, 253, 254, 255}) {
        for (int i = 0; i < 1000; ++i) {
            uint64_t v = random_image(s, 0) | static_cast<uint64_t>(exp);
            ASSERT_EQ(d::halve_core(v), d::mul_core(v, kHalf)) << std::hex << v;
            ASSERT_EQ(d::twice_core(v), d::mul_core(kTwo, v)) << std::hex << v;
        }
    }
}

TEST(Real48DoubleSteps, ExpAndLnOnDoublesGiveTheStepsBits) {
    constexpr uint64_t kOne = d::image(qv::real48::kOne);
    uint64_t s = 20261224;
    for (int i = 0; i < kCount; ++i) {
        // Arguments of the exponential up to beyond its limit, both signs;
        // positive arguments of the logarithm over every exponent.
        uint64_t v = random_image(s, 0x60 + static_cast<int>(refmodel::next(s) % 0x28));
        ASSERT_EQ(d::exp_step_of_double(double_bits(v)), d::exp_step(v)) << std::hex << v;
        d::ExpPairBits e = d::exp_pair_bits(v);
        d::ExpPair p = d::exp_pair_step(v);
        if (e.ok) {
            ASSERT_EQ(d::pack_double_in_range(e.value), p.value) << std::hex << v;
            ASSERT_EQ(d::pack_double_in_range(e.reciprocal), p.reciprocal) << std::hex << v;
        } else if (!d::failed(p.value)) {
            ASSERT_EQ(p.reciprocal, d::div_core(kOne, p.value)) << std::hex << v;
        }
        uint64_t w = random_image(s, 1 + static_cast<int>(refmodel::next(s) % 255)) & ~d::kSignBit;
        if (refmodel::next(s) % 16 == 0)
            w = kOne;
        uint64_t l = d::ln_step(w);
        uint64_t ld = d::ln_step_double(w);
        ASSERT_EQ(ld == 0 ? 0 : d::pack_double_in_range(ld), l) << std::hex << w;
        ASSERT_EQ(d::ln_step_of_double(double_bits(w)), l) << std::hex << w;
    }
}

}  // namespace
