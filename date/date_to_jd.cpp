// date_to_jd.cpp - DATE_JD: calendar date to Julian day number.
//
// ACM Algorithm 199. The year is shifted to begin in March (March is m = 0,
// February m = 11), split into century c and year of century a, and the
// days of the whole centuries, whole years, whole months and the day are
// summed. Nothing is validated: an impossible day or month simply counts
// on from the start of the month or year.
//
// Ranges are given for the defined domain (shifted year 0..25599, month
// 0..255, day 0..65535). Outside it every step still stays within its type:
// the 16-bit steps wrap, the sum cannot exceed 32 bits (see below).
#include "date/calendar.h"

namespace qv::date {

int32_t DATE_JD(int16_t day, int16_t month, int16_t year)
{
    // Step 1: 16-bit shift of the year; only the low 8 bits of the month
    // decide whether it belongs to the year before.
    int16_t m;  // domain: 0..252 for months 3..255, 9..11 for months 0..2
    int16_t y;  // domain: 0..25599
    if (static_cast<uint8_t>(month) <= 2) {
        m = static_cast<int16_t>(static_cast<uint16_t>(month) + 9u);
        y = static_cast<int16_t>(static_cast<uint16_t>(year) - 1u);
    } else {
        m = static_cast<int16_t>(static_cast<uint16_t>(month) - 3u);
        y = year;
    }

    // Step 2: century and year of century of the unsigned year; the
    // century is kept in 8 bits (a year of 25600 or more wraps).
    const uint16_t uy = static_cast<uint16_t>(y);
    const uint8_t c = static_cast<uint8_t>(uy / 100);                   // 0..255
    const int32_t a = uy % 100;                                         // 0..99

    // Step 3, in 32 bits. Bounds for any input: centuries <= 9312183,
    // years <= 36159, months in -1002700..1002670, day <=
    // 65535: the sum stays far inside int32_t.
    const int32_t centuries = (146097 * static_cast<int32_t>(c)) / 4;   // 0..9312183
    const int32_t years = (1461 * a) / 4;                               // 0..36159
    const int32_t months = (153 * static_cast<int32_t>(m) + 2) / 5;     // domain: 0..7712
    const int32_t d = static_cast<uint16_t>(day);                       // 0..65535
    return centuries + years + months + d + JD_EPOCH;
}

}  // namespace qv::date
