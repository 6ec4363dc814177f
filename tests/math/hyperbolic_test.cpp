// SINH, COSH, TANH and ARCTANH on the core linked into the test.
#include <qv/qvcalc.h>

#include <cmath>
#include <string>

#include "math/real48/real48.h"
#include "tests/math/calc_test_util.h"

using namespace calctest;

namespace {

class CalcHyperbolic : public FlagCleared {};

TEST_F(CalcHyperbolic, ExactResults) {
    const qv_real48 twoPow39 = B(0x5A, 0, 0, 0, 0, 0);  // 2^-39
    ExpectExact({
        {"SINH", SINH, kZero, kZero},
        {"SINH", SINH, kNegZero, kZero},
        {"COSH", COSH, kZero, kOne},
        {"COSH", COSH, kNegZero, kOne},
        {"TANH", TANH, kZero, kZero},
        {"TANH", TANH, kNegZero, kZero},
        {"ARCTANH", ARCTANH, kZero, kZero},
        {"ARCTANH", ARCTANH, kNegZero, kZero},
        // Tiny arguments: the exponential rounds to 1 (or its neighbour)
        // and the difference cancels.
        {"SINH", SINH, R(1e-13), kZero},
        {"SINH", SINH, R(1e-12), twoPow39},
        {"TANH", TANH, R(1e-13), kZero},
        {"ARCTANH", ARCTANH, R(1e-13), kZero},
        // The hyperbolic tangent saturates well inside its range.
        {"TANH", TANH, R(44), kOne},
        {"TANH", TANH, R(-44), kMinusOne},
        {"TANH", TANH, R(20), kOne},
        {"TANH", TANH, kHalfExpLast, kOne},
        {"TANH", TANH, Neg(kHalfExpLast), kMinusOne},
    });
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

TEST_F(CalcHyperbolic, AboutValues) {
    ExpectAbout({
        {"SINH", SINH, sinhl, 1, 4},
        {"SINH", SINH, sinhl, -1, 4},
        {"SINH", SINH, sinhl, 88, 4},
        {"SINH", SINH, sinhl, -88, 4},
        {"SINH", SINH, sinhl, 10, 4},
        {"SINH", SINH, sinhl, 0.75, 8},
        {"COSH", COSH, coshl, 1, 4},
        {"COSH", COSH, coshl, -1, 4},
        {"COSH", COSH, coshl, 88, 4},
        {"COSH", COSH, coshl, -30, 4},
        {"TANH", TANH, tanhl, 1, 4},
        {"TANH", TANH, tanhl, -1, 4},
        {"TANH", TANH, tanhl, 0.5, 8},
        {"TANH", TANH, tanhl, 3, 4},
        {"ARCTANH", ARCTANH, atanhl, 0.5, 4},
        {"ARCTANH", ARCTANH, atanhl, -0.5, 4},
        {"ARCTANH", ARCTANH, atanhl, 0.9, 8},
        {"ARCTANH", ARCTANH, atanhl, -0.25, 8},
    });
    // The figures the library's users know.
    EXPECT_TRUE(NearRel(SINH(kOne), 1.17520119364L, 1e-11));
    EXPECT_TRUE(NearRel(COSH(kOne), 1.54308063482L, 1e-11));
    EXPECT_EQ(COSH(kOne), COSH(kMinusOne));
    EXPECT_TRUE(NearRel(TANH(kOne), 0.761594155956L, 1e-11));
    EXPECT_TRUE(NearRel(SINH(R(88)), 8.258e37L, 1e-4));
    EXPECT_TRUE(NearRel(SINH(R(-88)), -8.258e37L, 1e-4));
    EXPECT_TRUE(NearRel(ARCTANH(R(0.5)), 0.549306144L, 1e-9));
    EXPECT_TRUE(NearRel(ARCTANH(kBelowOne), 14.2095L, 1e-5));
    EXPECT_TRUE(NearRel(ARCTANH(Neg(kBelowOne)), -14.2095L, 1e-5));
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

// The last arguments inside the exponential's range, both signs: they
// succeed (the first ones outside end the program, see the death tests).
TEST_F(CalcHyperbolic, LastArgumentsThatSucceed) {
    const long double big = std::exp((long double)Value(kExpLast)) / 2;  // about 8.507e37
    EXPECT_TRUE(NearRel(SINH(kExpLast), big, 1e-10));
    EXPECT_TRUE(NearRel(SINH(Neg(kExpLast)), -big, 1e-10));
    EXPECT_TRUE(NearRel(COSH(kExpLast), big, 1e-10));
    EXPECT_TRUE(NearRel(COSH(Neg(kExpLast)), big, 1e-10));
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

TEST_F(CalcHyperbolic, ArctanhOutsideTheOpenIntervalSetsTheFlag) {
    const qv_real48 cases[] = {kOne, kMinusOne, kTwo, R(-1.5), R(1e30),
                               B(0x81, 0x01, 0, 0, 0, 0),  // 1 + 2^-39
                               B(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF)};
    for (const qv_real48 &x : cases) {
        SCOPED_TRACE(Hex(x));
        SETLAUFZEITFEHLER(0);
        EXPECT_EQ(ARCTANH(x), kZero);
        EXPECT_EQ(LAUFZEITFEHLER(), 1);
    }
    // Just inside: no flag.
    SETLAUFZEITFEHLER(0);
    (void)ARCTANH(kBelowOne);
    (void)ARCTANH(Neg(kBelowOne));
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

// SINH, COSH and TANH have no test of their own: even where the result
// has few correct digits they never touch the flag.
TEST_F(CalcHyperbolic, OnlyArctanhTouchesTheFlag) {
    for (double v : {0.0, 1e-13, 1.0, -1.0, 2.0, 40.0, -80.0}) {
        (void)SINH(R(v));
        (void)COSH(R(v));
        (void)TANH(R(v / 2));
    }
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

}  // namespace
