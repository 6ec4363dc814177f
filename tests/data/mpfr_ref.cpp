// mpfr_ref.cpp - see mpfr_ref.h.
#include "tests/data/mpfr_ref.h"

#include <cstring>
#include <vector>

namespace qv::test::mpfr_ref {

// Byte 5 is shifted in first and ends up highest, so the result does not depend on the host's byte
// order.
uint64_t word_of(const qv_real48 &r) {
    uint64_t w = 0;
    for (int i = 5; i >= 0; --i) w = w << 8 | r.b[i];
    return w;
}

qv_real48 real_of(uint64_t w) {
    qv_real48 r;
    for (int i = 0; i < 6; ++i) r.b[i] = static_cast<uint8_t>(w >> (8 * i));
    return r;
}

namespace {
struct Wide {
    Wide() {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
} wide;

struct Num {
    mpfr_t v;
    explicit Num(mpfr_prec_t p) { mpfr_init2(v, p); }
    ~Num() { mpfr_clear(v); }
};
}  // namespace

Result parse(const std::string &text) {
    bool neg = false;
    std::string mag = text;
    if (!mag.empty() && (mag[0] == '+' || mag[0] == '-')) {
        neg = mag[0] == '-';
        mag.erase(0, 1);
    }
    // a and b bracket the magnitude at the format's 40 significant bits; c and m have one bit
    // more, which the midpoint needs. With the sign stripped, rounding down means toward zero.
    Num a(40), b(40), c(41), m(41);
    mpfr_strtofr(a.v, mag.c_str(), nullptr, 10, MPFR_RNDD);
    if (mpfr_zero_p(a.v)) {
        mpfr_strtofr(b.v, mag.c_str(), nullptr, 10, MPFR_RNDU);
        if (mpfr_zero_p(b.v))  // a zero; with a minus the negative zero
            return neg ? Result{QV_DATA_ZERO_FORM, uint64_t{1} << 47} : Result{QV_DATA_OK, 0};
    }
    mpfr_strtofr(b.v, mag.c_str(), nullptr, 10, MPFR_RNDU);
    mpfr_ptr r = a.v;
    if (!mpfr_equal_p(a.v, b.v)) {
        if (mpfr_zero_p(a.v)) return {QV_DATA_UNDERFLOW, 0};  // far below the range
        mpfr_add(m.v, a.v, b.v, MPFR_RNDN);                   // exact in 41 bits
        mpfr_div_2ui(m.v, m.v, 1, MPFR_RNDN);
        // m is itself a 41-bit number, so rounding the text down to 41 bits cannot carry it below
        // m: c >= m exactly when the text is at or above the midpoint. A tie takes b, the larger
        // magnitude.
        mpfr_strtofr(c.v, mag.c_str(), nullptr, 10, MPFR_RNDD);
        if (mpfr_cmp(c.v, m.v) >= 0) r = b.v;
    }
    const long e = mpfr_get_exp(r);  // r = 0.1... x 2^e
    // Tested after rounding: a text just under 2^-128 that rounds up to it has e = -127, so
    // exponent byte 1, and passes.
    const long ebyte = e + 128;
    if (ebyte < 1) return {QV_DATA_UNDERFLOW, 0};
    if (ebyte > 255) return {QV_DATA_RANGE, 0};
    Num t(40);
    // For 10, e is 4 and sig is 10 x 2^36; without the implied leading bit 2^39 that leaves 2^37,
    // stored as 0x200000000000 beside exponent byte 0x84.
    mpfr_mul_2si(t.v, r, 40 - e, MPFR_RNDN);
    const uint64_t sig = mpfr_get_uj(t.v, MPFR_RNDN);
    const uint64_t frac = sig - (uint64_t{1} << 39);
    return {QV_DATA_OK, static_cast<uint64_t>(ebyte) | frac << 8 | (neg ? uint64_t{1} << 47 : 0)};
}

void value_of(uint64_t w, mpfr_t x) {
    const long e = static_cast<long>(w & 0xFF);
    const uint64_t m = (uint64_t{1} << 39) | (w >> 8 & ((uint64_t{1} << 39) - 1));
    // For word 0x81, m is 2^39 and the scale 2^(129 - 168), which gives 1.
    mpfr_set_uj_2exp(x, m, e - 168, MPFR_RNDN);
    if (w >> 47 & 1) mpfr_neg(x, x, MPFR_RNDN);
}

namespace {
std::string exact(mpfr_t x) {
    std::vector<char> buf(400);
    mpfr_snprintf(buf.data(), buf.size(), "%.180Re", x);
    return buf.data();
}
}  // namespace

std::string exact_text(uint64_t word) {
    Num x(40);
    value_of(word, x.v);
    return exact(x.v);
}

std::string exact_double_text(double v) {
    Num x(53);
    mpfr_set_d(x.v, v, MPFR_RNDN);
    return exact(x.v);
}

std::string midpoint_above(uint64_t word) {
    Num x(42), u(42);
    value_of(word & ~(uint64_t{1} << 47), x.v);
    const long e = static_cast<long>(word & 0xFF);
    // A 40-bit value plus half its last unit needs 41 bits, so the sum is exact in 42. For the
    // largest word it is 2^127 - 2^86.
    mpfr_set_ui_2exp(u.v, 1, e - 168 - 1, MPFR_RNDN);  // half a unit of the last place
    mpfr_add(x.v, x.v, u.v, MPFR_RNDN);
    return exact(x.v);
}

}  // namespace qv::test::mpfr_ref
