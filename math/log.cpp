// log.cpp - LOG: the logarithm to base 10.
//
// Method: ln(x) / ln(10). The logarithm of the constant 10 is the same
// bits on every call, so it is the constant kLnTen (the logarithm
// primitive's own result for 10); the logarithm of x is divided by it.
// Special cases: x <= 0 by the compare primitive (a negative zero compares
// below +0, any real with exponent byte 0 and a clear sign equals 0) sets
// the error flag and returns six zero bytes without computing.
// Accuracy: two correctly rounded logarithms and one rounded division;
// LOG(1) = 0, LOG(10) = 1 and LOG(100) = 2 exactly, other results within a
// few units in the last place. Nothing past the test can fail.
#include <qv/qvcalc.h>

#include "math/flag.h"
#include "math/real48/add_core.h"
#include "math/real48/bits.h"
#include "math/real48/div_core.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace b = qv::real48::bits;
namespace d = qv::real48::detail;

qv_real48 LOG(qv_real48 x) {
    constexpr uint64_t kLnTen = d::image(qv::real48::kLnTen);
    const uint64_t v = d::to_bits(x);
    if (b::cmp(v, 0) <= 0) {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    uint64_t l = d::ln_step(v);
    if (d::failed(l)) [[unlikely]]
        l = b::ln(v);
    uint64_t r = d::div_core<d::Known{}, kLnTen>(l, kLnTen);
    if (d::failed(r)) [[unlikely]]
        r = b::div(l, kLnTen);
    return d::from_bits(r);
}
