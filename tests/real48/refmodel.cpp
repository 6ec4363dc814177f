// refmodel.cpp - the reference models (see refmodel.h).
//
// Magnitudes are exact integers m standing for m x 2^(u - 168), u an
// exponent byte: an m of exactly 40 bits is the 48-bit real with exponent
// byte u.
#include "tests/real48/refmodel.h"

#include <cmath>
#include <cstdio>

#include "math/real48/raise.h"

namespace refmodel {
namespace {

using u128 = unsigned __int128;
using i128 = __int128;
using qv::real48::kZero;

// A nonzero operand taken apart, with sig in [2^39, 2^40). For example 81 00 00 00 00 00 gives exp
// 129 and sig 2^39, which is 2^39 x 2^(129 - 168) = 1.
struct Parts {
    bool neg;
    int exp;
    uint64_t sig;  // the 39 stored bits plus the implicit 1 at bit 39
};

// The implicit 1 is added even for exponent byte 0, so callers must deal with zero operands first.
// Byte 5 holds the highest fraction bits below the sign, byte 1 the lowest.
Parts parts(Real x) {
    uint64_t f = x.b[5] & 0x7F;
    for (int i = 4; i >= 1; --i)
        f = f << 8 | x.b[i];
    return Parts{(x.b[5] & 0x80) != 0, x.b[0], f + (uint64_t{1} << 39)};
}

int bit_length(u128 v) {
    int n = 0;
    for (; v != 0; v >>= 1)
        ++n;
    return n;
}

// The real with a 40-bit significand q and exponent byte u, or its failure.
Outcome make(bool neg, int u, u128 q) {
    // Too large an exponent is runtime error 205, but too small a one gives a plain zero without
    // an error.
    if (u > 255)
        return Outcome{205, kZero};
    if (u < 1)
        return Outcome{0, kZero};
    // q must lie in [2^39, 2^40). Without its implicit 1 it fills 39 bits, which leaves the top
    // bit of byte 5 free for the sign.
    uint64_t f = static_cast<uint64_t>(q) - (uint64_t{1} << 39);
    Real r;
    r.b[0] = static_cast<uint8_t>(u);
    for (int i = 1; i <= 5; ++i, f >>= 8)
        r.b[i] = static_cast<uint8_t>(f);
    if (neg)
        r.b[5] |= 0x80;
    return Outcome{0, r};
}

// Rounds m x 2^(u - 168) to 40 significant bits, half away from zero.
Outcome round_exact(bool neg, u128 m, int u) {
    if (m == 0)
        return Outcome{0, kZero};
    int n = bit_length(m);
    // Short values are scaled up without loss: m = 1 with u = 168 becomes 2^39 with exponent byte
    // 129, still 1.
    if (n <= 40)
        return make(neg, u - (40 - n), m << (40 - n));
    int sh = n - 40;
    // Adding half of the last kept unit to a magnitude rounds halves away from zero for either
    // sign. With one bit to drop, 2^40 + 1 gives 2^39 + 1.
    u128 q = (m + (u128{1} << (sh - 1))) >> sh;
    // Rounding can carry into a 41st bit: m = 2^41 - 1 rounds to q = 2^40, which is stored as 2^39
    // with the exponent one higher.
    if (q == (u128{1} << 40))
        return make(neg, u + sh + 1, q >> 1);
    return make(neg, u + sh, q);
}

struct Trap {
    int code;
};

void throwing_hook(int code, const char *) { throw Trap{code}; }

// The hook throws, so a failing operation is left at the point of the error and its code becomes
// the Outcome. The previous hook is put back after a result and after a Trap alike.
template <typename F>
Outcome observe(F f) {
    auto previous = qv::real48::set_raise_hook(throwing_hook);
    Outcome o;
    try {
        o = Outcome{0, f()};
    } catch (const Trap &t) {
        o = Outcome{t.code, kZero};
    }
    qv::real48::set_raise_hook(previous);
    return o;
}

}  // namespace

// Results are compared byte by byte, so a zero with a sign bit or stray fraction bytes differs
// from kZero. When both sides fail with the same code, the values do not count.
bool same(const Outcome &a, const Outcome &b) {
    if (a.error != b.error)
        return false;
    if (a.error != 0)
        return true;
    for (int i = 0; i < 6; ++i)
        if (a.value.b[i] != b.value.b[i])
            return false;
    return true;
}

std::string hex(Real x) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X %02X %02X", x.b[0], x.b[1], x.b[2],
                  x.b[3], x.b[4], x.b[5]);
    return buf;
}

