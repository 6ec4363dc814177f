// typed_lanes.h - MAKEJDS over many short strings at once, for the texts
// of the usual shapes; see typed_lanes.cpp.
#ifndef QV_DATA_TYPED_LANES_H
#define QV_DATA_TYPED_LANES_H

#include <cstddef>
#include <cstdint>

#include <qv/qvtypes.h>

namespace qv::data {

// For the short strings i0..i0+n-1 at buffer + offset + i * stride (each
// record of 1 + width bytes within size bytes): jd[i] = MAKEJDS of the
// text under the order `order`, for every text of 1..min(width, 10)
// characters whose first three runs of digits have at most 4 digits each
// (core[i - i0] = 0); every other text has core[i - i0] = 1 and some value
// in jd[i]. Returns 0 when every text was converted and none gave 0. n is
// at most 256. Needs AVX2 (the caller checks).
unsigned makejds_lanes(const unsigned char *buffer, std::size_t size, std::size_t offset,
                       std::size_t stride, std::size_t width, std::size_t i0, std::size_t n,
                       uint8_t order, int32_t *jd, uint8_t *core);

// MAKEJDS's results from the three numbers of each text, already placed
// as day, month and year (of 16-bit range; the year before the two-digit
// window): jd[k] = DATE_JD of the widened date when CHECK_DATE accepts
// it, else 0. Returns nonzero when some jd[k] is 0. In date_array.cpp
// (AVX2 build).
unsigned makejds_dates_avx2(const int32_t *day, const int32_t *month, const int32_t *year, std::size_t n,
                            int32_t *jd);

// The DATE_JD / CHECK_DATE lanes of date_array.cpp (AVX2 build).
unsigned to_jd_avx2_lanes(const int16_t *day, const int16_t *month, const int16_t *year,
                          std::size_t n, int32_t *jd, qv_bool *valid);

}  // namespace qv::data

#endif
