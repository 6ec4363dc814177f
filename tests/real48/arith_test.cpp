// arith_test.cpp - layout, conversions and the exact primitives on tables
// of boundary cases: constants, word view, to/from double, compare,
// integer to real, round, fractional part, square.
#include <cmath>
#include <cstdint>
#include <limits>

#include "math/real48/real48.h"
#include "tests/real48/test_util.h"

namespace r48 = qv::real48;
using r48test::H;
using r48test::R;

// The first byte is the exponent, with 81 standing for 2^0; the sign is the top bit of the last
// byte, and the 39 bits between are the fraction after an implied 1. So 84 .. 20 is 2^3 * (1 +
// 0x20/0x80) = 10. Each constant is checked in both directions, by value and by bytes.
TEST(Real48Layout, ConstantsHaveTheirValues) {
    struct Case {
        r48::Real r;
        double v;
    } cases[] = {
        {r48::kZero, 0.0},
        {r48::kHalf, 0.5},
        {r48::kOne, 1.0},
        {r48::kTwo, 2.0},
        {r48::kTen, 10.0},
        {r48::kHundred, 100.0},
        {r48::kHalfPi, 1.570796326794152264483273029327392578125},
        {r48::kMinusHalfPi, -1.570796326794152264483273029327392578125},
        {r48::kPi, 2 * 1.570796326794152264483273029327392578125},
        {r48::kTwoPi, 4 * 1.570796326794152264483273029327392578125},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(r48::to_double(c.r), c.v) << H(c.r);
        EXPECT_EQ(H(r48::from_double(c.v)), H(c.r)) << c.v;
    }
    EXPECT_EQ(H(r48::kTen), "84 00 00 00 00 20");
    EXPECT_EQ(H(r48::kHundred), "87 00 00 00 00 48");
    // The pi/2 constant is the 48-bit real nearest pi/2.
    EXPECT_LT(std::fabs(r48::to_double(r48::kHalfPi) - M_PI / 2), std::ldexp(1.0, -40));
}

// Each word takes two bytes, the lower one first, so the exponent 81 ends up in the low byte of
// the low word, 0x2181.
TEST(Real48Layout, WordViewOrdersBytesLowMiddleHigh) {
    r48::Real x = R("81 21 A2 DA 0F C9");
    r48::Words w = r48::to_words(x);
    EXPECT_EQ(w.low, 0x2181);
    EXPECT_EQ(w.mid, 0xDAA2);
    EXPECT_EQ(w.high, 0xC90F);
    EXPECT_NE(w.high & 0x8000, 0);  // the sign is bit 15 of the high word
    EXPECT_EQ(H(r48::from_words(w)), H(x));
}

// The largest value has exponent FF, or 2^126, and 40 significant one bits, which makes (2^40 - 1)
// * 2^87. The smallest is 2^-128, as exponent 0 means zero whatever the other bits are. A double
// has room for all 40 bits, so exact comparison is right here.
TEST(Real48Convert, ToDoubleIsExactAtTheEnds) {
    EXPECT_EQ(r48::to_double(R("FF FF FF FF FF 7F")), std::ldexp(double((uint64_t{1} << 40) - 1), 87));
    EXPECT_NEAR(r48::to_double(R("FF FF FF FF FF 7F")), 1.7014e38, 1e34);
    EXPECT_EQ(r48::to_double(R("01 00 00 00 00 00")), std::ldexp(1.0, -128));
    EXPECT_EQ(r48::to_double(R("01 00 00 00 00 80")), -std::ldexp(1.0, -128));
    EXPECT_EQ(r48::to_double(R("00 12 34 56 78 9A")), 0.0);
    EXPECT_EQ(r48::to_double(R("81 01 00 00 00 00")), 1.0 + std::ldexp(1.0, -39));
}

