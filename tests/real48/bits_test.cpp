// bits_test.cpp - the image entries (bits.h) give the bits and runtime
// errors of their real48.h namesakes, over seeded random arguments with
// exponents spread over the whole range and near 1.
#include <cstring>
#include <functional>

#include "math/real48/bits.h"
#include "math/real48/real48.h"
#include "tests/real48/test_util.h"

namespace r48 = qv::real48;
namespace b = qv::real48::bits;

namespace {

constexpr int kCount = 100000;

// The six bytes fill the low 48 bits and the upper 16 stay zero, which keeps every image below the
// range outcome() uses for errors.
uint64_t image_of(r48::Real x) {
    uint64_t v = 0;
    std::memcpy(&v, x.b, 6);
    return v;
}

r48::Real argument(uint64_t &s) {
    r48::Real x = refmodel::random_real(s);
    // About half the arguments get an exponent byte of 0x70 to 0x8F, magnitudes from 2^-17 to just
    // below 2^15. Two such operands are close enough in size for both to matter in a sum.
    if (refmodel::next(s) % 2)
        x.b[0] = static_cast<uint8_t>(0x70 + refmodel::next(s) % 0x20);
    return x;
}

// The outcome of one call: the result's image, or the error number above 2^48.
uint64_t outcome(const std::function<uint64_t()> &f) {
    uint64_t v = 0;
    // When f raises, v is never assigned and the code decides: error 200 becomes 2^48 + 200, which
    // no image can equal.
    int code = r48test::capture([&] { v = f(); }).code;
    return code ? (uint64_t{1} << 48) + static_cast<uint64_t>(code) : v;
}

struct Binary {
    const char *name;
    r48::Real (*real)(r48::Real, r48::Real);
    uint64_t (*image)(uint64_t, uint64_t);
};

struct Unary {
    const char *name;
    r48::Real (*real)(r48::Real);
    uint64_t (*image)(uint64_t);
};

}  // namespace

TEST(Real48Bits, BinaryEntriesMatchTheRealOnes) {
    const Binary ops[] = {{"add", r48::add, b::add}, {"sub", r48::sub, b::sub}, {"mul", r48::mul, b::mul}, {"div", r48::div, b::div}};
    // Seeded once outside the loops, so a run is repeatable while each operation gets arguments of
    // its own.
    uint64_t s = 71;
    for (const Binary &op : ops) {
        for (int i = 0; i < kCount; ++i) {
            r48::Real x = argument(s), y = argument(s);
            uint64_t want = outcome([&] { return image_of(op.real(x, y)); });
            uint64_t got = outcome([&] { return op.image(image_of(x), image_of(y)); });
            ASSERT_EQ(got, want) << op.name << "(" << r48test::H(x) << ", " << r48test::H(y) << ")";
        }
    }
}

TEST(Real48Bits, UnaryEntriesMatchTheRealOnes) {
    // An error counts as a result here: sqrt or ln of -1 gives 2^48 + 207, and the image entry
    // must raise the same number.
    const Unary ops[] = {{"sqr", r48::sqr, b::sqr}, {"frac", r48::frac, b::frac}, {"sqrt", r48::sqrt, b::sqrt}, {"sin", r48::sin, b::sin}, {"cos", r48::cos, b::cos}, {"atan", r48::atan, b::atan}, {"ln", r48::ln, b::ln}, {"exp", r48::exp, b::exp}};
    uint64_t s = 72;
    for (const Unary &op : ops) {
        for (int i = 0; i < kCount; ++i) {
            r48::Real x = argument(s);
            uint64_t want = outcome([&] { return image_of(op.real(x)); });
            uint64_t got = outcome([&] { return op.image(image_of(x)); });
            ASSERT_EQ(got, want) << op.name << "(" << r48test::H(x) << ")";
        }
    }
}

TEST(Real48Bits, RoundAndCompareMatchTheRealOnes) {
    uint64_t s = 73;
    for (int i = 0; i < kCount; ++i) {
        r48::Real x = argument(s), y = argument(s);
        // Exponent bytes 0x80 to 0xA3 cover magnitudes from 0.5 to just below 2^35. Byte 0xA0
        // starts at 2^31, so both convertible values and error 207 occur.
        if (i % 2)
            x.b[0] = static_cast<uint8_t>(0x80 + refmodel::next(s) % 0x24);  // around 2^31
        // Going through uint32_t keeps a negative result below 2^48: -1 becomes 0xFFFFFFFF, where
        // direct widening would set the upper bits that mark an error.
        uint64_t want = outcome([&] { return static_cast<uint32_t>(r48::round(x)); });
        uint64_t got = outcome([&] { return static_cast<uint32_t>(b::round(image_of(x))); });
        ASSERT_EQ(got, want) << "round(" << r48test::H(x) << ")";
        ASSERT_EQ(b::cmp(image_of(x), image_of(y)), r48::cmp(x, y)) << r48test::H(x) << " " << r48test::H(y);
    }
}

TEST(Real48Bits, SineAndCosineTogetherMatchTheRealOnes) {
    uint64_t s = 74;
    for (int i = 0; i < kCount; ++i) {
        r48::Real x = argument(s);
        // One call must give both images exactly as the separate sin and cos do, not merely close
        // to them.
        b::SinCos sc = b::sin_cos(image_of(x));
        ASSERT_EQ(sc.sin, image_of(r48::sin(x))) << r48test::H(x);
        ASSERT_EQ(sc.cos, image_of(r48::cos(x))) << r48test::H(x);
    }
}
