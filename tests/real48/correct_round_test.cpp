// correct_round_test.cpp - the wider stages of the correct rounding. Real
// arguments reach the long double and __float128 stages too rarely to test
// them by chance, so these kernels put the faster stages' results exactly on
// a midpoint of two 48-bit reals, which forces the next stage; every stage
// must then give the same, correctly rounded, result (MPFR's).
#include <mpfr.h>

#include <cmath>
#include <cstring>

#include "math/real48/correct_round.h"
#include "tests/real48/mpfr_reference.h"
#include "tests/real48/test_util.h"

namespace d = qv::real48::detail;

namespace {

// y moved onto the midpoint of the two 48-bit reals around it.
template <typename F>
F on_midpoint(F y) {
    int e;
    F m = std::frexp(y, &e);
    return std::ldexp(std::floor(std::ldexp(m, 40)) + F(0.5), e - 40);
}

double bad_sin_d(double v) { return on_midpoint(std::sin(v)); }
long double bad_sin_l(long double v) { return on_midpoint(sinl(v)); }
long double good_sin_l(long double v) { return sinl(v); }
#if QV_REAL48_QUAD_STAGE
__float128 good_sin_q(__float128 v) { return sinq(v); }
#define QUAD_STAGE , good_sin_q
#else
#define QUAD_STAGE
#endif

// The image's exponent byte and 39 fraction bits.
int exp_of(uint64_t image) { return static_cast<int>(image & 0xFF); }
uint64_t frac_of(uint64_t image) { return (image >> 8) & ((uint64_t{1} << 39) - 1); }

void check_kernel(const d::Kernel &k) {
    uint64_t seed = 99;
    for (int i = 0; i < 20000; ++i) {
        refmodel::Real x = refmodel::random_real(seed);
        x.b[0] = static_cast<uint8_t>(100 + refmodel::next(seed) % 29);  // 2^-29 .. 1
        x.b[5] &= 0x7F;
        double v = qv::real48::to_double(x);
        uint64_t got = d::correctly_rounded(k, v);
        refmodel::Reference want = refmodel::reference(mpfr_sin, v, qv::real48::kZero);
        uint64_t want_image = d::image(want.value);
        ASSERT_FALSE(got & d::kSignBit);
        ASSERT_EQ(exp_of(got), want.exp) << refmodel::hex(x);
        ASSERT_EQ(frac_of(got), frac_of(want_image)) << refmodel::hex(x);
    }
}

bool decides_double(double y) { return d::decides(d::wide(y), d::kMarginDoublePlace); }

}  // namespace

TEST(Real48CorrectRound, MidpointsAreNeverAcceptedFromADouble) {
    EXPECT_FALSE(decides_double(on_midpoint(0.7)));
    EXPECT_FALSE(decides_double(std::nextafter(on_midpoint(0.7), 1.0)));
    EXPECT_FALSE(decides_double(std::nextafter(on_midpoint(0.7), 0.0)));
    EXPECT_TRUE(decides_double(0.75));
    uint64_t r = d::round_pack(d::wide(0.75).w);
    EXPECT_EQ(exp_of(r), 128);
    EXPECT_EQ(frac_of(r), uint64_t{1} << 38);
    if (QV_REAL48_QUAD_STAGE) {  // the long double stage has a margin only before a wider one
        EXPECT_FALSE(d::decides(d::wide(on_midpoint(0.7L)), d::kMarginLongPlace));
    }
}

TEST(Real48CorrectRound, LongDoubleStageDecidesWhenDoubleCannot) {
    check_kernel(d::Kernel{bad_sin_d, good_sin_l QUAD_STAGE});
}

TEST(Real48CorrectRound, QuadStageDecidesWhenLongDoubleCannot) {
#if QV_REAL48_QUAD_STAGE
    check_kernel(d::Kernel{bad_sin_d, bad_sin_l, good_sin_q});
#else
    GTEST_SKIP() << "long double is the last stage here";
#endif
}

// The double stage's test and rounding on the double's own bits give what
// the working form gives: every place around the margins and the midpoint,
// the carry into the next binade, both signs, every exponent class (zero,
// subnormal, the range's ends, infinity, NaN).
TEST(Real48CorrectRound, BitsOfTheDoubleAgreeWithTheWorkingForm) {
    const uint64_t places[] = {0, 1, 15, 16, 17, 0x0FEF, 0x0FF0, 0x0FFF, 0x1000,
                               0x1001, 0x1010, 0x1011, 0x1FEE, 0x1FEF, 0x1FF0, 0x1FFE, 0x1FFF};
    const uint64_t exponents[] = {0, 1, 0x37D, 0x37E, 0x37F, 0x3FF, 0x47C, 0x47D, 0x47E, 0x7FE, 0x7FF};
    uint64_t seed = 7;
    for (uint64_t e : exponents)
        for (uint64_t place : places)
            for (int n = 0; n < 40; ++n) {
                uint64_t top = n == 0 ? 0 : n == 1 ? (uint64_t{1} << 39) - 1
                                                   : refmodel::next(seed) >> 25;
                uint64_t b = (refmodel::next(seed) & uint64_t{1} << 63) | e << 52 | top << 13 | place;
                double y;
                std::memcpy(&y, &b, sizeof y);
                d::Wide w = d::wide(y);
                ASSERT_EQ(d::decides_bits(b), d::decides(w, d::kMarginDoublePlace)) << std::hex << b;
                ASSERT_EQ(d::pack_double(b), d::round_pack(w.w)) << std::hex << b;
                uint64_t p = b & ~(uint64_t{1} << 63);
                std::memcpy(&y, &p, sizeof y);
                ASSERT_EQ(d::pack_double<d::Known{.positive = true}>(p),
                          d::round_pack<d::Known{.positive = true}>(d::wide<d::Known{.positive = true}>(y).w))
                    << std::hex << p;
            }
}
