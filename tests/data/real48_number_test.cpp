// real48_number_test.cpp - single 48-bit reals as numbers: to and from
// doubles against the 48-bit real component and against exact rules on
// the double's fields, the statuses at the ends of the range, integers,
// and the kinds of zero.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "data/real48_number.h"
#include "math/real48/real48.h"
#include "tests/data/mpfr_ref.h"

namespace {

namespace mpfr_ref = qv::test::mpfr_ref;
using mpfr_ref::real_of;
using mpfr_ref::word_of;

TEST(Number, ToDoubleIsExact) {
    std::mt19937_64 rng(21);
    mpfr_t x, y;
    // 40 bits hold the leading one and the 39 fraction bits of a word, and 53 bits hold a normal
    // double's significand, so neither value is rounded before the comparison.
    mpfr_init2(x, 40);
    mpfr_init2(y, 53);
    for (int i = 0; i < 100000; ++i) {
        uint64_t w = rng() & 0xFFFFFFFFFFFF;
        // Every fourth word is moved to an end of the range: exponent byte 1 when i is a multiple
        // of 8, otherwise 0xFF. Sign and fraction stay random.
        if (i % 4 == 0) w = (w & ~uint64_t{0xFF}) | (i % 8 == 0 ? 1 : 0xFF);
        double d = -1;
        const qv_data_status st = qv::data::to_double(real_of(w), &d);
        // Exponent byte 0 means zero whatever the other bits say. Comparing the bits, not the
        // value, demands +0 even when the sign bit is set.
        if ((w & 0xFF) == 0) {
            EXPECT_EQ(std::bit_cast<uint64_t>(d), 0u);
            EXPECT_EQ(st, w == 0 ? QV_DATA_OK : QV_DATA_ZERO_FORM);
            continue;
        }
        ASSERT_EQ(st, QV_DATA_OK);
        mpfr_ref::value_of(w, x);
        mpfr_set_d(y, d, MPFR_RNDN);
        ASSERT_TRUE(mpfr_equal_p(x, y)) << std::hex << w;
    }
    mpfr_clears(x, y, static_cast<mpfr_ptr>(nullptr));
}

TEST(Number, FromDoubleStatuses) {
    const double max = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
    // The midpoint between the largest real and 2^127. A tie goes away from zero, so this value
    // leaves the range while the double just below it still rounds to max.
    const double halfway_above_max = std::ldexp(2.0 - std::ldexp(1.0, -40), 126);
    const double smallest = std::ldexp(1.0, -128);
    // The word column is what the destination holds afterwards: 0xA5A5A5A5A5A5 means the call left
    // it alone, while underflow stores zero. One fraction unit at 1.0 is 2^-39, so 1 + 2^-40 is a
    // tie and gives fraction 1 over exponent byte 0x81, that is 0x181.
    const struct {
        double v;
        qv_data_status status;
        uint64_t word;
    } cases[] = {
        {0.0, QV_DATA_OK, 0},
        {-0.0, QV_DATA_OK, 0},
        {1.0, QV_DATA_OK, 0x81},
        {-2.0, QV_DATA_OK, 0x800000000082},
        {1.0 + std::ldexp(1.0, -40), QV_DATA_OK, 0x181},  // halfway: away from zero
        {1.0 + std::ldexp(1.0, -41), QV_DATA_OK, 0x81},
        {max, QV_DATA_OK, 0x7FFFFFFFFFFF},
        {std::nextafter(halfway_above_max, 0.0), QV_DATA_OK, 0x7FFFFFFFFFFF},
        {halfway_above_max, QV_DATA_RANGE, 0xA5A5A5A5A5A5},
        {-1e300, QV_DATA_RANGE, 0xA5A5A5A5A5A5},
        {smallest, QV_DATA_OK, 0x01},
        {std::ldexp(1.0 - std::ldexp(1.0, -41), -128), QV_DATA_OK, 0x01},  // rounds up into range
        {std::ldexp(1.0, -129), QV_DATA_UNDERFLOW, 0},
        {-std::ldexp(1.0, -140), QV_DATA_UNDERFLOW, 0},
        {std::numeric_limits<double>::denorm_min(), QV_DATA_UNDERFLOW, 0},
        {std::numeric_limits<double>::quiet_NaN(), QV_DATA_NAN, 0xA5A5A5A5A5A5},
        {-std::numeric_limits<double>::infinity(), QV_DATA_INFINITE, 0xA5A5A5A5A5A5},
    };
    for (const auto &c : cases) {
        qv_real48 r = real_of(0xA5A5A5A5A5A5);
        EXPECT_EQ(qv::data::from_double(c.v, &r), c.status) << c.v;
        EXPECT_EQ(word_of(r), c.word) << c.v;
    }
}

// Within the range the result is the component's, and within half a unit.
TEST(Number, FromDoubleAgainstComponent) {
    std::mt19937_64 rng(8);
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = rng();
        const uint64_t field = (bits >> 52) & 0x7FF;
        // Most random exponent fields lie far outside the range, so those are redrawn as powers
        // -128 to 121. Fields for -130 to 127 are kept, which still lets some values just past
        // either end through.
        if (field < 1023 - 130 || field > 1023 + 127) bits = (bits & ~(uint64_t{0x7FF} << 52)) | static_cast<uint64_t>(1023 + static_cast<int>(rng() % 250) - 128) << 52;
        const double v = std::bit_cast<double>(bits);
        qv_real48 r;
        const qv_data_status st = qv::data::from_double(v, &r);
        if (st != QV_DATA_OK) continue;
        EXPECT_EQ(word_of(r), word_of(qv::real48::from_double(v))) << v;
    }
}

// A 32-bit magnitude fits in the 40-bit significand, so each integer must come back exactly.
TEST(Number, FromInt32) {
    const int32_t cases[] = {0, 1, -1, 10, 100, 2147483647, -2147483647 - 1, 123456789};
    for (int32_t n : cases) {
        qv_real48 r;
        ASSERT_EQ(qv::data::from_int32(n, &r), QV_DATA_OK);
        double d;
        qv::data::to_double(r, &d);
        EXPECT_EQ(d, static_cast<double>(n));
    }
}

TEST(Number, Classify) {
    // Exponent byte 0 makes a zero, and a fraction bit outranks the sign: 0x800000000100 is a
    // fraction zero, not a negative zero. With exponent byte 1, 0x800000000001 is the normal
    // number -2^-128.
    const struct {
        uint64_t word;
        qv_real48_kind kind;
    } cases[] = {
        {0, QV_REAL48_ZERO},
        {uint64_t{1} << 47, QV_REAL48_NEGATIVE_ZERO},
        {0xFFFFFFFFFF00, QV_REAL48_FRACTION_ZERO},
        {0x000000000100, QV_REAL48_FRACTION_ZERO},
        {0x800000000100, QV_REAL48_FRACTION_ZERO},
        {0x81, QV_REAL48_NORMAL},
        {0x800000000001, QV_REAL48_NORMAL},
    };
    for (const auto &c : cases) {
        qv_real48_kind k;
        EXPECT_EQ(qv::data::classify(real_of(c.word), &k), QV_DATA_OK);
        EXPECT_EQ(k, c.kind) << std::hex << c.word;
    }
    EXPECT_EQ(qv::data::classify(real_of(0), nullptr), QV_DATA_ARGUMENT);
    EXPECT_EQ(qv::data::to_double(real_of(0), nullptr), QV_DATA_ARGUMENT);
}

}  // namespace
