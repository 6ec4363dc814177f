// death_test.cpp - every kind of failing input ends the process with the
// error number as exit status and the message line on standard error.
#include "math/real48/real48.h"
#include "tests/real48/test_util.h"

namespace r48 = qv::real48;
using r48test::message_regex;
using r48test::R;
using ::testing::ExitedWithCode;

namespace {

// Exponent byte 255, all 39 fraction bits set and the sign clear: (1 - 2^-40) * 2^127, the largest
// value.
const r48::Real kMax = R("FF FF FF FF FF 7F");
// Only the sign bit is set; the zero exponent byte still makes it a zero.
const r48::Real kNegZero = R("00 00 00 00 00 80");

// Keeps the compiler from dropping a call whose result is unused.
void use(r48::Real r) { asm volatile(""
                                     :
                                     : "r"(&r)
                                     : "memory"); }

}  // namespace

// EXPECT_EXIT runs each statement in a child process, so the exit leaves the test program running.
TEST(Real48DeathTest, DivisionByEitherZeroIs200) {
    EXPECT_EXIT(use(r48::div(r48::kOne, r48::kZero)), ExitedWithCode(200), message_regex(200));
    EXPECT_EXIT(use(r48::div(r48::kOne, kNegZero)), ExitedWithCode(200), message_regex(200));
    // A zero exponent byte makes the divisor zero whatever its other bytes hold, and a zero
    // dividend does not avoid the error.
    EXPECT_EXIT(use(r48::div(r48::kZero, R("00 12 34 56 78 9A"))), ExitedWithCode(200), message_regex(200));
}

TEST(Real48DeathTest, ResultsOutOfRangeAre205) {
    // The sum is just under 2^128 and would need exponent byte 256, one more than fits.
    EXPECT_EXIT(use(r48::add(kMax, kMax)), ExitedWithCode(205), message_regex(205));
    EXPECT_EXIT(use(r48::sub(r48::neg(kMax), kMax)), ExitedWithCode(205), message_regex(205));
    EXPECT_EXIT(use(r48::mul(kMax, r48::kTwo)), ExitedWithCode(205), message_regex(205));
    EXPECT_EXIT(use(r48::sqr(kMax)), ExitedWithCode(205), message_regex(205));
    EXPECT_EXIT(use(r48::div(kMax, r48::kHalf)), ExitedWithCode(205), message_regex(205));
    // 1e39 is an ordinary double but lies above the limit of about 1.7e38.
    EXPECT_EXIT(use(r48::from_double(1e39)), ExitedWithCode(205), message_regex(205));
}

TEST(Real48DeathTest, ExponentialLimitsOnBothSidesAre205) {
    // The argument is about 88.03, which is 127 * ln 2, so the result would be about 2^127.
    EXPECT_EXIT(use(r48::exp(R("87 E3 C7 33 0F 30"))), ExitedWithCode(205), message_regex(205));
    // The same magnitude with the sign bit set. The result would be tiny, about 2^-127, yet this
    // raises 205 too instead of giving zero.
    EXPECT_EXIT(use(r48::exp(R("87 E3 C7 33 0F B0"))), ExitedWithCode(205), message_regex(205));
    EXPECT_EXIT(use(r48::exp(r48::from_double(-1e30))), ExitedWithCode(205), message_regex(205));
}

TEST(Real48DeathTest, InvalidArgumentsAre207) {
    // The half rounds away from zero to 2^31, one above the largest 32-bit integer; the next case
    // is one below the smallest.
    EXPECT_EXIT(r48::round(r48::from_double(2147483647.5)), ExitedWithCode(207), message_regex(207));
    EXPECT_EXIT(r48::round(r48::from_double(-2147483649.0)), ExitedWithCode(207), message_regex(207));
    EXPECT_EXIT(use(r48::sqrt(r48::neg(r48::kOne))), ExitedWithCode(207), message_regex(207));
    EXPECT_EXIT(use(r48::ln(r48::kZero)), ExitedWithCode(207), message_regex(207));
    EXPECT_EXIT(use(r48::ln(kNegZero)), ExitedWithCode(207), message_regex(207));
    EXPECT_EXIT(use(r48::ln(r48::neg(r48::kOne))), ExitedWithCode(207), message_regex(207));
}

// The hook is set inside the child, so the parent's hook is untouched. Returning from it does not
// resume the division: message and exit status are those of a run without a hook.
TEST(Real48DeathTest, AHookThatReturnsStillEndsTheProgram) {
    EXPECT_EXIT(
        {
            r48::set_raise_hook([](int, const char *) {});
            use(r48::div(r48::kOne, r48::kZero));
        },
        ExitedWithCode(200), message_regex(200));
}
