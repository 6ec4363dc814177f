// correct_round_test.cpp - the wider stages of the correct rounding. Real
// arguments reach the long double and __float128 stages too rarely to test
// them by chance, so these kernels put the faster stages' results exactly on
// a midpoint of two 48-bit reals, which forces the next stage; every stage
// must then give the same, correctly rounded, result.
#include <quadmath.h>

#include <cmath>
#include <cstring>

#include "math/real48/correct_round.h"
#include "tests/real48/test_util.h"

namespace d = qv::real48::detail;

namespace {

// y moved onto the midpoint next to it: the dropped bits become 100...0.
double on_midpoint(double y) {
    uint64_t b;
    std::memcpy(&b, &y, sizeof b);
    b = (b & ~uint64_t{0x1FFF}) | 0x1000;
    std::memcpy(&y, &b, sizeof b);
    return y;
}

long double on_midpoint(long double y) {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &y, sizeof raw);
    uint64_t mant;
    std::memcpy(&mant, raw, 8);
    mant = (mant & ~uint64_t{0xFFFFFF}) | 0x800000;
    std::memcpy(raw, &mant, 8);
    std::memcpy(&y, raw, sizeof raw);
    return y;
}

double bad_sin_d(double v) { return on_midpoint(std::sin(v)); }
long double bad_sin_l(long double v) { return on_midpoint(sinl(v)); }
long double good_sin_l(long double v) { return sinl(v); }
__float128 good_sin_q(__float128 v) { return sinq(v); }

// The nearest 48-bit real to sinq(v), by plain arithmetic.
d::Rounded reference(double v) {
    __float128 y = fabsq(sinq(v));
    int k;
    __float128 m = frexpq(y, &k);
    __float128 q = floorq(ldexpq(m, 40) + static_cast<__float128>(0.5));
    if (q >= ldexpq(static_cast<__float128>(1.0), 40)) {
        q = ldexpq(static_cast<__float128>(1.0), 39);
        ++k;
    }
    return d::Rounded{k + 128, static_cast<uint64_t>(q) - (uint64_t{1} << 39)};
}

void check_kernel(const d::Kernel &k) {
    uint64_t seed = 99;
    for (int i = 0; i < 20000; ++i) {
        refmodel::Real x = refmodel::random_real(seed);
        x.b[0] = static_cast<uint8_t>(100 + refmodel::next(seed) % 29);  // 2^-29 .. 1
        x.b[5] &= 0x7F;
        double v = qv::real48::to_double(x);
        bool neg;
        d::Rounded got = d::correctly_rounded(k, v, neg);
        d::Rounded want = reference(v);
        ASSERT_FALSE(neg);
        ASSERT_EQ(got.exp, want.exp) << refmodel::hex(x);
        ASSERT_EQ(got.frac, want.frac) << refmodel::hex(x);
    }
}

}  // namespace

TEST(Real48CorrectRound, MidpointsAreNeverAcceptedFromADouble) {
    d::Rounded r;
    EXPECT_FALSE(d::round_wide(on_midpoint(0.7), r));
    EXPECT_FALSE(d::round_wide(std::nextafter(on_midpoint(0.7), 1.0), r));
    EXPECT_FALSE(d::round_wide(std::nextafter(on_midpoint(0.7), 0.0), r));
    EXPECT_TRUE(d::round_wide(0.75, r));
    EXPECT_EQ(r.exp, 128);
    EXPECT_EQ(r.frac, uint64_t{1} << 38);
    EXPECT_FALSE(d::round_wide(on_midpoint(0.7L), r));
}

TEST(Real48CorrectRound, LongDoubleStageDecidesWhenDoubleCannot) {
    check_kernel(d::Kernel{bad_sin_d, good_sin_l, good_sin_q});
}

TEST(Real48CorrectRound, QuadStageDecidesWhenLongDoubleCannot) {
    check_kernel(d::Kernel{bad_sin_d, bad_sin_l, good_sin_q});
}