std::string show(const Outcome &o) {
    if (o.error != 0)
        return "runtime error " + std::to_string(o.error);
    return hex(o.value);
}

// Returns false on a character that is neither a hex digit nor a blank, and on any count other
// than 12 digits. Bytes are stored as their pairs complete, so out may be partly overwritten on
// failure.
bool parse_hex(const std::string &text, Real &out) {
    int digits = 0;
    unsigned value = 0;
    for (char c : text) {
        if (c == ' ')
            continue;
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        // Stops a 13th digit before it could lead to a write past byte 5.
        if (digits >= 12)
            return false;
        value = value << 4 | static_cast<unsigned>(d);
        if (++digits % 2 == 0) {
            out.b[digits / 2 - 1] = static_cast<uint8_t>(value);
            value = 0;
        }
    }
    return digits == 12;
}

Outcome add(Real x, Real y) {
    // A zero operand returns the other one byte for byte, even if that is itself a zero with stray
    // bytes.
    if (x.b[0] == 0)
        return Outcome{0, y};
    if (y.b[0] == 0)
        return Outcome{0, x};
    Parts a = parts(x);
    Parts b = parts(y);
    Real hi_bytes = x;
    if (b.exp > a.exp) {
        Parts t = a;
        a = b;
        b = t;
        hi_bytes = y;
    }
    int d = a.exp - b.exp;
    if (d >= 41)
        return Outcome{0, hi_bytes};
    // With d at most 40 the shifted significand stays below 2^80, so the sum below is exact in 128
    // bits.
    i128 big = static_cast<i128>(a.sig) << d;
    i128 small = b.sig;
    // For d = 10 the lowest two bits are cleared, so 2^39 + 7 becomes 2^39 + 4. This works on the
    // magnitude, before the sign is applied, and so truncates toward zero.
    if (d > 8)
        small = (small >> (d - 8)) << (d - 8);
    i128 s = (a.neg ? -big : big) + (b.neg ? -small : small);
    return round_exact(s < 0, static_cast<u128>(s < 0 ? -s : s), b.exp);
}

Outcome sub(Real x, Real y) {
    // The sign is flipped even on a zero y; with x zero as well, add returns that flipped pattern
    // unchanged.
    y.b[5] ^= 0x80;
    return add(x, y);
}

Outcome mul(Real x, Real y) {
    if (x.b[0] == 0 || y.b[0] == 0)
        return Outcome{0, kZero};
    Parts a = parts(x);
    Parts b = parts(y);
    // Each factor carries a scale of 2^-168, so one 168 is taken off the exponent sum. For 1 x 1
    // the product 2^78 has u = 90, and rounding away 39 bits brings u back to 129.
    return round_exact(a.neg != b.neg, static_cast<u128>(a.sig) * b.sig, a.exp + b.exp - 168);
}

Outcome div(Real x, Real y) {
    // The divisor is tested first, so 0 / 0 is error 200 and not zero.
    if (y.b[0] == 0)
        return Outcome{200, kZero};
    if (x.b[0] == 0)
        return Outcome{0, kZero};
    Parts a = parts(x);
    Parts b = parts(y);
    // a.sig 2^s / b.sig lies in [2^39, 2^40); q = floor(that + 1/2).
    int s = a.sig >= b.sig ? 39 : 40;
    // Doubling both numerator and denominator puts the 1/2 into integer arithmetic as + b.sig.
    u128 q = ((static_cast<u128>(a.sig) << (s + 1)) + b.sig) / (static_cast<u128>(b.sig) << 1);
    int u = a.exp - b.exp - s + 168;
    if (q == (u128{1} << 40))
        return make(a.neg != b.neg, u + 1, q >> 1);
    return make(a.neg != b.neg, u, q);
}

