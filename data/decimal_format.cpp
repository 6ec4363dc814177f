// decimal_format.cpp - 48-bit reals as decimal text.
//
// Every value is M x 2^t with M = 2^39 + f and t = e - 129 - 39, so its exact
// decimal digits are those of M x 2^t (t >= 0) or of M x 5^-t with the
// point t places from the right (t < 0): at most 131 digits. The fixed
// modes round these digits, halves away from zero.
//
// The shortest text: the values that read back as x are the interval
// [x - u_below / 2, x + u / 2), u the unit of the last place (u_below is
// u / 2 when f = 0, where the binade below is finer); the lower end reads
// back as x because halves go away from zero. Both ends are written
// exactly as digits over a common power of ten, 4M - 2 (or 4M - 1), 4M and
// 4M + 2 in units of 2^(t-2). For p = 1, 2, ... the two p-digit decimals
// around x (its digits cut after p places, and one unit more) are tried,
// the nearer one first; the first that lies in the interval is the text.
// The layout (plain or with an exponent) follows the decimal exponent.
// qv_real48_format takes the shortest text from real48_shortest.cpp's fast
// path, which gives the same text; this exact search is its fallback.
#include "data/decimal.h"

#include <cstring>

#include "data/bignum.h"
#include "data/real48_bits.h"

