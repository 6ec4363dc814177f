// random_test.cpp - seeded random loops of every exact primitive against
// the independent reference models (binary operations) or exact double
// arithmetic (unary ones).
#include <cmath>

#include "math/real48/real48.h"
#include "tests/real48/test_util.h"

namespace r48 = qv::real48;

namespace {

constexpr int kPairs = 200000;  // per operation; the full run is real48-refcheck

using Op = refmodel::Outcome (*)(refmodel::Real, refmodel::Real);

// The seed is passed by value, so each operation replays its own fixed sequence and a failure
// repeats on the next run. ADD_FAILURE does not stop the test: the loop goes on to show up to ten
// misses, then gives up.
void check_binary(const char *name, Op component, Op model, uint64_t seed) {
    int misses = 0;
    for (int i = 0; i < kPairs && misses < 10; ++i) {
        refmodel::Real x, y;
        refmodel::random_pair(seed, x, y);
        refmodel::Outcome got = component(x, y);
        refmodel::Outcome want = model(x, y);
        if (!refmodel::same(got, want)) {
            ++misses;
            ADD_FAILURE() << name << "(" << refmodel::hex(x) << ", " << refmodel::hex(y)
                          << ") gave " << refmodel::show(got) << ", model "
                          << refmodel::show(want);
        }
    }
}

}  // namespace

TEST(Real48Random, AddMatchesTheGuardByteModel) {
    check_binary("add", refmodel::observe_add, refmodel::add, 1);
}
TEST(Real48Random, SubMatchesTheGuardByteModel) {
    check_binary("sub", refmodel::observe_sub, refmodel::sub, 2);
}
TEST(Real48Random, MulIsExactlyRounded) {
    check_binary("mul", refmodel::observe_mul, refmodel::mul, 3);
}
TEST(Real48Random, DivIsExactlyRounded) {
    check_binary("div", refmodel::observe_div, refmodel::div, 4);
}

TEST(Real48Random, SquareEqualsMultiply) {
    uint64_t seed = 5;
    for (int i = 0; i < kPairs; ++i) {
        refmodel::Real x = refmodel::random_real(seed);
        refmodel::Outcome want = refmodel::mul(x, x);
        // The value starts as kZero because an error code may be all that comes back; same()
        // ignores the value once both error codes agree and are not 0.
        refmodel::Outcome got = refmodel::Outcome{0, r48::kZero};
        got.error = r48test::capture([&] { got.value = r48::sqr(x); }).code;
        ASSERT_TRUE(refmodel::same(got, want)) << refmodel::hex(x);
    }
}

TEST(Real48Random, CompareMatchesDoubles) {
    uint64_t seed = 6;
    for (int i = 0; i < kPairs; ++i) {
        refmodel::Real x, y;
        refmodel::random_pair(seed, x, y);
        if (x.b[0] == 0 || y.b[0] == 0)
            continue;  // zeros are in the table
        // A 40-bit significand fits in a double's 53 bits and the exponent range is far smaller,
        // so both conversions are exact and the double comparison gives the true order.
        double a = r48::to_double(x), b = r48::to_double(y);
        int want = a < b ? -1 : (a > b ? 1 : 0);
        ASSERT_EQ(r48::cmp(x, y), want) << refmodel::hex(x) << " " << refmodel::hex(y);
    }
}

TEST(Real48Random, RoundFracAndFromIntMatchDoubles) {
    uint64_t seed = 7;
    for (int i = 0; i < kPairs; ++i) {
        refmodel::Real x = refmodel::random_real(seed);
        // Concentrate on magnitudes where round and frac have work to do.
        x.b[0] = static_cast<uint8_t>(120 + refmodel::next(seed) % 50);
        // Exponent bytes 120 to 169 cover magnitudes from 2^-9 to just below 2^41: some are all
        // fraction, some have none, and some are too large for an int32_t. Zero cannot occur here.
        double v = r48::to_double(x);
        double whole = std::trunc(v);
        refmodel::Real f = r48::frac(x);
        // The subtraction is exact, since the fraction's bits are a subset of those of v. The
        // result keeps the sign of v.
        ASSERT_EQ(r48::to_double(f), v - whole) << refmodel::hex(x);
        if (std::fabs(v) < 1) {
            ASSERT_EQ(refmodel::hex(f), refmodel::hex(x));
        }
        double rounded = std::round(v);  // halves away from zero
        int32_t got = 0;
        int code = r48test::capture([&] { got = r48::round(x); }).code;
        // The range is tested after rounding: 2147483647.5 becomes 2147483648 and must raise 207,
        // while -2147483648.25 becomes -2147483648 and still fits.
        if (rounded >= -2147483648.0 && rounded <= 2147483647.0) {
            ASSERT_EQ(code, 0) << refmodel::hex(x);
            ASSERT_EQ(got, static_cast<int32_t>(rounded)) << refmodel::hex(x);
            ASSERT_EQ(r48::to_double(r48::from_int(got)), rounded);
        } else {
            ASSERT_EQ(code, 207) << refmodel::hex(x);
        }
    }
}

TEST(Real48Random, DoubleRoundTripIsExact) {
    uint64_t seed = 8;
    for (int i = 0; i < kPairs; ++i) {
        refmodel::Real x = refmodel::random_real(seed);
        // An exponent byte of 0 means zero whatever the other five bytes hold, and a double cannot
        // carry those bytes back.
        if (x.b[0] == 0)
            continue;
        ASSERT_EQ(refmodel::hex(r48::from_double(r48::to_double(x))), refmodel::hex(x));
    }
}
