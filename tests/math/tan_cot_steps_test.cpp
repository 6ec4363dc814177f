// TAN and COT against their steps written out with the primitives, bit for
// bit and flag for flag: TAN is the cosine's test, then the sine divided by
// the cosine; COT is the test of the fractional part of x / (pi/2), then
// TAN, then 1 divided by it. The arguments: the sine's hard cases (tiny
// values, multiples of pi/2 and 2pi, the end of the fractional turns),
// the principal range of the tangent, a few thousand units of the last
// place around +-pi/2, and magnitudes from 2^-120 to 2^60.
#include <qv/qvcalc.h>

#include <cmath>
#include <cstdint>

#include "math/real48/real48.h"
#include "tests/math/calc_test_util.h"
#include "tests/real48/refmodel.h"

using namespace calctest;
namespace r48 = qv::real48;

namespace {

class CalcTanCotSteps : public FlagCleared {};

struct Outcome {
    qv_real48 value;
    bool flag;
};

Outcome tan_steps(qv_real48 x) {
    const qv_real48 c = r48::cos(x);
    if (r48::cmp(c, r48::kZero) == 0)
        return {kZero, true};
    return {r48::div(r48::sin(x), c), false};
}

Outcome cot_steps(qv_real48 x) {
    if (r48::cmp(r48::frac(r48::div(x, r48::kHalfPi)), r48::kZero) == 0)
        return {kZero, true};
    const Outcome t = tan_steps(x);
    if (t.flag || r48::is_zero(t.value))
        return {kZero, true};
    return {r48::div(r48::kOne, t.value), false};
}

double unit(uint64_t &s) { return static_cast<double>(refmodel::next(s) >> 11) * 0x1p-53; }

qv_real48 argument(int kind, uint64_t &s) {
    switch (kind) {
    case 0: return refmodel::reduction_argument(s);
    case 1: return r48::from_double(-1.6 + 3.2 * unit(s));
    case 2: {
        // pi/2 and -pi/2 moved by up to 3000 units of the last place.
        uint64_t v = 0;
        for (int i = 5; i >= 0; --i)
            v = v << 8 | kHalfPi.b[i];
        v += refmodel::next(s) % 6001 - 3000;
        qv_real48 x;
        for (int i = 0; i < 6; ++i, v >>= 8)
            x.b[i] = static_cast<uint8_t>(v);
        return refmodel::next(s) & 1 ? r48::neg(x) : x;
    }
    default: {
        const double m = std::exp2(-120.0 + 180.0 * unit(s));
        return r48::from_double(refmodel::next(s) & 1 ? -m : m);
    }
    }
}

TEST_F(CalcTanCotSteps, BothAreTheirStepsInOrder) {
    const char *const kinds[] = {"reduction", "principal", "half pi", "magnitudes"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kinds[kind]);
        uint64_t s = 20261221 + static_cast<uint64_t>(kind);
        for (int i = 0; i < 100000; ++i) {
            const qv_real48 x = argument(kind, s);
            const Outcome t = tan_steps(x);
            SETLAUFZEITFEHLER(0);
            ASSERT_EQ(TAN(x), t.value) << Hex(x);
            ASSERT_EQ(LAUFZEITFEHLER() != 0, t.flag) << Hex(x);
            // A tangent below 2^-126 in magnitude has a reciprocal out of
            // range: the divide ends the program (a death test covers it).
            if (!t.flag && t.value.b[0] != 0 && t.value.b[0] <= 2)
                continue;
            const Outcome c = cot_steps(x);
            SETLAUFZEITFEHLER(0);
            ASSERT_EQ(COT(x), c.value) << Hex(x);
            ASSERT_EQ(LAUFZEITFEHLER() != 0, c.flag) << Hex(x);
        }
    }
}

// At the bottom of the range: an x whose quotient by pi/2 is below 2^-128
// becomes zero and sets the flag; from there up to 2^-127 the tangent is x
// and its reciprocal out of range (a death test); just above, the largest
// reciprocal.
TEST_F(CalcTanCotSteps, CotAtTheBottomOfTheRange) {
    for (const qv_real48 &x : {B(0x01, 0, 0, 0, 0, 0), B(0x01, 0, 0, 0, 0, 0x80), B(0x01, 0x20, 0xA2, 0xDA, 0x0F, 0x49)}) {
        SCOPED_TRACE(Hex(x));
        SETLAUFZEITFEHLER(0);
        EXPECT_EQ(COT(x), kZero);
        EXPECT_EQ(LAUFZEITFEHLER(), 1);
    }
    SETLAUFZEITFEHLER(0);
    EXPECT_EQ(COT(B(0x02, 0x01, 0, 0, 0, 0)), B(0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x7F));
    EXPECT_EQ(COT(B(0x03, 0, 0, 0, 0, 0)), B(0xFF, 0, 0, 0, 0, 0));
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

}  // namespace
