// real_text.cpp - shortest decimals of 48-bit reals, and their parsing.
//
// A Normal value is v = M 2^q with a 40-bit M. Every decimal in
// [v - ulp/2, v + ulp/2) (the lower half-gap is ulp/4 when M is a power of
// two) rounds back to v, so the shortest text is the number in that
// interval with the fewest significant digits. The fast path scales the
// interval's ends by 2^e / 10^k in 80-bit arithmetic, with 10^k just below
// the interval's width, so that the integers between the scaled ends (one
// to about twenty of them) are the candidates; the one with the most
// trailing zeros is the shortest, and among equals the one nearest v.
// Scaled ends are good to 2^-18; when one lies within 2^-8 of an integer
// the fast path gives up and the slow path searches the digit count with
// real conversions (about ten times slower, rare in data).
#include "tools/records/real_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "math/real48/real48.h"

namespace qv::records {
namespace {

// Ends closer than this to an integer are left to the slow path: the
// reading side goes through a double, which is good to 2^-9 here.
constexpr long double kGuard = 1.0L / 256;      // 2^-8
constexpr long double kTieGuard = 1.0L / 16384;  // 2^-14: the scaling's own error

struct Pow10Table {
    long double p[28];  // 10^0 .. 10^27, all exact in 80 bits
    Pow10Table() {
        p[0] = 1;
        for (int i = 1; i < 28; ++i) p[i] = p[i - 1] * 10;
    }
};
const Pow10Table kPow10;

// 10^n for any n the formatter needs (|n| <= 60), within 2 ulps.
long double pow10l_any(int n) {
    if (n >= 0) return n < 28 ? kPow10.p[n] : kPow10.p[27] * kPow10.p[n - 27];
    return 1.0L / pow10l_any(-n);
}

// Halfway between the largest 48-bit real and the next power of two: from
// here on from_double rounds past the exponent range.
const double kRoundsOutOfRange = std::ldexp(2.0 - std::ldexp(1.0, -40), 126);

std::size_t put_digits(uint64_t d, char *out) {
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + d % 10);
        d /= 10;
    } while (d != 0);
    for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    return static_cast<std::size_t>(n);
}

// Renders sign, digits d[0..n) and the power of ten of the last digit.
std::size_t render(bool neg, const char *d, int n, int k, char *out) {
    char *p = out;
    if (neg) *p++ = '-';
    int x = n - 1 + k;  // power of ten of the first digit
    if (x >= -4 && (x < n || x < 12)) {
        if (k >= 0) {
            std::memcpy(p, d, static_cast<std::size_t>(n));
            p += n;
            for (int i = 0; i < k; ++i) *p++ = '0';
        } else if (x >= 0) {
            std::memcpy(p, d, static_cast<std::size_t>(x + 1));
            p += x + 1;
            *p++ = '.';
            std::memcpy(p, d + x + 1, static_cast<std::size_t>(n - x - 1));
            p += n - x - 1;
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int i = 0; i < -x - 1; ++i) *p++ = '0';
            std::memcpy(p, d, static_cast<std::size_t>(n));
            p += n;
        }
    } else {
        *p++ = d[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, d + 1, static_cast<std::size_t>(n - 1));
            p += n - 1;
        }
        *p++ = 'e';
        *p++ = x < 0 ? '-' : '+';
        int ax = x < 0 ? -x : x;
        if (ax < 10) *p++ = '0';
        p += put_digits(static_cast<uint64_t>(ax), p);
    }
    return static_cast<std::size_t>(p - out);
}

bool reads_back(const char *text, std::size_t len, const qv_real48 &r) {
    double v = 0;
    auto res = std::from_chars(text, text + len, v);
    if (res.ec != std::errc() || std::fabs(v) >= kRoundsOutOfRange) return false;
    qv_real48 back = real48::from_double(v);
    return std::memcmp(back.b, r.b, 6) == 0;
}

}  // namespace

RealForm classify_real(const uint8_t *b) {
    if (b[0] != 0) return RealForm::Normal;
    if ((b[1] | b[2] | b[3] | b[4] | (b[5] & 0x7F)) != 0) return RealForm::OddZero;
    return (b[5] & 0x80) ? RealForm::NegativeZero : RealForm::Zero;
}

