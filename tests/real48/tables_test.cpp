// tables_test.cpp - the tables of the exponential's, the logarithm's and
// the arc tangent's double stages against MPFR: each value the nearest double, each
// reciprocal short enough that its product with a 40-bit significand is
// exact and close enough to 1 / (1 + j/256) for the polynomial's bound.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>

#include "math/real48/atan_double.h"
#include "math/real48/exp_double.h"
#include "math/real48/ln_double.h"

namespace d = qv::real48::detail;

namespace {

// The nearest double to f(x) for an exact x, from 200 bits.
double nearest(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), mpfr_srcptr x) {
    mpfr_t y;
    mpfr_init2(y, 200);
    f(y, x, MPFR_RNDN);
    double r = mpfr_get_d(y, MPFR_RNDN);
    mpfr_clear(y);
    return r;
}

TEST(Real48Tables, PowersOfTwoAreTheNearestDoubles) {
    mpfr_t x;
    mpfr_init2(x, 200);
    for (int j = 0; j < 64; ++j) {
        mpfr_set_si(x, j, MPFR_RNDN);
        mpfr_div_ui(x, x, 64, MPFR_RNDN);  // exact
        EXPECT_EQ(d::kExp2Table[j], nearest(mpfr_exp2, x)) << j;
    }
    mpfr_clear(x);
}

TEST(Real48Tables, ReciprocalsAndTheirLogarithms) {
    mpfr_t x;
    mpfr_init2(x, 200);
    for (int j = 0; j <= 256; ++j) {
        double c = d::kLnRecip[j];
        // At most 13 significant bits, so that m c is exact for a 40-bit m.
        int e;
        double m = std::frexp(c, &e);
        EXPECT_EQ(std::ldexp(m, 13), std::floor(std::ldexp(m, 13))) << j;
        // m c - 1 stays within 2^-8.9 over the whole cell of j (from
        // 1 + (j - 1/2)/256 to 1 + (j + 1/2)/256, cut to [1, 2)).
        double lo = j == 0 ? 1.0 : 1.0 + (j - 0.5) / 256;
        double hi = j == 256 ? 2.0 : 1.0 + (j + 0.5) / 256;
        EXPECT_LT(std::fabs(lo * c - 1), std::exp2(-8.9)) << j;
        EXPECT_LT(std::fabs(hi * c - 1), std::exp2(-8.9)) << j;
        // -ln c, or -ln 2c from j = 128 on (k one higher).
        mpfr_set_d(x, j < 128 ? c : 2 * c, MPFR_RNDN);
        double want = -nearest(mpfr_log, x);
        EXPECT_EQ(d::kLnTable[j], want == 0 ? 0.0 : want) << j;
    }
    EXPECT_EQ(d::kLnRecip[0], 1.0);
    EXPECT_EQ(d::kLnRecip[256], 0.5);
    mpfr_clear(x);
}

TEST(Real48Tables, ArcTangentPointsAndValues) {
    mpfr_t x, y;
    mpfr_init2(x, 200);
    mpfr_init2(y, 200);
    for (int cell = 0; cell < 288; ++cell) {
        int binade = cell >> 4;
        double c = d::kAtanPoint[cell];
        double want;
        if (binade == 0 || binade == 17) {
            EXPECT_EQ(c, 0.0) << cell;
            mpfr_const_pi(y, MPFR_RNDN);
            want = binade == 0 ? 0.0 : mpfr_get_d(y, MPFR_RNDN) / 2;  // halving is exact
        } else {
            // The cell's centre (below 1) or its reciprocal to 13 bits.
            double centre = std::ldexp(1 + ((cell & 15) + 0.5) / 16, binade - 9);
            int e;
            double m = std::frexp(c, &e);
            EXPECT_EQ(std::ldexp(m, 13), std::floor(std::ldexp(m, 13))) << cell;
            if (centre < 1) {
                EXPECT_EQ(c, centre) << cell;
            }
            // abs(t) <= 2^-5 at both ends of the cell.
            for (double a : {std::ldexp(1 + (cell & 15) / 16.0, binade - 9),
                             std::ldexp(1 + ((cell & 15) + 1) / 16.0, binade - 9)}) {
                double t = centre < 1 ? (a - c) / (1 + a * c) : (a * c - 1) / (a + c);
                EXPECT_LE(std::fabs(t), 0x1p-5) << cell;
            }
            mpfr_set_d(x, c, MPFR_RNDN);
            mpfr_atan(y, x, MPFR_RNDN);
            if (centre >= 1) {  // pi/2 - atan c
                mpfr_t h;
                mpfr_init2(h, 200);
                mpfr_const_pi(h, MPFR_RNDN);
                mpfr_div_2ui(h, h, 1, MPFR_RNDN);
                mpfr_sub(y, h, y, MPFR_RNDN);
                mpfr_clear(h);
            }
            want = mpfr_get_d(y, MPFR_RNDN);
        }
        EXPECT_EQ(d::kAtanValue[cell], want) << cell;
    }
    mpfr_clear(x);
    mpfr_clear(y);
}

}  // namespace
