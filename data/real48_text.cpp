// real48_text.cpp - shortest decimals of 48-bit reals, and their parsing.
//
// Parsing is libqvdata's qv_real48_parse: the nearest 48-bit real to the
// exact decimal value, halves away from zero. A Normal value is v = M 2^q
// with a 40-bit M; every decimal in [v - ulp/2, v + ulp/2) (the lower
// half-gap is ulp/4 when M is a power of two) reads back as v, so the
// shortest text is the number in that interval with the fewest significant
// digits. The fast path scales the interval's ends by 2^e / 10^k exactly,
// with 10^k just below the interval's width, so that the integers between
// the scaled ends (one to about twenty of them) are the candidates; the one
// with the most trailing zeros is the shortest (found from the highest
// decimal place at which the ends differ), and among equals the one nearest
// v. For k <= 0 the scaling is x 5^-k 2^(e-k): a 42-bit integer times a
// power of five held in 128 bits, a 192-bit product shifted, so the integer
// part and the fraction's half and rest bits are exact; for k > 0 (values
// above about 10^12) it is a 128-bit integer divided by 5^k. A value
// exactly halfway between two candidates takes the one away from zero.
// Only the smallest real (no lower neighbour) and values beyond the tables
// are left to libqvdata's qv_real48_format.
#include "data/real48_text.h"

#include <cstring>

#include <qv/qvdata.h>

#include "data/decimal.h"
#include "data/digit_pairs.h"

