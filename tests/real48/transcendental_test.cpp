// transcendental_test.cpp - square root, sine, cosine, arc tangent,
// logarithm and exponential on their fixed cases: exact zeros of the sine's
// reduction, the exponential's limits on both sides, the constants they must
// return, and agreement with long double within the rounding for ordinary
// arguments. Correct rounding over whole domains is real48-refcheck's job.
#include <cmath>
#include <cstring>

#include "math/real48/real48.h"
#include "tests/real48/mpfr_reference.h"
#include "tests/real48/refmodel.h"
#include "tests/real48/test_util.h"

namespace r48 = qv::real48;
using r48test::H;
using r48test::R;

namespace {

const r48::Real kExpLast = R("87 E2 C7 33 0F 30");  // about 88.0296919310931
const r48::Real kExpFirstBad = R("87 E3 C7 33 0F 30");

// |got - want| within `ulps` units of the last place of got.
::testing::AssertionResult near(r48::Real got, long double want, double ulps) {
    long double g = r48::to_double(got);
    int k;
    std::frexp(static_cast<double>(g == 0 ? want : g), &k);
    long double ulp = std::ldexp(1.0L, k - 40);
    if (std::fabs(static_cast<double>((g - want) / ulp)) <= ulps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << H(got) << " = " << static_cast<double>(g)
                                         << ", want " << static_cast<double>(want);
}

// The 13 bits below the top 40 of a long double's significand (which holds
// at least 64): how far they lie from 0x1000, the midpoint of two 48-bit
// reals, in units of 2^-53 of the value.
long double midpoint_distance(long double v) {
    int e;
    long double m = std::frexp(v, &e);  // in [0.5, 1)
    long double below = std::ldexp(m, 53) - std::ldexp(std::floor(std::ldexp(m, 40)), 13);
    return std::fabs(below - 0x1000);
}

}  // namespace

TEST(Real48Exp, FixedValues) {
    EXPECT_EQ(H(r48::exp(r48::kOne)), "82 A3 58 54 F8 2D");  // nearest e
    EXPECT_EQ(H(r48::exp(r48::kZero)), H(r48::kOne));
    EXPECT_EQ(H(r48::exp(R("00 00 00 00 00 80"))), H(r48::kOne));
    // Negative arguments: 1 / e^abs(x), rounded twice.
    EXPECT_EQ(H(r48::exp(r48::neg(r48::kOne))), H(r48::div(r48::kOne, r48::exp(r48::kOne))));
    EXPECT_TRUE(near(r48::exp(r48::neg(r48::kTen)), expl(-10.0L), 1.0));
    EXPECT_TRUE(near(r48::exp(r48::from_double(88.0)), 1.6516362549940018e38L, 1e3));
    EXPECT_TRUE(near(r48::exp(r48::from_double(-88.0)), 6.0546018954011858e-39L, 1e3));
    // Tiny arguments round to 1, or just above it.
    EXPECT_EQ(H(r48::exp(R("57 00 00 00 00 00"))), H(r48::kOne));         // 2^-42
    EXPECT_EQ(H(r48::exp(R("5A 00 00 00 00 00"))), "81 01 00 00 00 00");  // 2^-39
}

TEST(Real48Exp, LimitsOnBothSides) {
    r48::Real top = r48::exp(kExpLast);
    EXPECT_EQ(top.b[0], 0xFF);
    EXPECT_TRUE(near(top, 1.7014e38L, 1e9));
    r48::Real bottom = r48::exp(r48::neg(kExpLast));
    EXPECT_NEAR(r48::to_double(bottom), 5.8774717541e-39, 1e-48);
    EXPECT_EQ(H(bottom), H(r48::div(r48::kOne, top)));
    for (r48::Real bad : {kExpFirstBad, r48::neg(kExpFirstBad), r48::from_double(88.5),
                          r48::from_double(-89.0), r48::from_double(1e30),
                          R("FF FF FF FF FF FF")})
        EXPECT_EQ(r48test::capture([&] { r48::exp(bad); }).code, 205) << H(bad);
}

TEST(Real48Exp, NegativeArgumentsGiveTheReciprocal) {
    // e^-a is 1 / e^a rounded by the divide, for random a and for the a
    // whose reciprocal lies within 2 units of 2^-53 of a midpoint of two
    // 48-bit reals (found with the long double reciprocal), where a double
    // reciprocal does not tell which way it rounds.
    uint64_t seed = 4242;
    int near_midpoint = 0;
    for (int i = 0; i < 400000; ++i) {
        r48::Real a = refmodel::random_real(seed);
        a.b[0] = static_cast<uint8_t>(0x70 + refmodel::next(seed) % 0x17);  // 2^-17 .. 2^5
        a.b[5] &= 0x7F;
        r48::Real t = r48::exp(a);
        bool at_midpoint = midpoint_distance(1.0L / r48::to_double(t)) <= 2;
        if (i % 8 != 0 && !at_midpoint)
            continue;
        near_midpoint += at_midpoint;
        ASSERT_EQ(H(r48::exp(r48::neg(a))), H(r48::div(r48::kOne, t))) << H(a);
    }
    EXPECT_GT(near_midpoint, 20);  // the search found such arguments
}

TEST(Real48Ln, FixedValuesAndFailures) {
    EXPECT_EQ(H(r48::ln(r48::kOne)), "00 00 00 00 00 00");
    EXPECT_TRUE(near(r48::ln(r48::kTwo), logl(2.0L), 0.5));
    EXPECT_TRUE(near(r48::ln(R("FF FF FF FF FF 7F")), 127 * logl(2.0L), 0.5));
    EXPECT_TRUE(near(r48::ln(R("01 00 00 00 00 00")), -128 * logl(2.0L), 0.5));
    // Next to 1 on both sides the result is tiny but still correctly
    // rounded: ln(1 + 2^-39) = 2^-39 - 2^-79 + ..., which is a 48-bit real.
    EXPECT_EQ(H(r48::ln(R("81 01 00 00 00 00"))), "59 FF FF FF FF 7F");
    EXPECT_TRUE(near(r48::ln(R("81 01 00 00 00 00")), log1pl(std::ldexp(1.0L, -39)), 0.5));
    EXPECT_TRUE(near(r48::ln(R("80 FF FF FF FF 7F")), log1pl(-std::ldexp(1.0L, -40)), 0.5));
    for (r48::Real bad : {r48::kZero, R("00 00 00 00 00 80"), R("00 12 34 56 78 9A"),
                          r48::neg(r48::kOne), R("01 00 00 00 00 80")})
        EXPECT_EQ(r48test::capture([&] { r48::ln(bad); }).code, 207) << H(bad);
}

// The constant that LOG divides by is the logarithm primitive's own result.
TEST(Real48Ln, TenGivesTheLnTenConstant) {
    EXPECT_EQ(H(r48::ln(r48::kTen)), H(r48::kLnTen));
    EXPECT_TRUE(near(r48::kLnTen, logl(10.0L), 0.5));
}

TEST(Real48Sqrt, FixedValuesAndFailures) {
    EXPECT_EQ(H(r48::sqrt(r48::kZero)), "00 00 00 00 00 00");
    EXPECT_EQ(H(r48::sqrt(R("00 00 00 00 00 80"))), "00 00 00 00 00 00");
    EXPECT_EQ(H(r48::sqrt(R("83 00 00 00 00 00"))), H(r48::kTwo));
    EXPECT_EQ(H(r48::sqrt(r48::kHundred)), H(r48::kTen));
    EXPECT_EQ(H(r48::sqrt(R("01 00 00 00 00 00"))), "41 00 00 00 00 00");
    EXPECT_TRUE(near(r48::sqrt(r48::kTwo), sqrtl(2.0L), 0.5));
    EXPECT_TRUE(near(r48::sqrt(R("FF FF FF FF FF 7F")), sqrtl(r48::to_double(R("FF FF FF FF FF 7F"))), 0.5));
    for (r48::Real bad : {r48::neg(r48::kOne), R("01 00 00 00 00 80"), R("FF FF FF FF FF FF")})
        EXPECT_EQ(r48test::capture([&] { r48::sqrt(bad); }).code, 207) << H(bad);
}

TEST(Real48Sqrt, DoubleRootsOnAMidpointAreCorrectlyRounded) {
    // Where the double square root lies exactly on a midpoint of two 48-bit
    // reals, the exact root lies on either side of it: MPFR tells which.
    uint64_t seed = 1729;
    int on_midpoint = 0;
    for (int i = 0; i < 600000; ++i) {
        r48::Real x = refmodel::random_real(seed);
        x.b[0] = static_cast<uint8_t>(1 + refmodel::next(seed) % 255);
        x.b[5] &= 0x7F;
        double v = r48::to_double(x);
        uint64_t b;
        double s = std::sqrt(v);
        std::memcpy(&b, &s, sizeof b);
        if ((b & 0x1FFF) != 0x1000)
            continue;
        ++on_midpoint;
        r48::Real got = r48::sqrt(x);
        ASSERT_EQ(H(got), H(refmodel::reference(mpfr_sqrt, v, got).value)) << H(x);
    }
    EXPECT_GT(on_midpoint, 20);  // the search found such arguments
}

TEST(Real48Atan, FixedValues) {
    EXPECT_EQ(H(r48::atan(r48::kOne)), "80 21 A2 DA 0F 49");
    EXPECT_EQ(H(r48::atan(r48::neg(r48::kOne))), "80 21 A2 DA 0F C9");
    EXPECT_EQ(H(r48::atan(r48::from_double(-1e30))), H(r48::kMinusHalfPi));
    EXPECT_EQ(H(r48::atan(r48::from_double(1e30))), H(r48::kHalfPi));
    EXPECT_EQ(H(r48::atan(R("FF FF FF FF FF 7F"))), H(r48::kHalfPi));
    EXPECT_EQ(H(r48::atan(r48::kZero)), "00 00 00 00 00 00");
    EXPECT_EQ(H(r48::atan(R("00 00 00 00 00 80"))), "00 00 00 00 00 00");
    EXPECT_EQ(H(r48::atan(R("01 00 00 00 00 80"))), "01 00 00 00 00 80");
    EXPECT_TRUE(near(r48::atan(r48::kTen), atanl(10.0L), 0.5));
}

TEST(Real48Sin, ReductionGivesExactZeros) {
    for (r48::Real x : {r48::kZero, r48::kPi, r48::neg(r48::kPi), r48::kTwoPi,
                        r48::neg(r48::kTwoPi), r48::from_double(1e12)})
        EXPECT_EQ(H(r48::sin(x)), "00 00 00 00 00 00") << H(x);
    EXPECT_EQ(H(r48::cos(r48::kHalfPi)), "00 00 00 00 00 00");
    EXPECT_EQ(H(r48::cos(r48::kMinusHalfPi)), "00 00 00 00 00 00");
    EXPECT_EQ(H(r48::cos(r48::from_double(1e13))), "00 00 00 00 00 00");
    EXPECT_EQ(H(r48::sin(r48::kHalfPi)), H(r48::kOne));
    EXPECT_EQ(H(r48::cos(r48::kZero)), H(r48::kOne));
}

TEST(Real48Sin, SmallArgumentsComeBackUnchanged) {
    for (const char *x : {"6B FF FF FF FF 7F", "6B FF FF FF FF FF", "01 00 00 00 00 00",
                          "00 00 00 00 00 80", "00 12 34 56 78 9A"})
        EXPECT_EQ(H(r48::sin(R(x))), x);
    // 2^-21 itself goes through the reduction and the approximation.
    EXPECT_EQ(H(r48::sin(R("6C 00 00 00 00 00"))), "6C 00 00 00 00 00");
}

using refmodel::stepwise_sin;

TEST(Real48Sin, FollowsTheReductionStepByStep) {
    const double cases[] = {1.0, -1.0, 2.0, 3.0, 4.0, -4.0, 6.0, 7.0, -100.0, 1e6, 12345.678};
    for (double c : cases) {
        r48::Real x = r48::from_double(c);
        EXPECT_EQ(H(r48::sin(x)), H(stepwise_sin(x))) << c;
        EXPECT_EQ(H(r48::cos(x)), H(stepwise_sin(r48::sub(r48::kHalfPi, x)))) << c;
        // Within the reduction's rounding of the true sine.
        EXPECT_NEAR(r48::to_double(r48::sin(x)), std::sin(c), 1e-11 * std::max(1.0, std::fabs(c)));
    }
}

TEST(Real48Sin, RandomArgumentsFollowTheReduction) {
    // Every exponent from below 2^-21 to far beyond 2^39, both signs.
    uint64_t seed = 31;
    for (int i = 0; i < 100000; ++i) {
        r48::Real x = refmodel::random_real(seed);
        x.b[0] = static_cast<uint8_t>(100 + refmodel::next(seed) % 100);
        ASSERT_EQ(H(r48::sin(x)), H(stepwise_sin(x))) << H(x);
        ASSERT_EQ(H(r48::cos(x)), H(stepwise_sin(r48::sub(r48::kHalfPi, x)))) << H(x);
    }
}

TEST(Real48Sin, ArgumentsWhereTheReductionStepsChange) {
    // Next to 2^-21, to multiples of pi/2, pi and 2pi (where the reduced
    // value is tiny or the steps swap), to 2^39 2pi, and huge values.
    uint64_t seed = 77;
    for (int i = 0; i < 200000; ++i) {
        r48::Real x = refmodel::reduction_argument(seed);
        ASSERT_EQ(H(r48::sin(x)), H(stepwise_sin(x))) << H(x);
        ASSERT_EQ(H(r48::cos(x)), H(refmodel::stepwise_cos(x))) << H(x);
    }
}

TEST(Real48Sin, QuotientOrProductAtAMidpointFollowTheReduction) {
    // Arguments whose quotient by 2pi, or whose fractional part of it times
    // 2pi, lies within 3 units of 2^-53 of a midpoint of two 48-bit reals:
    // there a double near the value does not tell which way it rounds.
    const long double two_pi = r48::to_double(r48::kTwoPi);
    uint64_t seed = 2026;
    int quotients = 0, products = 0;
    for (int i = 0; i < 400000; ++i) {
        r48::Real x = refmodel::random_real(seed);
        x.b[0] = static_cast<uint8_t>(0x83 + refmodel::next(seed) % 40);
        long double q = std::fabs(static_cast<long double>(r48::to_double(x))) / two_pi;
        bool at_quotient = midpoint_distance(q) <= 3;
        r48::Real f = r48::frac(r48::div(r48::abs(x), r48::kTwoPi));
        bool at_product = !r48::is_zero(f) && midpoint_distance(r48::to_double(f) * two_pi) <= 3;
        if (!at_quotient && !at_product)
            continue;
        quotients += at_quotient;
        products += at_product;
        ASSERT_EQ(H(r48::sin(x)), H(stepwise_sin(x))) << H(x);
        ASSERT_EQ(H(r48::cos(x)), H(refmodel::stepwise_cos(x))) << H(x);
    }
    // The search found cases of both kinds.
    EXPECT_GT(quotients, 20);
    EXPECT_GT(products, 20);
}

TEST(Real48Sin, KernelIsCorrectlyRoundedAtKnownPoints) {
    EXPECT_TRUE(near(r48::sin_kernel(r48::kOne), sinl(1.0L), 0.5));
    EXPECT_TRUE(near(r48::sin_kernel(r48::kHalf), sinl(0.5L), 0.5));
    EXPECT_EQ(H(r48::sin_kernel(r48::kHalfPi)), H(r48::kOne));
    EXPECT_EQ(H(r48::sin_kernel(r48::kZero)), "00 00 00 00 00 00");
}
