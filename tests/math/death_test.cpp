// Inputs that pass the functions' own tests but drive a 48-bit real
// primitive past its limits end the program with a runtime error: exit
// status and message line, through the shipped libqvcalc.
#include <qv/qvcalc.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/math/calc_test_util.h"
#include "tests/support/child_output.h"

using namespace calctest;

namespace {

// Reals written out byte by byte: this program links only the shipped
// library, not the 48-bit real component.
constexpr qv_real48 kTen = B(0x84, 0, 0, 0, 0, 0x20);
constexpr qv_real48 kThirtyNine = B(0x86, 0, 0, 0, 0, 0x1C);
constexpr qv_real48 kThree = B(0x82, 0, 0, 0, 0, 0x40);
constexpr qv_real48 kHalf = B(0x80, 0, 0, 0, 0, 0);
constexpr qv_real48 kTwoHundred = B(0x88, 0, 0, 0, 0, 0x48);
constexpr qv_real48 kTwoPow31 = B(0xA0, 0, 0, 0, 0, 0);
constexpr qv_real48 kMinusTwoPow31MinusOne = B(0xA0, 0, 0x02, 0, 0, 0x80);  // -(2^31 + 2)
constexpr qv_real48 kTwoPow40 = B(0xA9, 0, 0, 0, 0, 0);
constexpr qv_real48 kMax = B(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F);
constexpr qv_real48 kFifty = B(0x86, 0, 0, 0, 0, 0x48);
constexpr qv_real48 k88_0297 = B(0x87, 0xA1, 0xD6, 0x34, 0x0F, 0x30);  // 88.0297
constexpr qv_real48 k44_0149 = B(0x86, 0x13, 0xF2, 0x41, 0x0F, 0x30);  // 44.0149

std::string Message(int code) {
    return "Error: Runtime error " + std::to_string(code) + " at [0-9A-F]{4}:[0-9A-F]{4}\\.";
}

TEST(CalcDeath, PowerOutOfRangeEndsWith205) {
    const qv_real48 e20 = B(0xC3, 0xAC, 0xC5, 0xEB, 0x78, 0x2D);  // about 1e20
    const qv_real48 minus39 = Neg(kThirtyNine);
    EXPECT_EXIT(POWER(kTen, kThirtyNine), ::testing::ExitedWithCode(205), Message(205));
    EXPECT_EXIT(POWER(kTen, minus39), ::testing::ExitedWithCode(205), Message(205));
    EXPECT_EXIT(POWER(kHalf, kTwoHundred), ::testing::ExitedWithCode(205), Message(205));
    EXPECT_EXIT(POWER(e20, kTwo), ::testing::ExitedWithCode(205), Message(205));
    // The product itself out of range (the multiply fails).
    EXPECT_EXIT(POWER(kMax, kMax), ::testing::ExitedWithCode(205), Message(205));
    // A negative base with an odd exponent past the range.
    EXPECT_EXIT(POWER(Neg(kTen), kThirtyNine), ::testing::ExitedWithCode(205), Message(205));
}

TEST(CalcDeath, PowerOfNegativeBaseWithWholeExponentOutsideLongEndsWith207) {
    EXPECT_EXIT(POWER(kMinusOne, kTwoPow31), ::testing::ExitedWithCode(207), Message(207));
    EXPECT_EXIT(POWER(kMinusOne, kTwoPow40), ::testing::ExitedWithCode(207), Message(207));
    EXPECT_EXIT(POWER(kMinusOne, kMinusTwoPow31MinusOne), ::testing::ExitedWithCode(207),
                Message(207));
    const qv_real48 e12 = B(0xA8, 0x00, 0x10, 0xA5, 0xD4, 0x68);  // 1e12
    EXPECT_EXIT(POWER(kMinusOne, e12), ::testing::ExitedWithCode(207), Message(207));
}

// A negative zero compares below 0, so with a whole exponent POWER takes
// the logarithm of zero.
TEST(CalcDeath, PowerOfNegativeZeroWithWholeExponentEndsWith207) {
    EXPECT_EXIT(POWER(kNegZero, kThree), ::testing::ExitedWithCode(207), Message(207));
    EXPECT_EXIT(POWER(kNegZero, kZero), ::testing::ExitedWithCode(207), Message(207));
    EXPECT_EXIT(POWER(kNegZero, Neg(kTwo)), ::testing::ExitedWithCode(207), Message(207));
}

TEST(CalcDeath, HyperbolicPastTheExponentialsRangeEndsWith205) {
    const struct {
        const char *name;
        qv_real48 (*f)(qv_real48);
        qv_real48 x;
    } cases[] = {
        {"SINH", SINH, k88_0297},
        {"SINH", SINH, Neg(k88_0297)},
        {"COSH", COSH, k88_0297},
        {"COSH", COSH, Neg(k88_0297)},
        {"SINH", SINH, kExpFirstFail},
        {"SINH", SINH, Neg(kExpFirstFail)},
        {"COSH", COSH, kExpFirstFail},
        {"COSH", COSH, Neg(kExpFirstFail)},
        {"SINH", SINH, kMax},
        {"COSH", COSH, Neg(kMax)},
        {"TANH", TANH, k44_0149},
        {"TANH", TANH, Neg(kFifty)},
        {"TANH", TANH, kHalfExpFirstFail},
        {"TANH", TANH, Neg(kHalfExpFirstFail)},
        {"TANH", TANH, kMax},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + Hex(c.x) + ")");
        EXPECT_EXIT(c.f(c.x), ::testing::ExitedWithCode(205), Message(205));
    }
}

// Output the host wrote before the error is not lost.
TEST(CalcDeath, HostOutputIsFlushedBeforeTheProgramEnds) {
    EXPECT_EXIT(
        {
            std::fputs("host line before\n", stderr);
            (void)SINH(kMax);
        },
        ::testing::ExitedWithCode(205), "host line before\nError: Runtime error 205 at ");
}

// A host's last partial line on standard output comes before the error
// line when both streams share one pipe (as on a terminal): the pending
// output is flushed before the message is written.
TEST(CalcDeath, PendingHostOutputPrecedesTheErrorLine) {
    const qv::test::ChildOutput child = qv::test::run_in_child([] {
        std::printf("partial host line");  // no newline: stays in the buffer
        (void)POWER(kTen, kThirtyNine);
    });
    const std::string &out = child.text;
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 205);
    EXPECT_EQ(out.rfind("partial host lineError: Runtime error 205 at ", 0), 0u) << out;
    EXPECT_EQ(out.size(), std::string("partial host lineError: Runtime error 205 at 0000:0000.\n").size())
        << out;
}

}  // namespace
