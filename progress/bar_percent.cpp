// bar_percent.cpp - the percentage of the position within the range.
//
// Computed on 48-bit reals in a fixed order: 100 is divided by the range
// and the quotient multiplied by the offset, each step rounded to the
// 48-bit format, then rounded to an integer with halves away from zero.
// So 15 of 24 gives 62 and 21 of 280 gives 7, not 63 and 8.
//
// The differences are taken in 64 bits, so a range or offset beyond the
// 32-bit limits still has a percentage. An empty range has the percentage
// 0 instead of a division by zero, and a product beyond the 32-bit range
// (a position left far outside a range changed later) is saturated before
// the rounding, which would otherwise stop the program with a runtime
// error; the result is saturated to 16 bits.
#include <cstdint>
#include <limits>

#include "bar.h"
#include "math/real48/real48.h"

namespace qv::bar {
namespace {

namespace r48 = qv::real48;

// A difference of two 32-bit values as a 48-bit real, exactly. Values in
// the 32-bit range convert directly; the others (at most 2^32 in size) are
// put together from their high and low 16 bits.
r48::Real ToReal(int64_t v) {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        return r48::from_int(static_cast<int32_t>(v));
    }
    const auto high = static_cast<int32_t>(v >> 16);  // floor, so the low part is 0..65535
    const auto low = static_cast<int32_t>(v & 0xFFFF);
    return r48::add(r48::mul(r48::from_int(high), r48::from_int(65536)), r48::from_int(low));
}

}  // namespace

int16_t PercentOf(int64_t offset, int64_t range) {
    const r48::Real off = ToReal(offset);
    if (range == 0) {
        return 0;
    }
    const r48::Real rng = ToReal(range);
    const r48::Real quotient = r48::div(r48::kHundred, rng);
    const r48::Real product = r48::mul(quotient, off);

    int32_t rounded;
    if (r48::cmp(product, r48::from_int(std::numeric_limits<int32_t>::max())) > 0) {
        rounded = std::numeric_limits<int32_t>::max();
    } else if (r48::cmp(product, r48::from_int(std::numeric_limits<int32_t>::min())) < 0) {
        rounded = std::numeric_limits<int32_t>::min();
    } else {
        rounded = r48::round(product);
    }
    if (rounded > std::numeric_limits<int16_t>::max()) {
        return std::numeric_limits<int16_t>::max();
    }
    if (rounded < std::numeric_limits<int16_t>::min()) {
        return std::numeric_limits<int16_t>::min();
    }
    return static_cast<int16_t>(rounded);
}

}  // namespace qv::bar

int16_t BarPercent(HWND hwnd) {
    const int64_t pos = static_cast<int32_t>(GetWindowLong(hwnd, QVBW_POS));
    const int64_t min = static_cast<int32_t>(GetWindowLong(hwnd, QVBW_MIN));
    const int64_t max = static_cast<int32_t>(GetWindowLong(hwnd, QVBW_MAX));
    return qv::bar::PercentOf(pos - min, max - min);
}