namespace qv::data {
namespace {

// Value = d[0..len) x 10^exp, no leading zero (len 0 for zero).
struct Digits {
    char d[180];
    int len;
    int64_t exp;
};

// The digits of n x 2^t2.
Digits exact_digits(uint64_t n, int t2) {
    Bignum b(n);
    Digits out{};
    if (t2 >= 0) {
        b.shift_left(t2);
        out.exp = 0;
    } else {
        b.mul_pow5(-t2);
        out.exp = t2;
    }
    // Groups of 19 digits from the bottom up, then reversed.
    char rev[200];
    int k = 0;
    while (!b.is_zero()) {
        uint64_t group = b.div_small(10000000000000000000u);
        const bool last = b.is_zero();
        for (int i = 0; i < 19 && (!last || group != 0); ++i) {
            rev[k++] = static_cast<char>('0' + group % 10);
            group /= 10;
        }
    }
    out.len = k;
    for (int i = 0; i < k; ++i) out.d[i] = rev[k - 1 - i];
    return out;
}

// Compares digits p[0..plen) followed by `zeros` zeros with the integer q.
int compare_digits(const char *p, int plen, int zeros, const Digits &q) {
    const int len = plen + zeros;
    if (len != q.len) return len < q.len ? -1 : 1;
    const int c = std::memcmp(p, q.d, static_cast<std::size_t>(plen));
    if (c != 0) return c < 0 ? -1 : 1;
    for (int i = plen; i < q.len; ++i)
        if (q.d[i] != '0') return -1;
    return 0;
}

// Adds one unit at the last of p[0..len); returns the new length (len + 1
// when the carry ran out at the top, as 99 -> 100).
int increment(char *p, int len) {
    for (int i = len - 1; i >= 0; --i) {
        if (p[i] != '9') {
            ++p[i];
            return len;
        }
        p[i] = '0';
    }
    std::memmove(p + 1, p, static_cast<std::size_t>(len));
    p[0] = '1';
    return len + 1;
}

// Significant digits and the decimal exponent of the first one.
struct Rounded {
    char d[180];
    int len;
    int64_t sci;
};

Rounded shortest(uint64_t m, bool power_of_two, int t) {
    const Digits lo = exact_digits(4 * m - (power_of_two ? 1 : 2), t - 2);
    const Digits x = exact_digits(4 * m, t - 2);
    const Digits hi = exact_digits(4 * m + 2, t - 2);
    Rounded r{};
    for (int p = 1; p <= x.len; ++p) {
        const int zeros = x.len - p;
        char down[180], up[180];
        std::memcpy(down, x.d, static_cast<std::size_t>(p));
        std::memcpy(up, x.d, static_cast<std::size_t>(p));
        const int up_len = increment(up, p);
        const bool round_up = p < x.len && x.d[p] >= '5';
        const char *order[2] = {round_up ? up : down, round_up ? down : up};
        const int lens[2] = {round_up ? up_len : p, round_up ? p : up_len};
        for (int c = 0; c < 2; ++c) {
            if (compare_digits(order[c], lens[c], zeros, lo) >= 0 &&
                compare_digits(order[c], lens[c], zeros, hi) < 0) {
                int len = lens[c];
                std::memcpy(r.d, order[c], static_cast<std::size_t>(len));
                r.sci = len - 1 + zeros + x.exp;
                while (len > 1 && r.d[len - 1] == '0') --len;
                r.len = len;
                return r;
            }
        }
    }
    // Never reached: the exact digits of x lie in the interval.
    std::memcpy(r.d, x.d, static_cast<std::size_t>(x.len));
    r.len = x.len;
    r.sci = x.len - 1 + x.exp;
    return r;
}

Rounded significant(const Digits &x, int p) {
    Rounded r{};
    r.sci = x.len - 1 + x.exp;
    if (x.len <= p) {
        std::memcpy(r.d, x.d, static_cast<std::size_t>(x.len));
        std::memset(r.d + x.len, '0', static_cast<std::size_t>(p - x.len));
    } else {
        std::memcpy(r.d, x.d, static_cast<std::size_t>(p));
        if (x.d[p] >= '5' && increment(r.d, p) > p) ++r.sci;  // 999.. -> 100..
    }
    r.len = p;
    return r;
}

// Text builder over a fixed local buffer.
struct Text {
    char c[400];
    int n = 0;
    void put(char ch) { c[n++] = ch; }
    void put(const char *s, int len) {
        std::memcpy(c + n, s, static_cast<std::size_t>(len));
        n += len;
    }
    void zeros(int64_t k) {
        for (int64_t i = 0; i < k; ++i) c[n++] = '0';
    }
};

void layout(Text &t, const Rounded &r) {
    if (r.sci >= -4 && r.sci < 12) {
        if (r.sci >= 0) {
            const int int_len = static_cast<int>(r.sci) + 1;
            if (r.len <= int_len) {
                t.put(r.d, r.len);
                t.zeros(int_len - r.len);
            } else {
                t.put(r.d, int_len);
                t.put('.');
                t.put(r.d + int_len, r.len - int_len);
            }
        } else {
            t.put("0.", 2);
            t.zeros(-r.sci - 1);
            t.put(r.d, r.len);
        }
        return;
    }
    t.put(r.d[0]);
    if (r.len > 1) {
        t.put('.');
        t.put(r.d + 1, r.len - 1);
    }
    t.put('e');
    t.put(r.sci < 0 ? '-' : '+');
    const int64_t a = r.sci < 0 ? -r.sci : r.sci;
    if (a >= 100) t.put(static_cast<char>('0' + a / 100));
    t.put(static_cast<char>('0' + a / 10 % 10));
    t.put(static_cast<char>('0' + a % 10));
}

// x rounded to n decimals: the digits of the integer x 10^n.
int fixed_decimals(const Digits &x, int n, char *out) {
    const int64_t shift = x.exp + n;  // zeros to append (>= 0) or digits to drop
    if (shift >= 0) {
        std::memcpy(out, x.d, static_cast<std::size_t>(x.len));
        std::memset(out + x.len, '0', static_cast<std::size_t>(shift));
        return x.len + static_cast<int>(shift);
    }
    const int64_t drop = -shift;
    if (drop > x.len) return 0;
    const int keep = x.len - static_cast<int>(drop);
    std::memcpy(out, x.d, static_cast<std::size_t>(keep));
    if (x.d[keep] >= '5') return increment(out, keep);
    int start = 0;
    while (start < keep && out[start] == '0') ++start;
    std::memmove(out, out + start, static_cast<std::size_t>(keep - start));
    return keep - start;
}

// Copies n (at most kShortestRoom) characters with two fixed-length moves
// that overlap, writing no byte of `to` beyond them.
void copy_short(char *to, const char *from, std::size_t n) {
    if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

}  // namespace

std::size_t shortest_exact(uint64_t word, char *out) {
    const int e = Format::exponent(word);
    if (e == 0) return 0;
    const uint64_t f = Format::fraction(word);
    const uint64_t m = (uint64_t{1} << Format::kFractionBits) | f;
    Text t;
    if (Format::negative(word)) t.put('-');
    layout(t, shortest(m, f == 0, e - Format::kBias - Format::kFractionBits));
    std::memcpy(out, t.c, static_cast<std::size_t>(t.n));
    return static_cast<std::size_t>(t.n);
}

qv_data_status format(qv_real48 x, qv_real48_format_mode mode, int digits, char *buffer,
                      std::size_t size, std::size_t *length) {
    if (buffer == nullptr && size != 0) return QV_DATA_ARGUMENT;
    switch (mode) {
    case QV_REAL48_SHORTEST: break;
    case QV_REAL48_SIGNIFICANT:
        if (digits < 1 || digits > QV_REAL48_MAX_DIGITS) return QV_DATA_ARGUMENT;
        break;
    case QV_REAL48_DECIMALS:
        if (digits < 0 || digits > QV_REAL48_MAX_DIGITS) return QV_DATA_ARGUMENT;
        break;
    default: return QV_DATA_ARGUMENT;
    }
    const uint64_t w = word_of(x);
    const int e = Format::exponent(w);
    Text t;
    qv_data_status status = QV_DATA_OK;
    if (mode == QV_REAL48_SHORTEST && e != 0) {
        char text[kShortestRoom];
        std::size_t n = shortest_fast(w, text);
        if (n == 0) n = shortest_exact(w, text);
        if (length != nullptr) *length = n;
        if (n + 1 > size) return QV_DATA_SPACE;
        copy_short(buffer, text, n);
        buffer[n] = '\0';
        return QV_DATA_OK;
    }
    if (e == 0) {
        t.put('0');
        const int tail = mode == QV_REAL48_SIGNIFICANT ? digits - 1
                         : mode == QV_REAL48_DECIMALS  ? digits
                                                       : 0;
        if (tail > 0) {
            t.put('.');
            t.zeros(tail);
        }
        if (w != 0) status = QV_DATA_ZERO_FORM;
    } else {
        const uint64_t f = Format::fraction(w);
        const uint64_t m = (uint64_t{1} << Format::kFractionBits) | f;
        const int te = e - Format::kBias - Format::kFractionBits;
        if (Format::negative(w)) t.put('-');
        if (mode == QV_REAL48_DECIMALS) {
            char d[400];
            const int len = fixed_decimals(exact_digits(m, te), digits, d);
            if (len == 0) t.n = 0;  // rounds to zero: no sign
            const int int_len = len > digits ? len - digits : 0;
            if (int_len == 0) t.put('0');
            else t.put(d, int_len);
            if (digits > 0) {
                t.put('.');
                t.zeros(digits - (len - int_len));
                t.put(d + int_len, len - int_len);
            }
        } else {
            layout(t, significant(exact_digits(m, te), digits));
        }
    }
    if (length != nullptr) *length = static_cast<std::size_t>(t.n);
    if (static_cast<std::size_t>(t.n) + 1 > size) return QV_DATA_SPACE;
    std::memcpy(buffer, t.c, static_cast<std::size_t>(t.n));
    buffer[t.n] = '\0';
    return status;
}

}  // namespace qv::data