// 1 + 2^-40 lies midway between two neighbours and goes up, while 2^-52 less goes down. Rounding
// can carry into the exponent: 2 - 2^-40 becomes 2. The range is judged after rounding, so a value
// just under 2^-128 still gives the smallest real, whereas 2^-129 gives zero. Negative zero loses
// its sign.
TEST(Real48Convert, FromDoubleRoundsHalvesAwayFromZero) {
    struct Case {
        double v;
        const char *bytes;
    } cases[] = {
        {0.0, "00 00 00 00 00 00"},
        {-0.0, "00 00 00 00 00 00"},
        {10.0, "84 00 00 00 00 20"},
        {1.0 + std::ldexp(1.0, -40), "81 01 00 00 00 00"},
        {-(1.0 + std::ldexp(1.0, -40)), "81 01 00 00 00 80"},
        {1.0 + std::ldexp(1.0, -41), "81 00 00 00 00 00"},
        {1.0 + std::ldexp(1.0, -40) - std::ldexp(1.0, -52), "81 00 00 00 00 00"},
        {2.0 - std::ldexp(1.0, -40), "82 00 00 00 00 00"},
        {std::ldexp(double((uint64_t{1} << 40) - 1), 87), "FF FF FF FF FF 7F"},
        {std::ldexp(1.0, -128), "01 00 00 00 00 00"},
        {std::ldexp(1.0, -129), "00 00 00 00 00 00"},
        {std::ldexp(2.0 - std::ldexp(1.0, -40), -129), "01 00 00 00 00 00"},
        {std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00"},
        {2.718281829, "82 37 59 54 F8 2D"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(H(r48::from_double(c.v)), c.bytes) << c.v;
}

// The limit is also applied after rounding: the fourth value is below 2^127 but rounds up to it,
// so it fails with 205 like the values beyond the range, infinity and NaN.
TEST(Real48Convert, FromDoubleAboveTheRangeFails) {
    const double cases[] = {
        std::ldexp(1.0, 127),
        -std::ldexp(1.0, 127),
        1e39,
        std::ldexp(2.0 - std::ldexp(1.0, -40), 126),  // rounds up to 2^127
        std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (double v : cases)
        EXPECT_EQ(r48test::capture([&] { r48::from_double(v); }).code, 205) << v;
}

// With exponent 0 the fraction is ignored but the sign still counts, so -0 sorts below +0 even
// though to_double makes both compare equal to 0.0.
TEST(Real48Compare, OrdersBySignThenMagnitude) {
    struct Case {
        const char *x, *y;
        int expected;
    } cases[] = {
        {"00 00 00 00 00 80", "00 00 00 00 00 00", -1},  // -0 below +0
        {"00 00 00 00 00 00", "00 00 00 00 00 80", 1},
        {"00 00 00 00 00 00", "00 12 34 56 78 7F", 0},  // any sign-clear exponent-0 value
        {"00 FF FF FF FF 7F", "00 00 00 00 00 00", 0},
        {"00 00 00 00 00 80", "00 55 00 00 00 80", 0},
        {"00 00 00 00 00 80", "81 00 00 00 00 80", 1},  // -0 above -1
        {"00 00 00 00 00 80", "01 00 00 00 00 00", -1},
        {"00 00 00 00 00 00", "81 00 00 00 00 80", 1},
        {"81 00 00 00 00 00", "81 00 00 00 00 80", 1},
        {"81 00 00 00 00 00", "81 00 00 00 00 00", 0},
        {"81 01 00 00 00 00", "81 00 00 00 00 00", 1},   // last fraction bit
        {"81 00 00 00 00 40", "81 FF FF FF FF 3F", 1},   // top fraction bit
        {"82 00 00 00 00 00", "81 FF FF FF FF 7F", 1},   // exponent before fraction
        {"82 00 00 00 00 80", "81 FF FF FF FF FF", -1},  // reversed for negatives
        {"81 00 00 00 00 80", "82 00 00 00 00 80", 1},
        {"FF FF FF FF FF 7F", "01 00 00 00 00 00", 1},
        {"FF FF FF FF FF FF", "01 00 00 00 00 80", -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(r48::cmp(R(c.x), R(c.y)), c.expected) << c.x << " vs " << c.y;
        // The swapped call must give the opposite sign, so each row tests both orders and equal
        // pairs must give 0 both ways.
        EXPECT_EQ(r48::cmp(R(c.y), R(c.x)), -c.expected) << c.y << " vs " << c.x;
    }
}

// A 32-bit integer always fits the 40 significant bits, so nothing is rounded. INT32_MIN is
// exactly -2^31: exponent A0 (31 above 81), an empty fraction and the sign bit. INT32_MAX has
// exponent 9F and 30 one bits in the fraction, followed by 9 zeros.
TEST(Real48FromInt, IsExactOverThe32BitRange) {
    const int32_t cases[] = {0, 1, -1, 2, 3, 10, 100, 255, 256, 65535, -65536, 1 << 30,
                             INT32_MAX, INT32_MIN, INT32_MIN + 1, 123456789, -987654321};
    for (int32_t n : cases) {
        r48::Real r = r48::from_int(n);
        EXPECT_EQ(r48::to_double(r), double(n)) << n;
        EXPECT_EQ(H(r), H(r48::from_double(double(n)))) << n;
    }
    EXPECT_EQ(H(r48::from_int(0)), "00 00 00 00 00 00");
    EXPECT_EQ(H(r48::from_int(INT32_MIN)), "A0 00 00 00 00 80");
    EXPECT_EQ(H(r48::from_int(INT32_MAX)), "9F 00 FE FF FF 7F");
}

// 0.5 - 2^-41 is the largest real below one half and must give 0. Adding 0.5 and truncating would
// fail here, because the sum 1 - 2^-41 is itself rounded to 1. The limits apply to the rounded
// result, so 2147483647.25 is accepted.
TEST(Real48Round, RoundsHalvesAwayFromZero) {
    struct Case {
        double v;
        int32_t expected;
    } cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {0.49, 0},
        {0.5, 1},
        {-0.5, -1},
        {-0.49, 0},
        {1.5, 2},
        {0.0, 0},
        {std::ldexp(1.0, -100), 0},
        {0.5 - std::ldexp(1.0, -41), 0},
        {-2147483648.0, INT32_MIN},
        {-2147483648.25, INT32_MIN},
        {2147483647.0, INT32_MAX},
        {2147483647.25, INT32_MAX},
        {2147483646.5, INT32_MAX},
        {123456.5, 123457},
        {std::ldexp(1.0, 30) + 0.5, (1 << 30) + 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(r48::round(r48::from_double(c.v)), c.expected) << c.v;
    // Exponent 0 with stray bits and a negative zero are zero.
    EXPECT_EQ(r48::round(R("00 FF FF FF FF FF")), 0);
}

// All these values fit a 48-bit real, so from_double succeeds and the 207 comes from round; a
// failed conversion would give 205. 2147483647.5 fails because it rounds to 2^31.
TEST(Real48Round, OutsideThe32BitRangeFails) {
    const double cases[] = {2147483647.5, 2147483648.0, -2147483648.5, -2147483649.0, 1e10,
                            -1e30, std::ldexp(1.0, 126)};
    for (double v : cases)
        EXPECT_EQ(r48test::capture([&] { r48::round(r48::from_double(v)); }).code, 207) << v;
}

// The whole part is cut toward zero, so -1.5 leaves -0.5 and not 0.5. From 2^39 upward
// neighbouring reals are at least 1 apart and nothing remains. A remainder is normalized again, as
// in 2^-39 with exponent 5A, and a whole negative number gives a zero with the sign clear.
TEST(Real48Frac, KeepsTheSignAndIsExact) {
    struct Case {
        const char *x;
        const char *expected;
    } cases[] = {
        {"81 00 00 00 00 C0", "80 00 00 00 00 80"},  // frac(-1.5) = -0.5
        {"A9 00 00 00 00 00", "00 00 00 00 00 00"},  // frac(2^40) = 0
        {"A8 00 00 00 00 00", "00 00 00 00 00 00"},  // 2^39
        {"A7 01 00 00 00 00", "80 00 00 00 00 00"},  // 2^38 + 0.5
        {"A8 FF FF FF FF 7F", "00 00 00 00 00 00"},  // abs >= 2^39: all integer
        {"81 00 00 00 00 00", "00 00 00 00 00 00"},  // whole numbers give zero
        {"82 00 00 00 00 C0", "00 00 00 00 00 00"},  // -3
        {"82 00 00 00 00 D0", "7F 00 00 00 00 80"},  // frac(-3.25) = -0.25
        {"80 00 00 00 00 40", "80 00 00 00 00 40"},  // abs < 1: x itself
        {"80 FF FF FF FF FF", "80 FF FF FF FF FF"},
        {"00 12 34 56 78 9A", "00 12 34 56 78 9A"},  // a zero comes back as it is
        {"81 01 00 00 00 00", "5A 00 00 00 00 00"},  // 1 + 2^-39: 2^-39
        {"81 FF FF FF FF 7F", "80 FE FF FF FF 7F"},  // 2 - 2^-39: 1 - 2^-39
    };
    for (const Case &c : cases)
        EXPECT_EQ(H(r48::frac(R(c.x))), c.expected) << c.x;
}

// The exponents sit on both sides of each limit. (-2^-64)^2 is 2^-128, the smallest real, while a
// factor just under 2^-64 gives zero without failing. 2^63 squared is 2^126 and fits; 2^64 squared
// is 2^128 and fails with 205. In the last row (2 - 2^-39)^2 is about 4 - 2^-37, which halves to 2
// - 2^-38, hence the low byte FE.
TEST(Real48Square, IsMultiplyByItselfWithItsOwnFailure) {
    EXPECT_EQ(H(r48::sqr(r48::kTen)), H(r48::kHundred));
    EXPECT_EQ(H(r48::sqr(R("81 00 00 00 00 C0"))), "82 00 00 00 00 10");  // (-1.5)^2 = 2.25
    EXPECT_EQ(H(r48::sqr(R("41 00 00 00 00 80"))), "01 00 00 00 00 00");
    EXPECT_EQ(H(r48::sqr(R("40 FF FF FF FF 7F"))), "00 00 00 00 00 00");
    EXPECT_EQ(r48test::capture([] { r48::sqr(R("C1 00 00 00 00 00")); }).code, 205);
    EXPECT_EQ(H(r48::sqr(R("C0 00 00 00 00 00"))), "FF 00 00 00 00 00");
    EXPECT_EQ(H(r48::sqr(R("BF FF FF FF FF 7F"))), "FE FE FF FF FF 7F");
}