namespace qv::data {
namespace {

__extension__ typedef unsigned __int128 u128;

constexpr int kMaxPow5 = 55;  // 5^55 < 2^128
constexpr int kMaxK = 27;     // 5^27 < 2^63

struct Pow5Table {
    u128 p[kMaxPow5 + 1];
    constexpr Pow5Table() : p() {
        p[0] = 1;
        for (int i = 1; i <= kMaxPow5; ++i) p[i] = p[i - 1] * 5;
    }
};
constexpr Pow5Table kPow5;

constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

constexpr const char *kPairs = kDigitPairs;

// x 2^e / 10^k as its integer part i and fraction f: `half` is f >= 1/2,
// `rest` is f other than 0 and 1/2.
struct Scaled {
    uint64_t i;
    bool half, rest;
};

// The integer part must stay below 2^64 (the callers' values stay below
// 2^52); false when k is beyond the tables.
inline bool scale(uint64_t x, int e, int k, Scaled *out) {
    if (k <= 0) {
        if (-k > kMaxPow5) return false;
        u128 p5 = kPow5.p[-k];
        u128 low = static_cast<u128>(x) * static_cast<uint64_t>(p5);
        u128 upper = static_cast<u128>(x) * static_cast<uint64_t>(p5 >> 64) + (low >> 64);
        auto w0 = static_cast<uint64_t>(low);  // the product is upper 2^64 + w0
        int s = e - k;
        if (s >= 0) {
            *out = {w0 << s, false, false};
            return true;
        }
        int sh = -s;
        if (sh >= 64) {
            int t = sh - 64;
            if (t == 0) {
                *out = {static_cast<uint64_t>(upper), (w0 >> 63) != 0, (w0 << 1) != 0};
            } else {
                u128 f = upper & ((static_cast<u128>(1) << t) - 1);
                *out = {static_cast<uint64_t>(upper >> t), ((f >> (t - 1)) & 1) != 0,
                        (f & ((static_cast<u128>(1) << (t - 1)) - 1)) != 0 || w0 != 0};
            }
        } else {
            *out = {static_cast<uint64_t>(upper << (64 - sh)) | (w0 >> sh), ((w0 >> (sh - 1)) & 1) != 0,
                    (w0 & ((uint64_t{1} << (sh - 1)) - 1)) != 0};
        }
        return true;
    }
    if (k > kMaxK || e < k) return false;
    auto d = static_cast<uint64_t>(kPow5.p[k]);
    u128 n = static_cast<u128>(x) << (e - k);
    auto q = static_cast<uint64_t>(n / d);
    auto r = static_cast<uint64_t>(n - static_cast<u128>(q) * d);
    bool half = 2 * r >= d;
    *out = {q, half, half ? 2 * r != d : r != 0};
    return true;
}

// One step of the search for the highest differing place: drops `places`
// digits from both when they still differ above them.
template <uint64_t kDiv, int kPlaces>
inline void step(uint64_t *below, uint64_t *top, int *j) {
    uint64_t b = *below / kDiv, t = *top / kDiv;
    bool differ = b != t;
    *below = differ ? b : *below;
    *top = differ ? t : *top;
    *j += differ ? kPlaces : 0;
}

// Decimal digits of d ending at `end`, two at a time, the low eight in
// 32-bit steps; returns where they start.
char *put_digits_before(uint64_t d, char *end) {
    char *p = end;
    if (d >= 100000000) {
        uint64_t hi = d / 100000000;
        auto lo = static_cast<uint32_t>(d - hi * 100000000);
        uint32_t a = lo / 10000, b = lo % 10000;
        std::memcpy(p - 8, kPairs + 2 * (a / 100), 2);
        std::memcpy(p - 6, kPairs + 2 * (a % 100), 2);
        std::memcpy(p - 4, kPairs + 2 * (b / 100), 2);
        std::memcpy(p - 2, kPairs + 2 * (b % 100), 2);
        p -= 8;
        d = hi;
    }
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
    return p;
}

// Renders the sign, the digits of q (at most 16) and k, the power of ten
// of its last digit. Copies are of fixed length (16 digits, 12 zeros), so
// out needs kRealTextMax bytes whatever the text's length.
std::size_t render(bool neg, uint64_t q, int k, char *out) {
    char buf[48];
    char *d = put_digits_before(q, buf + 24);  // buf[24..48) is read past the digits
    int n = static_cast<int>(buf + 24 - d);
    char *p = out;
    *p = '-';
    p += neg;
    int x = n - 1 + k;  // power of ten of the first digit
    if (x >= -4 && x < 12) {
        if (k >= 0) {
            std::memcpy(p, d, 16);
            p += n;
            std::memcpy(p, "000000000000", 12);
            p += k;
        } else if (x >= 0) {
            std::memcpy(p, d, 16);
            p += x + 1;
            *p++ = '.';
            std::memcpy(p, d + x + 1, 16);
            p += n - x - 1;
        } else {
            std::memcpy(p, "0.000", 5);
            p += 1 - x;
            std::memcpy(p, d, 16);
            p += n;
        }
    } else {
        *p++ = d[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, d + 1, 16);
            p += n - 1;
        }
        *p++ = 'e';
        *p++ = x < 0 ? '-' : '+';
        int ax = x < 0 ? -x : x;  // below 100 for every 48-bit real
        std::memcpy(p, kPairs + 2 * ax, 2);
        p += 2;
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
    // The interval [a 2^e, c 2^e), its width at least 3 2^e.
    int e = exp - 129 - 39 - 2;
    uint64_t a = f == 0 ? 4 * m - 1 : 4 * m - 2;
    uint64_t c = 4 * m + 2;
    int k = ((e + 1) * 78913) >> 18;  // about floor((e + 1) log10 2)
    uint64_t lo = 0, hi = 0;
    for (int tries = 0;; ++tries) {
        Scaled sl, sh;
        if (tries == 3 || !scale(a, e, k, &sl) || !scale(c, e, k, &sh)) return false;
        lo = sl.i + (sl.half | sl.rest);   // the lower end is in the interval
        hi = sh.i - !(sh.half | sh.rest);  // the upper end is not
        if (lo <= hi) break;
        --k;
    }
    // The highest decimal place at which (lo - 1) and hi differ: multiples
    // of 10^j lie in [lo, hi] there, none of 10^(j+1).
    // Found in steps of 8, 4, 2 and 1 places (the scaled ends have at most
    // 16 digits), each a division by a constant.
    uint64_t below = lo - 1, top = hi;
    int j = 0;
    step<100000000, 8>(&below, &top, &j);
    step<10000, 4>(&below, &top, &j);
    step<100, 2>(&below, &top, &j);
    step<10, 1>(&below, &top, &j);
    uint64_t q = below + 1;
    if (top > q) {  // several: the one nearest v
        Scaled t;
        if (j >= static_cast<int>(sizeof kPow10 / sizeof kPow10[0]) || !scale(4 * m, e, k, &t)) return false;
        uint64_t tq = t.i;
        for (int i = 0; i < j; ++i) tq /= 10;
        // Twice the remainder against 10^j; halfway goes up, away from zero.
        uint64_t r2 = 2 * (t.i - tq * kPow10[j]) + t.half;
        uint64_t nearest = tq + (r2 >= kPow10[j]);
        q = nearest < q ? q : nearest > top ? top
                                            : nearest;
    }
    if (q >= 10000000000000000) return false;  // more than 16 digits: never for a 40-bit M
    *len = render((b[5] & 0x80) != 0, q, k + j, out);
    return true;
}

std::size_t format_real_slow(const uint8_t *b, char *out) {
    qv_real48 r;
    std::memcpy(r.b, b, 6);
    char text[QV_REAL48_SHORTEST_SIZE];
    std::size_t n = 0;
    if (QV_DATA_FAILED(format(r, QV_REAL48_SHORTEST, 0, text, sizeof text, &n))) n = 0;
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
    qv_data_status st = parse(s.data(), s.size(), &r);
    if (st == QV_DATA_RANGE) return ParseStatus::OutOfRange;
    if (QV_DATA_FAILED(st)) return ParseStatus::NotANumber;
    std::memcpy(b, r.b, 6);
    std::size_t e = s.find_first_of("eE");
    if (b[0] == 0 && !s.empty() && s[0] == '-' && s.substr(0, e).find_first_of("123456789") == std::string_view::npos)
        b[5] = 0x80;  // "-0", "-0.000": the negative zero
    return ParseStatus::Ok;
}

}  // namespace qv::data
