// The error flag, E and WEP, on the core linked into the test.
#include <qv/qvcalc.h>

#include <cstdint>

#include "math/real48/real48.h"
#include "math/wep.h"
#include "tests/math/calc_test_util.h"

using namespace calctest;

namespace {

class CalcFlag : public FlagCleared {};

TEST_F(CalcFlag, WholeSixteenBitArgumentCounts) {
    const struct {
        uint16_t value;
        int16_t flag;
    } cases[] = {
        {0x0001, 1},
        {0x0100, 1},
        {0x8000, 1},
        {0xFFFF, 1},
        {0x00FF, 1},
        {0x0000, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        SETLAUFZEITFEHLER(1);
        SETLAUFZEITFEHLER(c.value);
        EXPECT_EQ(LAUFZEITFEHLER(), c.flag);
        SETLAUFZEITFEHLER(0);
        SETLAUFZEITFEHLER(c.value);
        EXPECT_EQ(LAUFZEITFEHLER(), c.flag);
    }
}

TEST_F(CalcFlag, StaysSetAcrossSuccessfulCallsUntilCleared) {
    LOG(kZero);
    EXPECT_EQ(LAUFZEITFEHLER(), 1);
    LOG(kMinusOne);
    EXPECT_EQ(LAUFZEITFEHLER(), 1);
    // A function called while the flag is set computes as usual and leaves
    // the flag alone.
    EXPECT_EQ(LOG(qv::real48::kHundred), kTwo);
    EXPECT_EQ(LAUFZEITFEHLER(), 1);
    EXPECT_EQ(LAUFZEITFEHLER(), 1);  // reading does not clear
    SETLAUFZEITFEHLER(0);
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

// Every function, given an argument it handles, neither sets nor clears
// the flag.
TEST_F(CalcFlag, SuccessfulCallsLeaveTheFlagAsItWas) {
    const qv_real48 half = qv::real48::kHalf;
    for (uint16_t start : {uint16_t(0), uint16_t(1)}) {
        SCOPED_TRACE(start);
        SETLAUFZEITFEHLER(start);
        (void)E();
        (void)LOG(half);
        (void)POWER(kTwo, half);
        (void)POWER(kZero, kTwo);
        (void)POWER(Neg(kTwo), kTwo);
        (void)SINH(half);
        (void)COSH(half);
        (void)TANH(half);
        (void)ARCTANH(half);
        (void)TAN(half);
        (void)COT(half);
        (void)ARCSIN(half);
        (void)ARCCOS(half);
        (void)ARCCOT(half);
        (void)WEP(0);
        EXPECT_EQ(LAUFZEITFEHLER(), start);
    }
}

TEST(CalcE, IsTheLibrarysConstantNotTheNearestE) {
    SETLAUFZEITFEHLER(0);
    EXPECT_EQ(E(), B(0x82, 0x37, 0x59, 0x54, 0xF8, 0x2D));
    EXPECT_NE(E(), B(0x82, 0xA3, 0x58, 0x54, 0xF8, 0x2D));
    EXPECT_DOUBLE_EQ(Value(E()), 2.71828182899844250641763210296630859375);
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

TEST(CalcWep, RecordsItsArgumentAndAnswersOne) {
    EXPECT_EQ(WEP(0), 1);
    EXPECT_EQ(qv::calc::exit_code(), 0);
    EXPECT_EQ(WEP(1), 1);
    EXPECT_EQ(qv::calc::exit_code(), 1);
    EXPECT_EQ(WEP(-7), 1);
    EXPECT_EQ(qv::calc::exit_code(), -7);
}

}  // namespace