bool format_real_fast(const uint8_t *b, char *out, std::size_t *len) {
    uint64_t f = uint64_t{b[1]} | uint64_t{b[2]} << 8 | uint64_t{b[3]} << 16 |
                 uint64_t{b[4]} << 24 | uint64_t{b[5] & 0x7Fu} << 32;
    int exp = b[0];
    if (exp == 0 || (exp == 1 && f == 0)) return false;
    uint64_t m = (uint64_t{1} << 39) | f;
    // The interval [a 2^e, c 2^e), its width at least 2^(e+1).
    int e = exp - 129 - 39 - 2;
    uint64_t a = f == 0 ? 4 * m - 1 : 4 * m - 2;
    uint64_t c = 4 * m + 2;
    int k = ((e + 1) * 78913) >> 18;  // about floor((e + 1) log10 2)
    uint64_t lo = 0, hi = 0;
    long double scale = 0;
    for (int tries = 0;; ++tries) {
        if (tries == 3) return false;
        scale = std::ldexp(1.0L / 1, e) / pow10l_any(k);
        long double sl = static_cast<long double>(a) * scale;
        long double sh = static_cast<long double>(c) * scale;
        long double fl = std::floor(sl), fh = std::floor(sh);
        if (sl - fl < kGuard || sl - fl > 1 - kGuard || sh - fh < kGuard || sh - fh > 1 - kGuard)
            return false;
        lo = static_cast<uint64_t>(fl) + 1;  // first integer above the lower end
        hi = static_cast<uint64_t>(fh);      // last integer below the upper end
        if (lo <= hi) break;
        --k;
    }
    // The candidate with the most trailing zeros.
    uint64_t p = 1;
    int j = 0;
    while (p <= hi / 10 && hi / (p * 10) * (p * 10) >= lo) {
        p *= 10;
        ++j;
    }
    uint64_t qlo = (lo + p - 1) / p, qhi = hi / p;
    long double target = static_cast<long double>(4 * m) * scale / static_cast<long double>(p);
    long double nearest = std::floor(target + 0.5L);
    if (std::fabs(target - std::floor(target) - 0.5L) < kTieGuard) return false;  // about halfway
    uint64_t q = nearest <= static_cast<long double>(qlo) ? qlo
                 : nearest >= static_cast<long double>(qhi) ? qhi
                                                            : static_cast<uint64_t>(nearest);
    char digits[24];
    int n = static_cast<int>(put_digits(q, digits));
    *len = render((b[5] & 0x80) != 0, digits, n, k + j, out);
    return true;
}

// The p-digit decimals on both sides of |v| are round_p(|v|) and its
// neighbour one unit away; a p-digit text that reads back is one of them
// whenever any is, so "some p-digit text reads back" only grows with p and
// a binary search over p finds the fewest.
bool best_of_digits(const qv_real48 &r, double v, int p, uint64_t *digits, int *exp10) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, p - 1);
    *res.ptr = '\0';
    uint64_t d = 0;
    const char *s = buf;
    for (; *s != 'e'; ++s)
        if (*s != '.') d = d * 10 + static_cast<uint64_t>(*s - '0');
    int k = std::atoi(s + 1) - (p - 1);  // power of ten of the last digit
    bool found = false;
    long double best_err = 0;
    for (uint64_t c : {d - 1, d, d + 1}) {
        if (c == 0) continue;
        int n = std::snprintf(buf, sizeof buf, "%llue%d", static_cast<unsigned long long>(c), k);
        if (!reads_back(buf, static_cast<std::size_t>(n), r)) continue;
        long double err = std::fabs(std::strtold(buf, nullptr) - static_cast<long double>(v));
        if (!found || err < best_err || (err == best_err && c % 2 == 0)) {  // ties: even
            found = true;
            best_err = err;
            *digits = c;
            *exp10 = k;
        }
    }
    return found;
}

std::size_t format_real_slow(const uint8_t *b, char *out) {
    qv_real48 r;
    std::memcpy(r.b, b, 6);
    bool neg = (b[5] & 0x80) != 0;
    r.b[5] &= 0x7F;
    double v = real48::to_double(r);
    uint64_t digits = 0;
    int k = 0;
    int lo = 1, hi = 17;
    while (lo <= hi) {
        int p = (lo + hi) / 2;
        uint64_t d;
        int e;
        if (best_of_digits(r, v, p, &d, &e)) {
            digits = d;
            k = e;
            hi = p - 1;
        } else {
            lo = p + 1;
        }
    }
    while (digits % 10 == 0) digits /= 10, ++k;
    char text[24];
    int n = static_cast<int>(put_digits(digits, text));
    return render(neg, text, n, k, out);
}

std::size_t format_real(const uint8_t *b, char *out) {
    switch (classify_real(b)) {
    case RealForm::Zero:
    case RealForm::OddZero:
        out[0] = '0';
        return 1;
    case RealForm::NegativeZero:
        out[0] = '-';
        out[1] = '0';
        return 2;
    case RealForm::Normal:
        break;
    }
    std::size_t len;
    if (format_real_fast(b, out, &len)) return len;
    return format_real_slow(b, out);
}

ParseStatus parse_real(std::string_view s, uint8_t *b) {
    // Strict form: [sign] digits [. digits] [e [sign] digits], a digit
    // before or after the point.
    std::size_t i = 0, n = s.size();
    if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
    std::size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return ParseStatus::NotANumber;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
        std::size_t e = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++e;
        if (e == 0) return ParseStatus::NotANumber;
    }
    if (i != n) return ParseStatus::NotANumber;
    std::string_view body = s[0] == '+' ? s.substr(1) : s;
    double v = 0;
    auto res = std::from_chars(body.data(), body.data() + body.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small gives zero; too large is out of range.
        std::size_t epos = body.find_first_of("eE");
        if (epos != std::string_view::npos && body[epos + 1] == '-') v = 0;
        else return ParseStatus::OutOfRange;
    } else if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
        return ParseStatus::NotANumber;
    }
    if (std::fabs(v) >= kRoundsOutOfRange) return ParseStatus::OutOfRange;
    qv_real48 r = real48::from_double(v);
    std::memcpy(b, r.b, 6);
    if (r.b[0] == 0 && s[0] == '-' && body.find_first_of("123456789") >= body.find_first_of("eE"))
        b[5] = 0x80;  // "-0", "-0.000": the negative zero
    return ParseStatus::Ok;
}

}  // namespace qv::records
