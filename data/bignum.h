// bignum.h - a small unsigned integer of fixed capacity for the exact
// decimal conversions of 48-bit reals: products with small factors,
// powers of 5 and 10, shifts, comparison, subtraction, and division by a
// 64-bit number.
//
// Limbs are 64-bit, least significant first; `n` counts the limbs in use
// (no zero limb on top). The capacity (1280 bits) covers every value that
// the conversions form: at most 201 decimal digits scaled by 2^43.
#ifndef QV_DATA_BIGNUM_H
#define QV_DATA_BIGNUM_H

#include <cstdint>

namespace qv::data {

struct Bignum {
    static constexpr int kLimbs = 20;
    uint64_t w[kLimbs];
    int n;

    explicit Bignum(uint64_t v = 0) : w{}, n(v != 0 ? 1 : 0) { w[0] = v; }

    bool is_zero() const { return n == 0; }

    int bit_length() const {
        return n == 0 ? 0 : 64 * (n - 1) + (64 - __builtin_clzll(w[n - 1]));
    }

    // *this = *this * f + add.
    void mul_add(uint64_t f, uint64_t add) {
        unsigned __int128 carry = add;
        for (int i = 0; i < n; ++i) {
            carry += static_cast<unsigned __int128>(w[i]) * f;
            w[i] = static_cast<uint64_t>(carry);
            carry >>= 64;
        }
        if (carry != 0 && n < kLimbs) w[n++] = static_cast<uint64_t>(carry);
        trim();
    }

    void mul_pow5(int k) {
        constexpr uint64_t kPow5_27 = 7450580596923828125u;  // 5^27
        for (; k >= 27; k -= 27) mul_add(kPow5_27, 0);
        uint64_t f = 1;
        for (; k > 0; --k) f *= 5;
        if (f != 1) mul_add(f, 0);
    }

    void mul_pow10(int k) {
        mul_pow5(k);
        shift_left(k);
    }

    void shift_left(int bits) {
        if (n == 0 || bits == 0) return;
        const int limbs = bits / 64, b = bits % 64;
        int top = n + limbs;
        uint64_t over = b != 0 ? w[n - 1] >> (64 - b) : 0;
        for (int i = n - 1; i >= 0; --i) {
            uint64_t v = w[i] << b;
            if (b != 0 && i > 0) v |= w[i - 1] >> (64 - b);
            w[i + limbs] = v;
        }
        for (int i = 0; i < limbs; ++i) w[i] = 0;
        n = top;
        if (over != 0 && n < kLimbs) w[n++] = over;
    }

    // Divides in place by d (non-zero), returning the remainder.
    uint64_t div_small(uint64_t d) {
        unsigned __int128 rem = 0;
        for (int i = n - 1; i >= 0; --i) {
            rem = (rem << 64) | w[i];
            w[i] = static_cast<uint64_t>(rem / d);
            rem %= d;
        }
        trim();
        return static_cast<uint64_t>(rem);
    }

    void trim() {
        while (n > 0 && w[n - 1] == 0) --n;
    }
};

inline int compare(const Bignum &a, const Bignum &b) {
    if (a.n != b.n) return a.n < b.n ? -1 : 1;
    for (int i = a.n - 1; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

// a -= b, for a >= b.
inline void subtract(Bignum &a, const Bignum &b) {
    uint64_t borrow = 0;
    for (int i = 0; i < a.n; ++i) {
        const uint64_t bi = i < b.n ? b.w[i] : 0;
        const uint64_t d = a.w[i] - bi - borrow;
        borrow = (a.w[i] < bi || (a.w[i] == bi && borrow)) ? 1 : 0;
        a.w[i] = d;
    }
    a.trim();
}

}  // namespace qv::data

#endif
