// calendar.h - the Gregorian calendar core: leap years, month lengths, the
// supported range and its checks, and the conversions between calendar
// dates and Julian day numbers (ACM Algorithm 199 with a March-based year).
//
// Pure functions of their arguments; nothing here validates its input
// unless that is its job (CHECK_DATE, CHECK_JD). Every 8- and 16-bit width
// of the library's interface is kept: the unsigned year of the leap rule,
// the low 8 bits of the month, the 8-bit century, the 16-bit quotient.
#ifndef QV_DATE_CALENDAR_H
#define QV_DATE_CALENDAR_H

#include <cstdint>

namespace qv::date {

inline constexpr int32_t FIRSTJD = 2298874;  // 1 January 1582
inline constexpr int32_t LASTJD = 2597641;   // 31 December 2399
inline constexpr int16_t FIRSTJ = 1582;
inline constexpr int16_t LASTJ = 2399;

// Offset between the day count of the algorithm and Julian day numbers.
inline constexpr int32_t JD_EPOCH = 1721119;

bool SCHALTJAHR(int16_t year);
uint8_t ANZ_TAGE(int16_t month, int16_t year);
bool CHECK_DATE(int16_t day, int16_t month, int16_t year);
bool CHECK_JD(int32_t jd);

// Defined for a shifted year 0..25599, months 0..255 and days 0..65535;
// elsewhere it returns some value without undefined behaviour.
int32_t DATE_JD(int16_t day, int16_t month, int16_t year);

// Defined for 1721120..13689325; elsewhere it writes some values without
// undefined behaviour. The out arguments are written day, month, year.
void JD_DATE(int32_t jd, int16_t *day, int16_t *month, int16_t *year);

}  // namespace qv::date

#endif
