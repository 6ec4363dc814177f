// mpfr_reference.cpp - the MPFR reference (see mpfr_reference.h).
//
// The value y = f(x) is rounded toward zero to 200 bits, then to 41 bits;
// both truncations compose to one. Adding 1 to the 41-bit integer and
// dropping its last bit rounds to 40 bits, halves away from zero; a carry
// to 2^40 raises the exponent.
#include "tests/real48/mpfr_reference.h"

#include <cstdint>

namespace refmodel {

Reference reference(MpfrFunction f, double x, qv::real48::Real candidate) {
    mpfr_t v, y, t;
    mpfr_inits2(200, v, y, t, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(v, x, MPFR_RNDN);  // exact
    f(y, v, MPFR_RNDZ);
    Reference r{0, qv::real48::kZero, 0};
    if (mpfr_inf_p(y)) {
        r.exp = 1 << 20;  // far beyond the range
    } else if (!mpfr_zero_p(y)) {
        long k = mpfr_get_exp(y);  // abs(y) = m 2^k, 0.5 <= m < 1
        mpfr_abs(t, y, MPFR_RNDN);
        mpfr_prec_round(t, 41, MPFR_RNDZ);
        mpfr_mul_2si(t, t, 41 - k, MPFR_RNDN);
        uint64_t q = (static_cast<uint64_t>(mpfr_get_ui(t, MPFR_RNDN)) + 1) >> 1;
        if (q == uint64_t{1} << 40) {
            q >>= 1;
            ++k;
        }
        r.exp = static_cast<int>(k + 128);
        if (r.exp >= 1 && r.exp <= 255) {
            uint64_t frac = q - (uint64_t{1} << 39);
            r.value.b[0] = static_cast<uint8_t>(r.exp);
            for (int i = 1; i <= 5; ++i, frac >>= 8)
                r.value.b[i] = static_cast<uint8_t>(frac);
            if (mpfr_sgn(y) < 0)
                r.value.b[5] |= 0x80;
        }
        // abs(candidate - y) / 2^(k - 40)
        mpfr_set_prec(t, 200);
        mpfr_set_d(t, qv::real48::to_double(candidate), MPFR_RNDN);
        mpfr_sub(t, t, y, MPFR_RNDN);
        mpfr_abs(t, t, MPFR_RNDN);
        mpfr_mul_2si(t, t, 40 - k, MPFR_RNDN);
        r.error = mpfr_get_d(t, MPFR_RNDN);
    }
    mpfr_clears(v, y, t, static_cast<mpfr_ptr>(nullptr));
    return r;
}

double ulps_of(MpfrFunction f, double x, long double candidate, int digits) {
    mpfr_t v, y, t;
    mpfr_inits2(200, v, y, t, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(v, x, MPFR_RNDN);
    f(y, v, MPFR_RNDN);
    double e = 0;
    if (!mpfr_zero_p(y)) {
        long k = mpfr_get_exp(y);
        mpfr_set_ld(t, candidate, MPFR_RNDN);
        mpfr_sub(t, t, y, MPFR_RNDN);
        mpfr_abs(t, t, MPFR_RNDN);
        mpfr_mul_2si(t, t, digits - k, MPFR_RNDN);
        e = mpfr_get_d(t, MPFR_RNDN);
    }
    mpfr_clears(v, y, t, static_cast<mpfr_ptr>(nullptr));
    return e;
}

}  // namespace refmodel
