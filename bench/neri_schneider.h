// neri_schneider.h - Neri and Schneider's calendar conversions, inline, for
// the benchmarks that need them inside their own loops; anchors_date.cpp
// exports the same two behind a call.
//
// The Neri-Schneider conversions follow "Euclidean affine functions and
// their application to calendar algorithms" (Software: Practice and
// Experience, 2023): a computational calendar whose years begin on 1 March,
// shifted by whole 400-year cycles so that every quantity is unsigned, with
// divisions by constants turned into multiply-and-shift steps.
#ifndef QV_BENCH_NERI_SCHNEIDER_H
#define QV_BENCH_NERI_SCHNEIDER_H

#include <cstdint>

#include "bench/anchors.h"

namespace qv::bench::anchor {

// 82 cycles of 400 years move every year of interest above zero.
constexpr uint32_t kShiftCycles = 82;
constexpr uint32_t kYearShift = 400 * kShiftCycles;
// Day 0 of the computational calendar is 1 March of year -kYearShift; this
// is 1 January 1970's number in it.
constexpr uint32_t kDayShift = 719468 + 146097 * kShiftCycles;

inline int32_t ns_to_days_inline(int32_t year, uint32_t month, uint32_t day) {
    const uint32_t jan_feb = month <= 2;
    const uint32_t y = static_cast<uint32_t>(year) + kYearShift - jan_feb;
    const uint32_t m = jan_feb ? month + 12 : month;
    const uint32_t d = day - 1;
    const uint32_t century = y / 100;
    const uint32_t year_days = 1461 * y / 4 - century + century / 4;
    const uint32_t month_days = (979 * m - 2919) / 32;
    return static_cast<int32_t>(year_days + month_days + d - kDayShift);
}

inline Civil ns_from_days_inline(int32_t days) {
    const uint32_t n = static_cast<uint32_t>(days) + kDayShift;
    // Century and day of the century.
    const uint32_t n1 = 4 * n + 3;
    const uint32_t century = n1 / 146097;
    const uint32_t n_century = n1 % 146097 / 4;
    // Year of the century and day of the year, by one multiplication.
    const uint32_t n2 = 4 * n_century + 3;
    const uint64_t p2 = uint64_t{2939745} * n2;
    const uint32_t year_of_century = static_cast<uint32_t>(p2 >> 32);
    const uint32_t n_year = static_cast<uint32_t>(p2) / 2939745 / 4;
    const uint32_t y = 100 * century + year_of_century;
    // Month and day, by one multiplication.
    const uint32_t n3 = 2141 * n_year + 197913;
    const uint32_t m = n3 >> 16;
    const uint32_t d = (n3 & 0xFFFF) / 2141;
    // Back from the March-based year.
    const uint32_t jan_feb = n_year >= 306;
    return Civil{static_cast<int32_t>(y - kYearShift + jan_feb), jan_feb ? m - 12 : m, d + 1};
}

}  // namespace qv::bench::anchor

#endif
