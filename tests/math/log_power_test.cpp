// LOG and POWER on the core linked into the test.
#include <qv/qvcalc.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "math/real48/real48.h"
#include "tests/math/calc_test_util.h"

using namespace calctest;

namespace {

// The error flag stays at 1 until it is cleared, and successful calls leave it alone. Tests that
// expect it therefore clear it before each case, while tests that expect none can check once after
// the last call.
class CalcLogPower : public FlagCleared {};

TEST_F(CalcLogPower, LogOfZeroOrNegativeSetsTheFlagAndAnswersZeroBytes) {
    // The last two cases are the ends of the negative range: exponent byte 0xFF gives the most
    // negative real, and 0x01 gives -2^-128 (0x01 - 0x81 = -128).
    const qv_real48 cases[] = {kZero, kNegZero, kJunkZero, kMinusOne, R(-1e-30),
                               B(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF), B(0x01, 0, 0, 0, 0, 0x80)};
    for (const qv_real48 &x : cases) {
        SCOPED_TRACE(Hex(x));
        // Without this clear, the flag left by the previous case would hide a call that fails to
        // set it.
        SETLAUFZEITFEHLER(0);
        EXPECT_EQ(LOG(x), kZero);
        EXPECT_EQ(LAUFZEITFEHLER(), 1);
    }
}

TEST_F(CalcLogPower, LogExactValues) {
    // These three are compared without tolerance, unlike the values in the next test.
    EXPECT_EQ(LOG(kOne), kZero);
    EXPECT_EQ(LOG(qv::real48::kTen), kOne);
    EXPECT_EQ(LOG(qv::real48::kHundred), kTwo);
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

TEST_F(CalcLogPower, LogAboutValues) {
    const qv_real48 cases[] = {
        R(1000),
        R(0.5),
        R(2),
        R(1e-5),
        R(1e38),
        R(7),
        E(),
        B(0x01, 0, 0, 0, 0, 0),                 // 2^-128
        B(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F),  // the largest real
        B(0x81, 0x01, 0, 0, 0, 0),              // 1 + 2^-39
        kBelowOne,
    };
    for (const qv_real48 &x : cases) {
        SCOPED_TRACE(Hex(x));
        // The reference is taken from the stored 48-bit value, not the literal, so rounding in R()
        // does not count against LOG. For 2^-128 it is about -38.53.
        EXPECT_TRUE(NearUlps(LOG(x), std::log10((long double)Value(x)), 3));
    }
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

// Two kinds of input fail: 0 ^ 0, and a negative base with a y that is not whole, however small
// that y is.
TEST_F(CalcLogPower, PowerDomainErrorsSetTheFlagAndAnswerZeroBytes) {
    const struct {
        qv_real48 x, y;
    } cases[] = {
        {kZero, kZero},
        {kJunkZero, kZero},
        {kZero, kJunkZero},
        {R(-8), R(1.0 / 3.0)},
        {R(-2), R(0.5)},
        {R(-1), R(-2.5)},
        {R(-1e30), R(1e-30)},
        {kNegZero, R(0.5)},  // negative zero base, y not whole
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Hex(c.x) + " ^ " + Hex(c.y));
        SETLAUFZEITFEHLER(0);
        EXPECT_EQ(POWER(c.x, c.y), kZero);
        EXPECT_EQ(LAUFZEITFEHLER(), 1);
    }
}

// The exponents for base -1 reach both ends of the signed 32-bit range: 2147483647 is odd and
// gives -1, -2147483648 is even and gives 1. At 2^31 the call ends the program, so that case
// cannot be added here.
TEST_F(CalcLogPower, PowerExactResults) {
    const struct {
        qv_real48 x, y, want;
    } cases[] = {
        // Zero base, y non-zero: zero, whatever y (a negative zero y
        // compares below 0, so it is not the 0 ^ 0 case).
        {kZero, kMinusOne, kZero},
        {kZero, R(1e30), kZero},
        {kZero, R(-1e30), kZero},
        {kZero, R(0.5), kZero},
        {kZero, kNegZero, kZero},
        {kJunkZero, R(3), kZero},
        // y = 0 gives exactly 1 for every non-zero x.
        {R(-5), kZero, kOne},
        {R(3), kZero, kOne},
        {R(1e30), kZero, kOne},
        {R(3), kNegZero, kOne},
        {B(0x01, 0, 0, 0, 0, 0x80), kZero, kOne},
        // Base 1 gives exactly 1, base -1 exactly +-1.
        {kOne, R(1e30), kOne},
        {kOne, R(-7.5), kOne},
        {kMinusOne, R(2147483647.0), kMinusOne},
        {kMinusOne, R(-2147483648.0), kOne},
        {kMinusOne, R(3), kMinusOne},
        {kMinusOne, R(-4), kOne},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Hex(c.x) + " ^ " + Hex(c.y));
        EXPECT_EQ(POWER(c.x, c.y), c.want);
    }
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

// Negative bases here need a whole y, or std::pow would return NaN as the reference.
TEST_F(CalcLogPower, PowerAboutValues) {
    // Every power goes through ln, a product and exp; the product's
    // rounding dominates, so the bound grows with abs(ln(abs x) * y).
    const struct {
        double x, y;
    } cases[] = {
        {-2, 3},
        {-2, 2},
        {-2, -3},
        {-3, 5},
        {2, 10},
        {10, 2},
        {4, 0.5},
        {2, -0.5},
        {10, 38},
        {10, -38},
        {-10, 37},
        {-10, -36},
        {0.5, 100},
        {1e20, 1.5},
        {7, 1.0 / 3.0},
        {1.0000001, 1e8},
    };
    for (const auto &c : cases) {
        const qv_real48 x = R(c.x), y = R(c.y);
        SCOPED_TRACE(std::to_string(c.x) + " ^ " + std::to_string(c.y));
        // Reading x back matters for 1.0000001 ^ 1e8: rounding x by up to 2^-40 shifts the true
        // power by up to about 9e-5, far beyond the bound.
        const long double xv = Value(x), yv = Value(y);
        const long double want = std::pow(xv, yv);
        // For 10 ^ 38 the product is about 87.5, so the bound is 89.5 * 2^-39, about 1.6e-10.
        const double bound = double((std::fabs(std::log(std::fabs(xv)) * yv) + 2) * std::ldexp(1.0L, -39));
        const qv_real48 got = POWER(x, y);
        EXPECT_TRUE(NearRel(got, want, bound));
        // The top bit of the last byte is the sign, set for an odd power of a negative base.
        EXPECT_EQ((got.b[5] & 0x80) != 0, want < 0);
    }
    // The figures the library's users know.
    EXPECT_TRUE(NearRel(POWER(R(2), R(10)), 1024.00000003L, 3e-11));
    // The tolerance is about 1.5e-9 here, so an exact 100 would pass too.
    EXPECT_TRUE(NearRel(POWER(R(10), R(2)), 100.000000001L, 1.5e-11));
    // 38 is the last whole power of ten in range; 10 ^ 39 ends the program.
    EXPECT_TRUE(NearRel(POWER(R(10), R(38)), 1e38L, 1e-9));
    EXPECT_TRUE(NearRel(POWER(R(10), R(-38)), 1e-38L, 1e-9));
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

}  // namespace
