// real_text.cpp - shortest decimals of 48-bit reals, and their parsing.
//
// Parsing is libqvdata's qv_real48_parse: the nearest 48-bit real to the
// exact decimal value, halves away from zero. A Normal value is v = M 2^q
// with a 40-bit M; every decimal in [v - ulp/2, v + ulp/2) (the lower
// half-gap is ulp/4 when M is a power of two) reads back as v, so the
// shortest text is the number in that interval with the fewest significant
// digits. The fast path scales the interval's ends by 2^e / 10^k in 80-bit
// arithmetic, with 10^k just below the interval's width, so that the
// integers between the scaled ends (one to about twenty of them) are the
// candidates; the one with the most trailing zeros is the shortest (found
// from the highest decimal place at which the ends differ), and among
// equals the one nearest v. Scaled ends are good to 2^-18; when one lies
// within 2^-14 of an integer, or v within 2^-14 of halfway between two
// candidates, the fast path leaves the value to libqvdata's
// qv_real48_format (exact, several times slower, rare in data).
#include "tools/records/real_text.h"

#include <cmath>
#include <cstring>

#include <qv/qvdata.h>

namespace qv::records {
namespace {

constexpr long double kGuard = 1.0L / 16384;     // 2^-14, the scaling's error is below 2^-18
constexpr long double kTieGuard = 1.0L / 16384;

// 10^-n for n = -63..63: exact for -27 <= n <= 0, else within 3 ulps.
struct Pow10Table {
    long double inv[127];
    Pow10Table() {
        long double p[28];
        p[0] = 1;
        for (int i = 1; i < 28; ++i) p[i] = p[i - 1] * 10;
        for (int n = 0; n <= 63; ++n) {
            long double ten_n = n < 28 ? p[n] : n < 55 ? p[27] * p[n - 27] : p[27] * p[27] * p[n - 54];
            inv[63 - n] = ten_n;
            inv[63 + n] = 1.0L / ten_n;
        }
    }
    long double operator()(int n) const { return inv[n + 63]; }
};
const Pow10Table kInvPow10;

// 2^e as an 80-bit value, built from its fields (exact, no library call).
long double pow2l(int e) {
    static_assert(sizeof(long double) >= 10, "80-bit long double");
    long double r = 0;
    uint64_t mant = uint64_t{1} << 63;
    auto expo = static_cast<uint16_t>(e + 16383);
    std::memcpy(&r, &mant, 8);
    std::memcpy(reinterpret_cast<char *>(&r) + 8, &expo, 2);
    return r;
}

// Decimal digits of d, two at a time.
std::size_t put_digits(uint64_t d, char *out) {
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char tmp[24];
    char *p = tmp + sizeof tmp;
    while (d >= 100) {
        uint64_t q = d / 100;
        p -= 2;
        std::memcpy(p, kPairs + 2 * (d - q * 100), 2);
        d = q;
    }
    if (d >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * d, 2);
    } else {
        *--p = static_cast<char>('0' + d);
    }
    auto n = static_cast<std::size_t>(tmp + sizeof tmp - p);
    std::memcpy(out, p, n);
    return n;
}

// Renders sign, digits d[0..n) and the power of ten of the last digit.
std::size_t render(bool neg, const char *d, int n, int k, char *out) {
    char *p = out;
    if (neg) *p++ = '-';
    int x = n - 1 + k;  // power of ten of the first digit
    if (x >= -4 && x < 12) {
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
        if (tries == 3 || k < -63 || k > 27) return false;
        scale = pow2l(e) * kInvPow10(k);
        long double sl = static_cast<long double>(a) * scale;
        long double sh = static_cast<long double>(c) * scale;
        // Both below 2^63: truncation is the floor.
        auto il = static_cast<uint64_t>(sl), ih = static_cast<uint64_t>(sh);
        long double fl = sl - static_cast<long double>(il), fh = sh - static_cast<long double>(ih);
        if (fl < kGuard || fl > 1 - kGuard || fh < kGuard || fh > 1 - kGuard) return false;
        lo = il + 1;  // first integer above the lower end
        hi = ih;      // last integer below the upper end
        if (lo <= hi) break;
        --k;
    }
    // The highest decimal place at which (lo - 1) and hi differ: multiples
    // of 10^j lie in [lo, hi] there, none of 10^(j+1).
    uint64_t below = lo - 1, top = hi;
    int j = 0;
    while (below / 10 != top / 10) {
        below /= 10;
        top /= 10;
        ++j;
    }
    uint64_t q = below + 1;
    if (top > q) {  // several: the one nearest v
        long double target = static_cast<long double>(4 * m) * scale * kInvPow10(j);
        auto it = static_cast<uint64_t>(target);
        long double frac = target - static_cast<long double>(it);
        if (std::fabs(frac - 0.5L) < kTieGuard) return false;  // about halfway
        uint64_t nearest = it + (frac > 0.5L);
        q = nearest < q ? q : nearest > top ? top : nearest;
    }
    char digits[24];
    int n = static_cast<int>(put_digits(q, digits));
    *len = render((b[5] & 0x80) != 0, digits, n, k + j, out);
    return true;
}

std::size_t format_real_slow(const uint8_t *b, char *out) {
    qv_real48 r;
    std::memcpy(r.b, b, 6);
    char text[QV_REAL48_SHORTEST_SIZE];
    std::size_t n = 0;
    if (QV_DATA_FAILED(qv_real48_format(r, QV_REAL48_SHORTEST, 0, text, sizeof text, &n))) n = 0;
    std::memcpy(out, text, n);
    return n;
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
    qv_real48 r;
    qv_data_status st = qv_real48_parse(s.data(), s.size(), &r);
    if (st == QV_DATA_RANGE) return ParseStatus::OutOfRange;
    if (QV_DATA_FAILED(st)) return ParseStatus::NotANumber;
    std::memcpy(b, r.b, 6);
    std::size_t e = s.find_first_of("eE");
    if (b[0] == 0 && !s.empty() && s[0] == '-' && s.substr(0, e).find_first_of("123456789") == std::string_view::npos)
        b[5] = 0x80;  // "-0", "-0.000": the negative zero
    return ParseStatus::Ok;
}

}  // namespace qv::records
