// decimal_parse.cpp - decimal text to the nearest 48-bit real, from the
// digits themselves.
//
// The text is scanned once: the first kKeptDigits significant digits are
// kept, and of the rest only whether one is not zero. The decimal
// exponent is counted with saturation, so exponents and digit runs of any
// length are safe. Keeping 200 digits is exact for rounding: every point
// where the rounding changes (a value halfway between two neighbouring
// 48-bit reals) has at most 131 significant digits, so a cut-off rest
// that is not zero can be replaced by a single digit 1 after the kept
// ones without crossing such a point.
//
// The value D x 10^E is then A / B with A = D x 10^E or D, B = 1 or
// 10^-E; a shift makes the integer quotient q = floor(A 2^s / B) 42 or 43
// bits long. Its top bits are the working significand of the 48-bit
// real's round_pack (math/real48/round_pack.h): the 40 bits of the
// significand and the first bit below them, which alone decides the
// rounding, halves away from zero. round_pack carries into the next
// binade, and gives zero below the smallest real (underflow) and a failure
// above the largest (out of range).
#include "data/decimal.h"

#include "data/bignum.h"
#include "data/real48_bits.h"

namespace qv::data {
namespace {

constexpr int64_t kSaturate = int64_t{1} << 60;

int64_t saturating_add(int64_t a, int64_t b) {
    const int64_t s = a + b;  // both within +-2^61
    return s > kSaturate ? kSaturate : s < -kSaturate ? -kSaturate
                                                      : s;
}

// q = floor(a / b) for a quotient below 2^44; a is left as the remainder.
uint64_t small_quotient(Bignum &a, const Bignum &b) {
    uint64_t q = 0;
    Bignum shifted = b;
    shifted.shift_left(44);
    for (int bit = 44; bit >= 0; --bit) {
        if (compare(a, shifted) >= 0) {
            subtract(a, shifted);
            q |= uint64_t{1} << bit;
        }
        // shifted >>= 1, by shifting the divisor down one bit.
        uint64_t carry = 0;
        for (int i = shifted.n - 1; i >= 0; --i) {
            const uint64_t v = shifted.w[i];
            shifted.w[i] = v >> 1 | carry;
            carry = v << 63;
        }
        shifted.trim();
    }
    return q;
}

}  // namespace

qv_data_status round_decimal(bool negative, const char *digits, int n, int64_t exp10,
                             qv_real48 *out) {
    // Value = 0.d1d2... x 10^point.
    const int64_t point = exp10 + n;
    if (point > 39) return QV_DATA_RANGE;  // at least 1e39
    if (point < -38) {                     // below 1e-39, under half of 2^-128
        *out = real_of(0);
        return QV_DATA_UNDERFLOW;
    }
    Bignum a, b(1);
    for (int i = 0; i < n; ++i) a.mul_add(10, static_cast<uint64_t>(digits[i] - '0'));
    const int e = static_cast<int>(exp10);  // -240..39
    if (e >= 0) a.mul_pow10(e);
    else b.mul_pow10(-e);

    const int s = 42 - (a.bit_length() - b.bit_length());
    if (s >= 0) a.shift_left(s);
    else b.shift_left(-s);
    const uint64_t q = small_quotient(a, b);  // 2^41 <= q < 2^43
    const int bits = 64 - __builtin_clzll(q);
    const int64_t k = bits - 1 - s;  // 2^k <= value < 2^(k+1)
    // q's top bits as the working significand: the 40 significant bits, the
    // first bit below them at the top of the guard byte. Only that bit
    // decides the rounding (halves away from zero), so the bits dropped
    // below q never matter.
    const real48::detail::Working w{negative ? Format::kSignMask : 0,
                                    static_cast<int>(k) + Format::kBias,
                                    q << (real48::choices::kWorkingBits - bits)};
    const uint64_t r = real48::detail::round_pack(w);
    if (real48::detail::failed(r)) return QV_DATA_RANGE;
    *out = real_of(r);
    return r == real48::choices::kUnderflowImage ? QV_DATA_UNDERFLOW : QV_DATA_OK;
}

qv_data_status parse(const char *text, std::size_t length, qv_real48 *out) {
    if (out == nullptr || (text == nullptr && length != 0)) return QV_DATA_ARGUMENT;
    std::size_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    char kept[kKeptDigits + 1];
    int n = 0;
    bool rest_nonzero = false, any_digit = false;
    int64_t point = 0;  // digits before the decimal point, from the first significant one
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        any_digit = true;
        if (n == 0 && text[i] == '0') continue;
        if (n < kKeptDigits) kept[n++] = text[i];
        else rest_nonzero |= text[i] != '0';
        point = saturating_add(point, 1);
    }
    if (i < length && text[i] == '.') {
        for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
            any_digit = true;
            if (n == 0 && text[i] == '0') {
                point = saturating_add(point, -1);
                continue;
            }
            if (n < kKeptDigits) kept[n++] = text[i];
            else rest_nonzero |= text[i] != '0';
        }
    }
    if (!any_digit) return QV_DATA_SYNTAX;
    if (i < length && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < length && (text[i] == '+' || text[i] == '-')) exp_negative = text[i++] == '-';
        if (i == length || text[i] < '0' || text[i] > '9') return QV_DATA_SYNTAX;
        int64_t exp = 0;
        for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
            if (exp < kSaturate / 10) exp = exp * 10 + (text[i] - '0');
        if (exp > kSaturate) exp = kSaturate;
        point = saturating_add(point, exp_negative ? -exp : exp);
    }
    if (i != length) return QV_DATA_SYNTAX;
    if (n == 0) {  // a zero: "-0" (any zero with a minus) is the negative zero
        *out = real_of(negative ? Format::kSignMask : 0);
        return negative ? QV_DATA_ZERO_FORM : QV_DATA_OK;
    }
    if (rest_nonzero) kept[n++] = '1';
    // Out of every range far before the exponent could lose precision.
    if (point > 39) return QV_DATA_RANGE;
    if (point < -38) {
        *out = real_of(0);
        return QV_DATA_UNDERFLOW;
    }
    return round_decimal(negative, kept, n, point - n, out);
}

}  // namespace qv::data
