// calc_test_util.h - building, printing and comparing 48-bit reals in the
// qvcalc tests.
#ifndef QV_TESTS_MATH_CALC_TEST_UTIL_H
#define QV_TESTS_MATH_CALC_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>

#include <qv/qvcalc.h>
#include <qv/qvtypes.h>

#include "math/real48/real48.h"

inline bool operator==(const qv_real48 &a, const qv_real48 &b) {
    return std::memcmp(a.b, b.b, 6) == 0;
}

inline std::string Hex(const qv_real48 &x) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X %02X %02X", x.b[0], x.b[1], x.b[2],
                  x.b[3], x.b[4], x.b[5]);
    return buf;
}

inline void PrintTo(const qv_real48 &x, std::ostream *os) { *os << Hex(x); }

namespace calctest {

constexpr qv_real48 B(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) {
    return qv_real48{{b0, b1, b2, b3, b4, b5}};
}

inline constexpr qv_real48 kZero = B(0x00, 0x00, 0x00, 0x00, 0x00, 0x00);
inline constexpr qv_real48 kNegZero = B(0x00, 0x00, 0x00, 0x00, 0x00, 0x80);
// Exponent byte 0 with stray fraction bits: a zero as well.
inline constexpr qv_real48 kJunkZero = B(0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F);
inline constexpr qv_real48 kOne = B(0x81, 0x00, 0x00, 0x00, 0x00, 0x00);
inline constexpr qv_real48 kMinusOne = B(0x81, 0x00, 0x00, 0x00, 0x00, 0x80);
inline constexpr qv_real48 kTwo = B(0x82, 0x00, 0x00, 0x00, 0x00, 0x00);
inline constexpr qv_real48 kHalfPi = B(0x81, 0x21, 0xA2, 0xDA, 0x0F, 0x49);
inline constexpr qv_real48 kMinusHalfPi = B(0x81, 0x21, 0xA2, 0xDA, 0x0F, 0xC9);
inline constexpr qv_real48 kQuarterPi = B(0x80, 0x21, 0xA2, 0xDA, 0x0F, 0x49);
inline constexpr qv_real48 kPi = B(0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49);
inline constexpr qv_real48 kMinusPi = B(0x82, 0x21, 0xA2, 0xDA, 0x0F, 0xC9);
// The largest real below 1: 1 - 2^-40.
inline constexpr qv_real48 kBelowOne = B(0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F);
// The exponential's last success and first failure, and their halves.
inline constexpr qv_real48 kExpLast = B(0x87, 0xE2, 0xC7, 0x33, 0x0F, 0x30);
inline constexpr qv_real48 kExpFirstFail = B(0x87, 0xE3, 0xC7, 0x33, 0x0F, 0x30);
inline constexpr qv_real48 kHalfExpLast = B(0x86, 0xE2, 0xC7, 0x33, 0x0F, 0x30);
inline constexpr qv_real48 kHalfExpFirstFail = B(0x86, 0xE3, 0xC7, 0x33, 0x0F, 0x30);

inline qv_real48 Neg(qv_real48 x) {
    x.b[5] ^= 0x80;
    return x;
}

// The exact value of a 48-bit real (every one fits a double).
inline double Value(const qv_real48 &x) {
    if (x.b[0] == 0) return 0.0;
    const uint64_t f = (uint64_t(x.b[5] & 0x7F) << 32) | (uint64_t(x.b[4]) << 24) |
                       (uint64_t(x.b[3]) << 16) | (uint64_t(x.b[2]) << 8) | x.b[1];
    const double m = std::ldexp(double((uint64_t(1) << 39) | f), int(x.b[0]) - 168);
    return (x.b[5] & 0x80) ? -m : m;
}

// One unit in the last place of the 48-bit format at magnitude v.
inline long double Ulp(long double v) {
    int k = 0;
    std::frexp(v, &k);  // v = m * 2^k, 0.5 <= m < 1
    return std::ldexp(1.0L, k - 1 - 39);
}

// got lies within `ulps` units in the last place of `want`.
inline ::testing::AssertionResult NearUlps(const qv_real48 &got, long double want, double ulps) {
    const long double g = Value(got);
    if (want == 0) {
        if (g == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << Hex(got) << " (" << double(g) << ") is not 0";
    }
    const long double err = std::fabs(g - want) / Ulp(want);
    if (err <= ulps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Hex(got) << " = " << double(g) << " is " << double(err)
                                         << " ulps from " << double(want) << " (allowed " << ulps
                                         << ")";
}

// got lies within relative error `rel` of `want`.
inline ::testing::AssertionResult NearRel(const qv_real48 &got, long double want, double rel) {
    const long double g = Value(got);
    const long double err = std::fabs(g - want) / std::fabs(want);
    if (err <= rel) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Hex(got) << " = " << double(g) << " has relative error "
                                         << double(err) << " from " << double(want) << " (allowed "
                                         << rel << ")";
}

// A decimal value as the 48-bit real nearest it.
inline qv_real48 R(double v) { return qv::real48::from_double(v); }

// Every test starts and ends with the library's error flag clear.
class FlagCleared : public ::testing::Test {
protected:
    void SetUp() override { SETLAUFZEITFEHLER(0); }
    void TearDown() override { SETLAUFZEITFEHLER(0); }
};

using Fn = qv_real48 (*)(qv_real48);

// A unary function whose result is fixed to the bit.
struct ExactCase {
    const char *name;
    Fn f;
    qv_real48 x, want;
};

inline void ExpectExact(std::initializer_list<ExactCase> cases) {
    for (const ExactCase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + Hex(c.x) + ")");
        EXPECT_EQ(c.f(c.x), c.want);
    }
}

// A unary function within `ulps` units in the last place of a long double
// reference, at the 48-bit real nearest x.
struct AboutCase {
    const char *name;
    Fn f;
    long double (*ref)(long double);
    double x;
    double ulps;
};

inline void ExpectAbout(std::initializer_list<AboutCase> cases) {
    for (const AboutCase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.x) + ")");
        const qv_real48 x = R(c.x);
        EXPECT_TRUE(NearUlps(c.f(x), c.ref(Value(x)), c.ulps));
    }
}

}  // namespace calctest

#endif