// The qualified name selects the component's operation; this namespace has a model of the same
// name.
Outcome observe_add(Real x, Real y) {
    return observe([&] { return qv::real48::add(x, y); });
}
Outcome observe_sub(Real x, Real y) {
    return observe([&] { return qv::real48::sub(x, y); });
}
Outcome observe_mul(Real x, Real y) {
    return observe([&] { return qv::real48::mul(x, y); });
}
Outcome observe_div(Real x, Real y) {
    return observe([&] { return qv::real48::div(x, y); });
}

uint64_t next(uint64_t &state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Real random_real(uint64_t &state) {
    uint64_t v = next(state);
    Real r;
    for (int i = 0; i < 6; ++i, v >>= 8)
        r.b[i] = static_cast<uint8_t>(v);
    return r;
}

// Of eight modes, two leave the pair independent, four bring the exponents close and two make y a
// near copy of x.
void random_pair(uint64_t &state, Real &x, Real &y) {
    x = random_real(state);
    y = random_real(state);
    uint64_t mode = next(state) % 8;
    if (mode < 2)
        return;  // independent: mostly far apart exponents
    // Exponent differences of -45..45 around x, clamped to the range.
    int e = x.b[0] + static_cast<int>(next(state) % 91) - 45;
    y.b[0] = static_cast<uint8_t>(e < 1 ? 1 : (e > 255 ? 255 : e));
    if (mode >= 6) {
        // Nearly equal magnitudes: deep cancellation in subtract.
        y = x;
        // Only the lowest 8 fraction bits may differ, or 12 in mode 7. The sign flip in half of
        // the cases lets add cancel as well as subtract.
        y.b[1] ^= static_cast<uint8_t>(next(state));
        if (mode == 7)
            y.b[2] ^= static_cast<uint8_t>(next(state) & 0x0F);
        if (next(state) & 1)
            y.b[5] ^= 0x80;
    }
}

// Every step rounds, so the order of steps is part of the expected result. For x = -1: adding 2pi
// gives 5.28, subtracting pi gives 2.14 and sets flip, mirroring at pi gives 1, and the kernel's
// 0.84 is returned as -0.84.
Real stepwise_sin(Real x) {
    namespace r48 = qv::real48;
    if (r48::cmp(r48::abs(x), Real{{0x6C, 0, 0, 0, 0, 0}}) < 0)  // 2^-21
        return x;
    Real y = x;
    if (r48::cmp(r48::abs(y), r48::kTwoPi) >= 0)
        y = r48::mul(r48::frac(r48::div(y, r48::kTwoPi)), r48::kTwoPi);
    if (r48::cmp(y, r48::kZero) < 0)
        y = r48::add(y, r48::kTwoPi);
    bool flip = false;
    if (r48::cmp(y, r48::kPi) >= 0) {
        y = r48::sub(y, r48::kPi);
        flip = true;
    }
    if (r48::cmp(y, r48::kHalfPi) >= 0)
        y = r48::sub(r48::kPi, y);
    Real r = r48::sin_kernel(y);
    if (flip && !r48::is_zero(r))
        r = r48::neg(r);
    return r;
}

Real stepwise_cos(Real x) { return stepwise_sin(qv::real48::sub(qv::real48::kHalfPi, x)); }

namespace {

// Packs the bytes with the exponent in bits 0 to 7, the fraction in bits 8 to 46 and the sign in
// bit 47; real_of is the inverse.
uint64_t image_of(Real x) {
    uint64_t v = 0;
    for (int i = 5; i >= 0; --i)
        v = v << 8 | x.b[i];
    return v;
}

Real real_of(uint64_t v) {
    Real x;
    for (int i = 0; i < 6; ++i, v >>= 8)
        x.b[i] = static_cast<uint8_t>(v);
    return x;
}

// x moved by k units of the last place in magnitude (across exponents),
// kept between 2^-128 and the largest value, sign unchanged.
Real nudge(Real x, int64_t k) {
    uint64_t v = image_of(x);
    uint64_t sign = v & (uint64_t{1} << 47);
    // With the exponent above the fraction, neighbouring magnitudes are consecutive integers: one
    // step up from exponent 128 with all fraction bits set gives exponent 129 with none.
    uint64_t key = (v & 0xFF) << 39 | ((v >> 8) & ((uint64_t{1} << 39) - 1));
    int64_t moved = static_cast<int64_t>(key) + k;
    int64_t lo = int64_t{1} << 39, hi = (int64_t{256} << 39) - 1;
    moved = moved < lo ? lo : (moved > hi ? hi : moved);
    key = static_cast<uint64_t>(moved);
    return real_of(sign | (key & ((uint64_t{1} << 39) - 1)) << 8 | key >> 39);
}

// Uniform over -half to half, both ends included.
int64_t spread(uint64_t &state, int64_t half) {
    return static_cast<int64_t>(next(state) % static_cast<uint64_t>(2 * half + 1)) - half;
}

Real random_sign(uint64_t &state, Real x) {
    if (next(state) & 1)
        x.b[5] ^= 0x80;
    return x;
}

}  // namespace

// Cases 0, 1 and 5 keep some or all of the random bytes drawn first, the others replace x. The
// default takes three draws in ten.
Real reduction_argument(uint64_t &state) {
    namespace r48 = qv::real48;
    const double half_pi = r48::to_double(r48::kHalfPi);
    Real x = random_real(state);
    switch (next(state) % 10) {
    case 0:
        break;  // any bytes
    case 1:
        x.b[0] = static_cast<uint8_t>(0x60 + next(state) % 0x50);  // 2^-33 .. 2^47
        break;
    case 2: {  // 2^-21 and the exponents next to it
        uint64_t f = next(state) % 3 == 0 ? 0 : next(state) % 16;
        // f lies within 15 units of either end of the fraction, so x falls just above or just
        // below a power of two.
        if (next(state) & 1)
            f = (uint64_t{1} << 39) - 1 - f;
        x = random_sign(state, real_of(f << 8 | (0x6A + next(state) % 4)));
        break;
    }
    case 3: {  // multiples of pi/2 up to 10^6 quarter turns
        int64_t n = next(state) & 1 ? spread(state, 1000) : spread(state, 1000000);
        double base = (next(state) & 1) ? double(n) * half_pi : double(n) * (M_PI / 2);
        // n = 0 is replaced by a quarter turn, since nudge would push a zero up to the smallest
        // magnitude.
        x = nudge(r48::from_double(n == 0 ? half_pi : base), spread(state, 64));
        break;
    }
    case 4: {  // multiples of 2pi up to 2^40 turns
        // The inner draw picks the size of the range first, so small turn counts come up as well
        // as huge ones.
        double n = double(next(state) % (uint64_t{1} << (next(state) % 40 + 1)) + 1);
        double base = (next(state) & 1) ? n * 4 * half_pi : n * 2 * M_PI;
        x = random_sign(state, nudge(r48::from_double(base), spread(state, 16)));
        break;
    }
    case 5:  // around 2^39 2pi, and huge
        x.b[0] = static_cast<uint8_t>(next(state) % 2 ? 0xA8 + next(state) % 5 : 0xA0 + next(state) % 0x60);
        break;
    case 6: {  // pi/2, pi, 2pi and 3pi/2 as 48-bit constants
        const Real c[] = {r48::kHalfPi, r48::kPi, r48::kTwoPi, r48::add(r48::kPi, r48::kHalfPi)};
        x = random_sign(state, nudge(c[next(state) % 4], spread(state, 1000)));
        break;
    }
    case 7: {                                         // 2pi - x, x - pi and pi - x next to a power of two (rounding carries)
        Real p = real_of(0x60 + next(state) % 0x23);  // 2^-32 .. 2
        // Each candidate reduces to about p: -(2pi - p) when 2pi is added, pi + p when pi is
        // subtracted, pi - p when mirrored, and -(pi - p) after adding 2pi and subtracting pi.
        const Real c[] = {r48::neg(r48::sub(r48::kTwoPi, p)), r48::add(r48::kPi, p),
                          r48::sub(r48::kPi, p), r48::neg(r48::sub(r48::kPi, p))};
        x = nudge(c[next(state) % 4], spread(state, 8));
        break;
    }
    default: {  // quarter and half turns past whole turns, of the constant
        double k = double(next(state) % 100000);
        double base = k * 4 * half_pi + ((next(state) & 1) ? 2 * half_pi : half_pi);
        x = random_sign(state, nudge(r48::from_double(base), spread(state, 4)));
        break;
    }
    }
    return x;
}

}  // namespace refmodel
