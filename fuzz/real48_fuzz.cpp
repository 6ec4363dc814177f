// real48_fuzz - every 48-bit real primitive and both conversions on
// arbitrary bytes, each result checked against a reference: the slow
// exact models of tests/real48 for add, subtract, multiply and divide (and
// square), plain rules for compare, integer to real, round, fractional
// part and the conversions, and MPFR's value rounded to the nearest 48-bit
// real (tests/real48/mpfr_reference.h) for square root, arc tangent,
// natural logarithm, the exponential and the sine's approximation after
// its reduction: these must be equal, bit for bit. A runtime
// error is observed through the raising routine's hook, which throws; the
// harness catches it and compares it with the error that the reference
// expects, and checks the message text.
//
// Input: an operation byte, then the operands' bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "fuzz/mpfr_pool.h"
#include "math/real48/raise.h"
#include "math/real48/real48.h"
#include "tests/real48/mpfr_reference.h"
#include "tests/real48/refmodel.h"

namespace r = qv::real48;
using r::Real;
using refmodel::Outcome;

namespace {

struct Trap {
    int code;
};

// Checks the message the raising routine filled in, then leaves by throwing.
void hook(int code, const char *text) {
    QV_FUZZ_CHECK(code == 200 || code == 205 || code == 207);
    char want[32];
    std::snprintf(want, sizeof want, "Runtime error %03d at ", code);
    QV_FUZZ_CHECK(std::strncmp(text, want, std::strlen(want)) == 0);
    const char *place = text + std::strlen(want);
    for (int i = 0; i < 9; ++i) {
        const char c = place[i];
        if (i == 4) QV_FUZZ_CHECK(c == ':');
        else QV_FUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    }
    QV_FUZZ_CHECK(std::strcmp(place + 9, ".") == 0);
    throw Trap{code};
}

template <typename F>
Outcome run(F f) {
    try {
        return Outcome{0, f()};
    } catch (const Trap &t) {
        return Outcome{t.code, r::kZero};
    }
}

Outcome ok(Real v) { return Outcome{0, v}; }
Outcome error(int code) { return Outcome{code, r::kZero}; }

bool all_zero(Real x) {
    for (uint8_t b : x.b)
        if (b) return false;
    return true;
}

// The exact value of a 48-bit real, as the conversion rule gives it.
double exact(Real x) {
    if (x.b[0] == 0) return 0.0;
    uint64_t f = 0;
    for (int i = 5; i >= 1; --i) f = f << 8 | (i == 5 ? (x.b[i] & 0x7Fu) : x.b[i]);
    const double v = std::ldexp(static_cast<double>((uint64_t{1} << 39) + f), x.b[0] - 168);
    return (x.b[5] & 0x80u) ? -v : v;
}

Real pack(bool neg, int e, uint64_t frac39) {
    Real x;
    x.b[0] = static_cast<uint8_t>(e);
    for (int i = 1; i <= 5; ++i) x.b[i] = static_cast<uint8_t>(frac39 >> (8 * (i - 1)));
    x.b[5] = static_cast<uint8_t>((x.b[5] & 0x7Fu) | (neg ? 0x80u : 0u));
    return x;
}

// Rounds a double to the nearest 48-bit real, halves away from zero.
template <typename T, typename Frexp>
Outcome round48(T y, Frexp frexp_fn) {
    if (y == 0) return ok(r::kZero);
    const bool neg = y < 0;
    if (neg) y = -y;
    if (!(y < static_cast<T>(1e60))) return error(205);  // far above the range, or infinite
    int k;
    const T m = frexp_fn(y, &k);                                    // y = m * 2^k, 0.5 <= m < 1
    --k;                                                            // y = (2m) * 2^k, 1 <= 2m < 2
    const T scaled = (2 * m - 1) * static_cast<T>(549755813888.0);  // * 2^39
    T whole = static_cast<T>(static_cast<uint64_t>(scaled));
    const T rest = scaled - whole;
    uint64_t f = static_cast<uint64_t>(whole) + (rest >= 0.5 ? 1 : 0);
    if (f == (uint64_t{1} << 39)) {
        f = 0;
        ++k;
    }
    const int e = k + 129;
    if (e < 1) return ok(r::kZero);
    if (e > 255) return error(205);
    return ok(pack(neg, e, f));
}

double frexp_d(double v, int *k) { return std::frexp(v, k); }

// The correctly rounded f(x) by MPFR, or 205 above the range.
Outcome nearest(refmodel::MpfrFunction f, Real x) {
    const refmodel::Reference ref = refmodel::reference(f, exact(x), r::kZero);
    if (ref.exp > 255) return error(205);
    return ok(ref.value);
}

void check_same(const Outcome &got, const Outcome &want) {
    if (!refmodel::same(got, want)) {
        std::fprintf(stderr, "got %s, want %s\n", refmodel::show(got).c_str(), refmodel::show(want).c_str());
        QV_FUZZ_CHECK(refmodel::same(got, want));
    }
}

Real take_real(qv::fuzz::Input &in) {
    Real x;
    for (auto &b : x.b) b = in.byte();
    return x;
}

int model_cmp(Real x, Real y) {
    const bool nx = x.b[5] & 0x80u, ny = y.b[5] & 0x80u;
    if (nx != ny) return nx ? -1 : 1;
    auto mag = [](Real v) -> uint64_t {
        if (v.b[0] == 0) return 0;
        uint64_t m = v.b[0];
        for (int i = 5; i >= 1; --i) m = m << 8 | (i == 5 ? (v.b[i] & 0x7Fu) : v.b[i]);
        return m;
    };
    const uint64_t a = mag(x), b = mag(y);
    const int c = a < b ? -1 : a > b ? 1
                                     : 0;
    return nx ? -c : c;
}

// The sine's reduction with the component's own (separately checked)
// primitives, then the correctly rounded sine of what remains.
Outcome model_sin(Real x) {
    const Real tiny{{0x6C, 0, 0, 0, 0, 0}};  // 2^-21
    if (model_cmp(r::abs(x), tiny) < 0) return ok(x);
    if (model_cmp(r::abs(x), r::kTwoPi) >= 0) x = r::mul(r::frac(r::div(x, r::kTwoPi)), r::kTwoPi);
    if (model_cmp(x, r::kZero) < 0) x = r::add(x, r::kTwoPi);
    bool flip = false;
    if (model_cmp(x, r::kPi) >= 0) {
        x = r::sub(x, r::kPi);
        flip = true;
    }
    if (model_cmp(x, r::kHalfPi) >= 0) x = r::sub(r::kPi, x);
    if (x.b[0] == 0) return ok(r::kZero);
    Outcome o = nearest(mpfr_sin, x);
    if (flip && o.error == 0 && o.value.b[0] != 0) o.value = r::neg(o.value);
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    r::set_raise_hook(hook);
    qv::fuzz::use_mpfr_pool();  // keeps the sanitizer's store of stacks from growing
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qv::fuzz::Input in(data, size);
    const uint8_t op = in.byte();
    const Real x = take_real(in), y = take_real(in);
    switch (op % 18) {
    case 0: check_same(run([&] { return r::add(x, y); }), refmodel::add(x, y)); break;
    case 1: check_same(run([&] { return r::sub(x, y); }), refmodel::sub(x, y)); break;
    case 2: check_same(run([&] { return r::mul(x, y); }), refmodel::mul(x, y)); break;
    case 3: check_same(run([&] { return r::div(x, y); }), refmodel::div(x, y)); break;
    case 4: check_same(run([&] { return r::sqr(x); }), refmodel::mul(x, x)); break;
    case 5: QV_FUZZ_CHECK(r::cmp(x, y) == model_cmp(x, y)); break;
    case 6: {
        int32_t n;
        std::memcpy(&n, x.b, 4);
        const Outcome got = run([&] { return r::from_int(n); });
        QV_FUZZ_CHECK(got.error == 0 && exact(got.value) == static_cast<double>(n));
        if (n == 0) QV_FUZZ_CHECK(all_zero(got.value));
        break;
    }
    case 7: {
        const double v = std::round(exact(x));  // halves away from zero
        int32_t got = 0;
        int err = 0;
        try {
            got = r::round(x);
        } catch (const Trap &t) {
            err = t.code;
        }
        if (v < -2147483648.0 || v > 2147483647.0) QV_FUZZ_CHECK(err == 207);
        else QV_FUZZ_CHECK(err == 0 && got == static_cast<int32_t>(v));
        break;
    }
    case 8: {
        const double v = exact(x);
        const Outcome got = run([&] { return r::frac(x); });
        QV_FUZZ_CHECK(got.error == 0 && exact(got.value) == v - std::trunc(v));
        // A computed zero is six zero bytes; a zero argument may come back
        // as it is (the fractional part of a value below 1 is the value).
        if (got.value.b[0] == 0 && x.b[0] != 0) QV_FUZZ_CHECK(all_zero(got.value));
        break;
    }
    case 9: {
        Outcome want;
        if (x.b[0] == 0) want = ok(r::kZero);
        else if (x.b[5] & 0x80u) want = error(207);
        else want = nearest(mpfr_sqrt, x);
        Outcome got = run([&] { return r::sqrt(x); });
        if (x.b[0] == 0) QV_FUZZ_CHECK(got.error == 0 && got.value.b[0] == 0);
        else check_same(got, want);
        break;
    }
    case 10: {
        Outcome want = model_sin(x);
        check_same(run([&] { return r::sin(x); }), want);
        break;
    }
    case 11: {
        Outcome want = model_sin(r::sub(r::kHalfPi, x));
        check_same(run([&] { return r::cos(x); }), want);
        break;
    }
    case 12: {
        const Outcome got = run([&] { return r::atan(x); });
        if (x.b[0] == 0) QV_FUZZ_CHECK(got.error == 0 && got.value.b[0] == 0);
        else check_same(got, nearest(mpfr_atan, x));
        break;
    }
    case 13: {
        Outcome want;
        if (x.b[0] == 0 || (x.b[5] & 0x80u)) want = error(207);
        else want = nearest(mpfr_log, x);
        check_same(run([&] { return r::ln(x); }), want);
        break;
    }
    case 14: {
        // e^abs(x) correctly rounded; a negative x then divides 1 by it.
        Outcome want = nearest(mpfr_exp, r::abs(x));
        if (want.error == 0 && (x.b[5] & 0x80u) && x.b[0] != 0) want = refmodel::div(r::kOne, want.value);
        check_same(run([&] { return r::exp(x); }), want);
        break;
    }
    case 15: {
        // Conversion to a double is exact; back again gives the same bytes
        // (a zero comes back as six zero bytes).
        const double v = r::to_double(x);
        QV_FUZZ_CHECK(v == exact(x));
        const Outcome back = run([&] { return r::from_double(v); });
        QV_FUZZ_CHECK(back.error == 0);
        if (x.b[0] == 0) QV_FUZZ_CHECK(all_zero(back.value));
        else QV_FUZZ_CHECK(std::memcmp(back.value.b, x.b, 6) == 0);
        break;
    }
    case 16: {
        // Any double, by the conversion rule.
        double v;
        uint8_t raw[8];
        std::memcpy(raw, x.b, 6);
        raw[6] = y.b[0];
        raw[7] = y.b[1];
        std::memcpy(&v, raw, 8);
        if (std::isnan(v)) {
            (void)run([&] { return r::from_double(v); });
            break;
        }
        Outcome want = std::isinf(v) ? error(205) : round48(v, frexp_d);
        check_same(run([&] { return r::from_double(v); }), want);
        break;
    }
    case 17: {
        const r::Words w = r::to_words(x);
        QV_FUZZ_CHECK(w.low == (x.b[0] | x.b[1] << 8) && w.mid == (x.b[2] | x.b[3] << 8) &&
                      w.high == (x.b[4] | x.b[5] << 8));
        const Real back = r::from_words(w);
        QV_FUZZ_CHECK(std::memcmp(back.b, x.b, 6) == 0);
        break;
    }
    }
    return 0;
}
