// refmodel.cpp - the reference models (see refmodel.h).
//
// Magnitudes are exact integers m standing for m x 2^(u - 168), u an
// exponent byte: an m of exactly 40 bits is the 48-bit real with exponent
// byte u.
#include "tests/real48/refmodel.h"

#include <cstdio>

#include "math/real48/raise.h"

namespace refmodel {
namespace {

using u128 = unsigned __int128;
using i128 = __int128;
using qv::real48::kZero;

struct Parts {
    bool neg;
    int exp;
    uint64_t sig;  // the 39 stored bits plus the implicit 1 at bit 39
};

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
    if (u > 255)
        return Outcome{205, kZero};
    if (u < 1)
        return Outcome{0, kZero};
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
    if (n <= 40)
        return make(neg, u - (40 - n), m << (40 - n));
    int sh = n - 40;
    u128 q = (m + (u128{1} << (sh - 1))) >> sh;
    if (q == (u128{1} << 40))
        return make(neg, u + sh + 1, q >> 1);
    return make(neg, u + sh, q);
}

struct Trap {
    int code;
};

void throwing_hook(int code, const char *) { throw Trap{code}; }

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
    i128 big = static_cast<i128>(a.sig) << d;
    i128 small = b.sig;
    if (d > 8)
        small = (small >> (d - 8)) << (d - 8);
    i128 s = (a.neg ? -big : big) + (b.neg ? -small : small);
    return round_exact(s < 0, static_cast<u128>(s < 0 ? -s : s), b.exp);
}

Outcome sub(Real x, Real y) {
    y.b[5] ^= 0x80;
    return add(x, y);
}

Outcome mul(Real x, Real y) {
    if (x.b[0] == 0 || y.b[0] == 0)
        return Outcome{0, kZero};
    Parts a = parts(x);
    Parts b = parts(y);
    return round_exact(a.neg != b.neg, static_cast<u128>(a.sig) * b.sig, a.exp + b.exp - 168);
}

Outcome div(Real x, Real y) {
    if (y.b[0] == 0)
        return Outcome{200, kZero};
    if (x.b[0] == 0)
        return Outcome{0, kZero};
    Parts a = parts(x);
    Parts b = parts(y);
    // a.sig 2^s / b.sig lies in [2^39, 2^40); q = floor(that + 1/2).
    int s = a.sig >= b.sig ? 39 : 40;
    u128 q = ((static_cast<u128>(a.sig) << (s + 1)) + b.sig) / (static_cast<u128>(b.sig) << 1);
    int u = a.exp - b.exp - s + 168;
    if (q == (u128{1} << 40))
        return make(a.neg != b.neg, u + 1, q >> 1);
    return make(a.neg != b.neg, u, q);
}

Outcome observe_add(Real x, Real y) { return observe([&] { return qv::real48::add(x, y); }); }
Outcome observe_sub(Real x, Real y) { return observe([&] { return qv::real48::sub(x, y); }); }
Outcome observe_mul(Real x, Real y) { return observe([&] { return qv::real48::mul(x, y); }); }
Outcome observe_div(Real x, Real y) { return observe([&] { return qv::real48::div(x, y); }); }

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
        y.b[1] ^= static_cast<uint8_t>(next(state));
        if (mode == 7)
            y.b[2] ^= static_cast<uint8_t>(next(state) & 0x0F);
        if (next(state) & 1)
            y.b[5] ^= 0x80;
    }
}

}  // namespace refmodel
