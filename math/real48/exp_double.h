// exp_double.h - the double stage of the exponential's correct rounding:
// e^a for 0 <= a < 128 ln 2, the only arguments the exponential's step
// gives it.
//
// Method: a = (64 i + j) ln2/64 + r with k = 64 i + j the nearest integer
// to a 64/ln2 and |r| <= ln2/128 (within rounding). k ln2/64 is split into
// a part exact in 40 bits and a correction, so that a - k C1 is exact
// (Sterbenz: both are multiples of 2^-47 near each other, and k C1 is exact
// for k < 2^13). e^a = 2^i 2^(j/64) e^r with 2^(j/64) from a table of 64
// nearest doubles and e^r - 1 the Taylor polynomial of degree 5, whose
// truncation is below r^6/720 < 2^-54.5. The scaling by 2^i is an addition
// to the exponent field (e^a < 2^128 stays far inside the doubles).
//
// Bound: the table's rounding (half a unit of the last place), the
// polynomial's and the final sum's add up to about 1 unit; real48-refcheck
// measures the worst error against MPFR (see exp.cpp), far inside the
// double stage's margin of 16 units (choices.h). tests/real48 checks the table against MPFR.
#ifndef QV_REAL48_EXP_DOUBLE_H
#define QV_REAL48_EXP_DOUBLE_H

#include <bit>
#include <cstdint>

namespace qv::real48::detail {

// 2^(j/64), j = 0..63, each the nearest double.
inline constexpr double kExp2Table[64] = {
    0x1.0000000000000p+0,
    0x1.02c9a3e778061p+0,
    0x1.059b0d3158574p+0,
    0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0,
    0x1.0e3ec32d3d1a2p+0,
    0x1.11301d0125b51p+0,
    0x1.1429aaea92de0p+0,
    0x1.172b83c7d517bp+0,
    0x1.1a35beb6fcb75p+0,
    0x1.1d4873168b9aap+0,
    0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0,
    0x1.26b4565e27cddp+0,
    0x1.29e9df51fdee1p+0,
    0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0,
    0x1.33c08b26416ffp+0,
    0x1.371a7373aa9cbp+0,
    0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0,
    0x1.4160a21f72e2ap+0,
    0x1.44e086061892dp+0,
    0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0,
    0x1.4f9b2769d2ca7p+0,
    0x1.5342b569d4f82p+0,
    0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0,
    0x1.5e76f15ad2148p+0,
    0x1.6247eb03a5585p+0,
    0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0,
    0x1.6dfb23c651a2fp+0,
    0x1.71f75e8ec5f74p+0,
    0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0,
    0x1.7e2f336cf4e62p+0,
    0x1.82589994cce13p+0,
    0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0,
    0x1.8f1ae99157736p+0,
    0x1.93737b0cdc5e5p+0,
    0x1.97d829fde4e50p+0,
    0x1.9c49182a3f090p+0,
    0x1.a0c667b5de565p+0,
    0x1.a5503b23e255dp+0,
    0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0,
    0x1.b33a2b84f15fbp+0,
    0x1.b7f76f2fb5e47p+0,
    0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0,
    0x1.c67f12e57d14bp+0,
    0x1.cb720dcef9069p+0,
    0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0,
    0x1.da9e603db3285p+0,
    0x1.dfc97337b9b5fp+0,
    0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0,
    0x1.efa1bee615a27p+0,
    0x1.f50765b6e4540p+0,
    0x1.fa7c1819e90d8p+0,
};

// ln2/64 in a part of 39 significant bits and the rest, and 64/ln2.
inline constexpr double kLn2By64Hi = 0x1.62e42fefa4000p-7;
inline constexpr double kLn2By64Lo = -0x1.8432a1b0e2634p-49;
inline constexpr double k64ByLn2 = 0x1.71547652b82fep+6;

// e^a for 0 <= a < 128 ln 2.
__attribute__((always_inline)) inline double exp_double(double a) {
    // The nearest integer k to a 64/ln2 as the low bits of a sum with
    // 1.5 2^52 (rounding to nearest at units).
    constexpr double kShift = 0x1.8p52;
    double kd = a * k64ByLn2 + kShift;
    uint64_t k = std::bit_cast<uint64_t>(kd) & 0xFFFF;  // k < 2^13
    kd -= kShift;
    double r = (a - kd * kLn2By64Hi) - kd * kLn2By64Lo;
    double r2 = r * r;
    double p = r + r2 * ((0.5 + r * (1.0 / 6)) + r2 * ((1.0 / 24) + r * (1.0 / 120)));
    double t = std::bit_cast<double>(std::bit_cast<uint64_t>(kExp2Table[k & 63]) + ((k >> 6) << 52));
    return t + t * p;
}

}  // namespace qv::real48::detail

#endif
