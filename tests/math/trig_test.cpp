// TAN, COT, ARCSIN, ARCCOS and ARCCOT on the core linked into the test.
#include <qv/qvcalc.h>

#include <cmath>
#include <string>

#include "math/real48/real48.h"
#include "tests/math/calc_test_util.h"

using namespace calctest;

namespace {

class CalcTrig : public FlagCleared {};

// The 48-bit real nearest 3pi/2: its cosine is small but not zero.
constexpr qv_real48 kThreeHalfPi = B(0x83, 0x99, 0xF9, 0xE3, 0xCB, 0x16);

TEST_F(CalcTrig, ExactResultsWithoutTheFlag) {
    ExpectExact({
        {"TAN", TAN, kZero, kZero},
        {"TAN", TAN, kNegZero, kZero},
        {"TAN", TAN, kPi, kZero},
        {"TAN", TAN, kMinusPi, kZero},
        {"TAN", TAN, R(1e12), kZero},
        {"ARCSIN", ARCSIN, kZero, kZero},
        {"ARCSIN", ARCSIN, kNegZero, kZero},
        {"ARCSIN", ARCSIN, kOne, kHalfPi},
        {"ARCSIN", ARCSIN, kMinusOne, kMinusHalfPi},
        {"ARCCOS", ARCCOS, kOne, kZero},
        {"ARCCOS", ARCCOS, kZero, kHalfPi},
        {"ARCCOS", ARCCOS, kNegZero, kHalfPi},
        {"ARCCOS", ARCCOS, kMinusOne, kPi},
        {"ARCCOT", ARCCOT, kZero, kHalfPi},
        {"ARCCOT", ARCCOT, kNegZero, kHalfPi},
        {"ARCCOT", ARCCOT, kOne, kQuarterPi},
        {"ARCCOT", ARCCOT, R(1e30), kZero},
        {"ARCCOT", ARCCOT, R(-1e30), kPi},
    });
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

// The arc cotangent as the library forms it: the 48-bit pi/2 minus the arc
// tangent.
long double arccot48(long double x) { return Value(kHalfPi) - atanl(x); }

TEST_F(CalcTrig, AboutValues) {
    ExpectAbout({
        {"TAN", TAN, tanl, 1, 4},
        {"TAN", TAN, tanl, -1, 4},
        {"TAN", TAN, tanl, 0.5, 4},
        {"TAN", TAN, tanl, 1e-3, 4},
        {"TAN", TAN, tanl, 1e-9, 2},
        {"TAN", TAN, tanl, 2.5, 8},
        {"ARCSIN", ARCSIN, asinl, 0.5, 4},
        {"ARCSIN", ARCSIN, asinl, -0.5, 4},
        {"ARCSIN", ARCSIN, asinl, 0.9, 8},
        {"ARCSIN", ARCSIN, asinl, 1e-6, 2},
        {"ARCCOS", ARCCOS, acosl, 0.5, 4},
        {"ARCCOS", ARCCOS, acosl, -0.5, 4},
        {"ARCCOS", ARCCOS, acosl, 0.1, 4},
        {"ARCCOT", ARCCOT, arccot48, 2, 4},
        {"ARCCOT", ARCCOT, arccot48, -2, 4},
        {"ARCCOT", ARCCOT, arccot48, 0.25, 4},
    });
    // The figures the library's users know.
    EXPECT_TRUE(NearRel(TAN(kOne), 1.5574077247L, 1e-10));
    EXPECT_TRUE(NearRel(COT(kOne), 0.642092615934L, 1e-11));
    EXPECT_TRUE(NearRel(COT(R(0.5)), 1.830487721711L, 1e-11));
    EXPECT_TRUE(NearRel(ARCSIN(R(0.5)), 0.523598775596L, 1e-11));
    EXPECT_TRUE(NearRel(ARCSIN(kBelowOne), 1.5707949781L, 1e-10));
    EXPECT_TRUE(NearRel(ARCSIN(Neg(kBelowOne)), -1.5707949781L, 1e-10));
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

TEST_F(CalcTrig, CotAboutValues) {
    // The cosine is the sine of pi/2 - x with the 48-bit pi/2 (about
    // 7.4e-13 below pi/2), which counts most where the cosine is small.
    // Beyond pi/2 the sine's reduction subtracts multiples of the 48-bit
    // pi, an error that grows with the turns and with 1 / sin^2 x.
    const struct {
        double x, rel;
    } cases[] = {
        {1.0, 8e-12},
        {-1.0, 8e-12},
        {0.5, 8e-12},
        {0.001, 8e-12},
        {1.5, 2e-11},
        {2.0, 2e-11},
        {3.0, 2e-11},
        {-7.25, 1e-10},
        {100.0, 1e-9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        const qv_real48 x = R(c.x);
        EXPECT_TRUE(NearRel(COT(x), 1.0L / tanl(Value(x)), c.rel));
    }
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

// Near 3pi/2 the cosine primitive gives a small non-zero value: no flag,
// a large negative tangent.
TEST_F(CalcTrig, TanNearThreeHalfPiIsLargeWithoutTheFlag) {
    const qv_real48 t = TAN(kThreeHalfPi);
    EXPECT_TRUE(NearRel(t, -2.7e11L, 0.05));
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

TEST_F(CalcTrig, TanWhereTheCosineIsExactlyZeroSetsTheFlag) {
    for (const qv_real48 &x : {kHalfPi, kMinusHalfPi, R(1e13), R(-1e13), R(1e20)}) {
        SCOPED_TRACE(Hex(x));
        SETLAUFZEITFEHLER(0);
        EXPECT_EQ(TAN(x), kZero);
        EXPECT_EQ(LAUFZEITFEHLER(), 1);
    }
}

TEST_F(CalcTrig, CotOfWholeMultiplesOfHalfPiSetsTheFlag) {
    for (const qv_real48 &x : {kZero, kNegZero, kHalfPi, kMinusHalfPi, kPi, kMinusPi, R(1e12),
                               R(-1e12), R(8.7e11), R(1e30)}) {
        SCOPED_TRACE(Hex(x));
        SETLAUFZEITFEHLER(0);
        EXPECT_EQ(COT(x), kZero);
        EXPECT_EQ(LAUFZEITFEHLER(), 1);
    }
    SETLAUFZEITFEHLER(0);
    (void)COT(R(1e11));
    (void)COT(R(-1e11));
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

// Reals whose quotient by pi/2 is not whole, so COT's own test passes,
// but whose cosine the primitive forms as exactly 0, so TAN's test fires
// inside COT: the flag is set and COT answers six zero bytes instead of
// dividing 1 by TAN's undefined result.
TEST_F(CalcTrig, CotWhereTansTestFiresSetsTheFlagWithoutDividing) {
    const qv_real48 cases[] = {
        B(0x8D, 0x01, 0xFF, 0x29, 0x59, 0xBC),  // about -6027.1455
        B(0x8D, 0x02, 0x8E, 0xA6, 0x1A, 0xC4),  // about -6275.3313
        B(0xA6, 0x6B, 0x87, 0x22, 0x47, 0x4C),  // about 219341693402.75
        B(0xA8, 0x89, 0xD8, 0x21, 0xE1, 0x22),  // about 699561793673
    };
    for (const qv_real48 &x : cases) {
        SCOPED_TRACE(Hex(x));
        ASSERT_NE(qv::real48::cmp(qv::real48::frac(qv::real48::div(x, kHalfPi)), kZero), 0);
        SETLAUFZEITFEHLER(0);
        EXPECT_EQ(TAN(x), kZero);
        EXPECT_EQ(LAUFZEITFEHLER(), 1);
        SETLAUFZEITFEHLER(0);
        EXPECT_EQ(COT(x), kZero);
        EXPECT_EQ(LAUFZEITFEHLER(), 1);
    }
}

// Between about (pi/2) 2^-128 and 2^-127 in magnitude COT's own test
// passes and the tangent is x itself, whose reciprocal lies above the
// format's range: the cotangent has no value there, so the flag is set and
// six zero bytes returned; the program goes on. (Just above 2^-127 the
// reciprocal is in range: tan_cot_steps_test.)
TEST_F(CalcTrig, CotOfTheSmallestRealsSetsTheFlagInsteadOfEndingTheProgram) {
    for (const qv_real48 &x : {B(0x01, 0x21, 0xA2, 0xDA, 0x0F, 0x49), B(0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F),
                               B(0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF), B(0x02, 0, 0, 0, 0, 0),
                               B(0x02, 0, 0, 0, 0, 0x80)}) {
        SCOPED_TRACE(Hex(x));
        SETLAUFZEITFEHLER(0);
        EXPECT_EQ(COT(x), kZero);
        EXPECT_EQ(LAUFZEITFEHLER(), 1);
    }
}

TEST_F(CalcTrig, ArcsinBeyondOneSetsTheFlagAndUsesTheFractionalPart) {
    const struct {
        qv_real48 x, same_as;
    } cases[] = {
        {R(1.5), R(0.5)},
        {R(-2.75), R(-0.75)},
        {R(1.25), R(0.25)},
        {kTwo, kZero},
        {R(-3), kZero},
        {R(1e20), kZero},
        {B(0x81, 0x01, 0, 0, 0, 0), B(0x5A, 0, 0, 0, 0, 0)},  // 1 + 2^-39
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Hex(c.x));
        SETLAUFZEITFEHLER(0);
        const qv_real48 want = ARCSIN(c.same_as);
        EXPECT_EQ(LAUFZEITFEHLER(), 0);
        EXPECT_EQ(ARCSIN(c.x), want);
        EXPECT_EQ(LAUFZEITFEHLER(), 1);
        SETLAUFZEITFEHLER(0);
        EXPECT_EQ(ARCCOS(c.x), ARCCOS(c.same_as));
        EXPECT_EQ(LAUFZEITFEHLER(), 1);
    }
    SETLAUFZEITFEHLER(0);
    EXPECT_TRUE(NearRel(ARCSIN(R(1.25)), 0.252680255141L, 1e-11));
    EXPECT_EQ(ARCSIN(R(1e20)), kZero);
    EXPECT_EQ(ARCCOS(kTwo), kHalfPi);
    EXPECT_EQ(LAUFZEITFEHLER(), 1);
}

TEST_F(CalcTrig, ArccotNeverTouchesTheFlag) {
    for (double v : {0.0, 1.0, -1.0, 1e30, -1e30, 1e-30}) (void)ARCCOT(R(v));
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
    SETLAUFZEITFEHLER(1);
    (void)ARCCOT(kOne);
    EXPECT_EQ(LAUFZEITFEHLER(), 1);
}

}  // namespace
