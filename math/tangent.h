// tangent.h - the tangent's steps on images, inline, for TAN and COT (whose
// second step is TAN's whole computation).
//
// Method: sin(x) / cos(x). The cosine (the sine of pi/2 - x, formed as the
// subtract primitive forms it) and the sine are computed in one body
// (sin_core.h), so that their two chains of steps run side by side; in the
// tangent's principal range, 2^-21 <= abs(x) <= pi/2, by its shorter way
// with the same bits. A cosine that is exactly 0 leaves the tangent
// undefined.
//
// The division: both values are exact in doubles, and the double quotient,
// within half a unit of its last place of the exact one, rounds to the
// 48-bit quotient the divide primitive gives unless it lies on a midpoint
// of two 48-bit reals (near_midpoint, correct_round.h); there the divide
// core decides, on the images of both. A sine of any zero form divides as
// +0.0, to six zero bytes. The quotient is always in range (the cosine is
// at least about 2^-40 in magnitude, the sine at most 1 and at least the
// smallest real); a divide that failed all the same would be raised by
// the divide entry, in the body of the function that called it.
#ifndef QV_MATH_TANGENT_H
#define QV_MATH_TANGENT_H

#include <bit>
#include <cstdint>

#include "math/real48/bits.h"
#include "math/real48/div_core.h"
#include "math/real48/sin_core.h"

namespace qv::calc {

struct Tangent {
    bool undefined;  // the cosine is exactly 0: no result
    uint64_t image;  // the tangent's image
    double value;    // the same, exactly, as a double
};

__attribute__((always_inline)) inline Tangent tangent(uint64_t v) {
    namespace d = qv::real48::detail;
    double s, c;
    if (d::sine::is_principal(v)) {
        const d::sine::Pair p = d::sine::principal(v);
        s = p.sin;
        c = p.cos;
    } else {
        c = d::cosine_value(v);
        s = d::sine_value(v);
    }
    if (c == 0)
        return Tangent{true, 0, 0};
    const double q = s / c;
    uint64_t r = d::pack_double(std::bit_cast<uint64_t>(q));
    if (d::near_midpoint(std::bit_cast<uint64_t>(q), 0) || d::failed(r)) [[unlikely]] {
        const uint64_t si = d::pack_double(std::bit_cast<uint64_t>(s));
        const uint64_t ci = d::pack_double(std::bit_cast<uint64_t>(c));
        r = d::div_core(si, ci);
        if (d::failed(r))
            r = qv::real48::bits::div(si, ci);
        return Tangent{false, r, d::bits_to_double(r)};
    }
    return Tangent{false, r, d::sine::round40(q)};
}

}  // namespace qv::calc

#endif
