// arc_steps_test.cpp - ARCSIN, ARCCOS and ARCCOT, whose bodies fuse their
// steps (math/arc_steps.h), against the same chains written with the
// primitives of qv::real48, one rounded call per step, over seeded
// arguments and the cases where the fused steps take another way.
#include <qv/qvcalc.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "math/arc_steps.h"
#include "math/real48/real48.h"
#include "tests/math/calc_test_util.h"
#include "tests/real48/refmodel.h"

using namespace calctest;
namespace r = qv::real48;

namespace {

class ArcSteps : public FlagCleared {};

qv_real48 real(uint64_t v) { return qv::real48::detail::from_bits(v); }
// The bits of the double that holds x (0 for a zero).
uint64_t double_bits(qv_real48 x) { return std::bit_cast<uint64_t>(Value(x)); }

qv_real48 chain_arcsin(qv_real48 x) {
    return r::atan(r::div(x, r::sqrt(r::sub(kOne, r::mul(x, x)))));
}

// pi/2 - t from t's double: the subtract primitive's bits, for sums with
// and without a carry, differences with every cancellation, t whose bits
// below 1's guard byte are dropped, and t from zero to the pi/2 constant,
// where the difference is zero.
TEST_F(ArcSteps, HalfPiMinusIsTheSubtraction) {
    const qv_real48 table[] = {
        kZero, kNegZero, kJunkZero, Neg(kJunkZero), kHalfPi, kMinusHalfPi, kOne, kMinusOne,
        kQuarterPi, Neg(kQuarterPi),
        B(0x81, 0x20, 0xA2, 0xDA, 0x0F, 0x49),  // one unit below pi/2
        B(0x58, 0x00, 0x00, 0x00, 0x00, 0x00),  // 2^-41: ignored
        B(0x59, 0x00, 0x00, 0x00, 0x00, 0x00),  // 2^-40: aligned, all dropped but its top
        B(0x59, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF),  // just below -2^-39
        B(0x79, 0x35, 0x12, 0x77, 0x01, 0x33),  // bits dropped below the guard byte
        B(0x01, 0x00, 0x00, 0x00, 0x00, 0x80),  // the smallest magnitude
    };
    for (const qv_real48 &t : table) {
        SCOPED_TRACE(Hex(t));
        EXPECT_EQ(real(qv::calc::detail::half_pi_minus(double_bits(t))), r::sub(kHalfPi, t));
    }
    uint64_t s = 20261221;
    for (int i = 0; i < 200000; ++i) {
        qv_real48 t = refmodel::random_real(s);
        t.b[0] = static_cast<uint8_t>(0x52 + refmodel::next(s) % 0x30);  // 2^-47 .. 1
        if (refmodel::next(s) % 4 == 0)
            t.b[0] = 0x81, t.b[5] = static_cast<uint8_t>((t.b[5] & 0x80) | (t.b[5] & 0x48));
        if (r::cmp(r::abs(t), kHalfPi) > 0)
            continue;
        SCOPED_TRACE(Hex(t));
        ASSERT_EQ(real(qv::calc::detail::half_pi_minus(double_bits(t))), r::sub(kHalfPi, t));
    }
}

// The fused arc sine over abs(x) < 1, every exponent, either sign: the
// chain of primitives, squares and quotients on a midpoint of two 48-bit
// reals (where the multiply and divide cores decide) among them.
TEST_F(ArcSteps, ArcsinIsTheChainOfPrimitives) {
    uint64_t s = 20261222;
    int midpoints = 0, square_midpoints = 0;
    for (int i = 0; i < 300000; ++i) {
        qv_real48 x = refmodel::random_real(s);
        const uint64_t kind = refmodel::next(s) % 4;
        x.b[0] = static_cast<uint8_t>(kind == 0 ? 1 + refmodel::next(s) % 128 : 0x70 + refmodel::next(s) % 17);
        if (x.b[0] == 0x80 && kind == 1)
            x.b[1] = x.b[2] = 0xFF, x.b[3] |= 0xF0;  // near 1: the root near 2^-20
        SCOPED_TRACE(Hex(x));
        const qv_real48 root = r::sqrt(r::sub(kOne, r::mul(x, x)));
        const double q = Value(x) / Value(root);
        midpoints += (std::bit_cast<uint64_t>(q) & 0x1FFF) == 0x1000;
        square_midpoints += (std::bit_cast<uint64_t>(Value(x) * Value(x)) & 0x1FFF) == 0x1000;
        const qv_real48 want = chain_arcsin(x);
        ASSERT_EQ(ARCSIN(x), want);
        ASSERT_EQ(ARCCOS(x), r::sub(kHalfPi, want));
    }
    EXPECT_GT(midpoints, 0);
    EXPECT_GT(square_midpoints, 0);
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

// Squares whose double lies on a midpoint of two 48-bit reals, where the
// multiply core decides: x from 0.71 on, so that x^2 >= 1/2 and a square one
// unit off would change 1 - x^2 and the root.
TEST_F(ArcSteps, ArcsinOfSquaresOnAMidpoint) {
    uint64_t s = 20261224;
    int found = 0;
    while (found < 300) {
        qv_real48 x = refmodel::random_real(s);
        x.b[0] = 0x80;
        x.b[5] = static_cast<uint8_t>((x.b[5] & 0x80) | 0x35 | (x.b[5] & 0x4A));  // abs(x) >= 0.71
        const double v = Value(x);
        if ((std::bit_cast<uint64_t>(v * v) & 0x1FFF) != 0x1000)
            continue;
        ++found;
        SCOPED_TRACE(Hex(x));
        ASSERT_EQ(ARCSIN(x), chain_arcsin(x));
    }
}

// The fused arc cotangent over random bytes (every exponent, zeros with
// stray bits): the arc tangent, then the subtraction.
TEST_F(ArcSteps, ArccotIsTheChainOfPrimitives) {
    uint64_t s = 20261223;
    for (int i = 0; i < 200000; ++i) {
        qv_real48 x = refmodel::random_real(s);
        if (refmodel::next(s) % 2)
            x.b[0] = static_cast<uint8_t>(0x60 + refmodel::next(s) % 0x40);
        SCOPED_TRACE(Hex(x));
        ASSERT_EQ(ARCCOT(x), r::sub(kHalfPi, r::atan(x)));
    }
    EXPECT_EQ(LAUFZEITFEHLER(), 0);
}

}  // namespace
