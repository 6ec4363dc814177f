// date_text.h - date text in the order and with the separator of the
// settings: as a short string, into a caller's buffer, or from a Julian
// day number.
//
// The usual dates (day and month 0..99, year 1000..9999: every date of the
// supported range) are exactly 10 characters, two digits, separator, two
// digits, separator, four digits in the settings' order. Each two digits
// come from the table of the 100 digit pairs and are stored in their place
// with the separators, which gives the same characters as the field
// rules; every other
// date, and every cut below 10 characters, takes the characters one by
// one (date_text.cpp). The usual path is inline here, so that each export
// compiles to one function with no call inside it.
#ifndef QV_DATE_DATE_TEXT_H
#define QV_DATE_DATE_TEXT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/digit_pairs.h"
#include "date/calendar.h"
#include "date/settings.h"
#include "date/text_plan.h"
#include "qv/qvtypes.h"

namespace qv::date {

namespace detail {

// A usual date: day and month 0..99, year 1000..9999.
__attribute__((always_inline)) inline bool is_usual(int16_t day, int16_t month, int16_t year) {
    return static_cast<uint16_t>(day) < 100 && static_cast<uint16_t>(month) < 100 &&
           static_cast<uint32_t>(static_cast<uint16_t>(year)) - 1000 < 9000;
}

inline void put_pair(char *p, uint32_t v) {
    std::memcpy(p, kDigitPairs + 2 * std::size_t{v}, 2);
}

// The 10 characters of a usual date at p: the separators stored with the
// first 8 characters in one word, then each pair of digits loaded from the
// table and stored at the plan's place over it, whatever the order.
__attribute__((always_inline)) inline void put_usual(const TextPlan &plan, char *p, int16_t day, int16_t month,
                                                     int16_t year) {
    const uint32_t y = static_cast<uint16_t>(year);
    const uint32_t century = y * 5243 >> 19;  // y / 100: 10..99
    std::memcpy(p, &plan.separators, 8);
    put_pair(p + plan.day_at, static_cast<uint16_t>(day));
    put_pair(p + plan.month_at, static_cast<uint16_t>(month));
    put_pair(p + plan.century_at, century);
    put_pair(p + plan.year_low_at, y - 100 * century);
}

// The character by character forms, out of line, so that the usual dates
// need no saved registers.
__attribute__((cold)) void date_text_by_fields(const date_settings &s, qv_short_string *r, int16_t day, int16_t month,
                                               int16_t year);
char *date_str_by_fields(const date_settings &s, char *buffer, int16_t day, int16_t month, int16_t year,
                         int16_t maxlen);

__attribute__((always_inline)) inline char *date_str(const TextPlan &plan, char *buffer, int16_t day, int16_t month,
                                                     int16_t year, int16_t maxlen) {
    // The joined text is at most 17 characters, so the cut to 20 characters
    // never shortens it; the cut to the maximum length keeps its first
    // characters, which go straight into the caller's buffer.
    if (__builtin_expect(maxlen >= 10 && is_usual(day, month, year), 1)) {
        put_usual(plan, buffer, day, month, year);
        buffer[10] = '\0';
        return buffer;
    }
    return date_str_by_fields(plan.settings, buffer, day, month, year, maxlen);
}

}  // namespace detail

// The joined text of three fields and two separators is at most 17
// characters; none of these validates the date it is given. Each takes
// the plan of the settings, or the settings themselves (and makes their
// plan).

// The short string is written into the caller's record as far as a short
// string is read: the length byte and that many characters (never more
// than 18 bytes); the bytes after them are left as they were.
inline qv_short_string MAKEDATESTRING(const TextPlan &plan, int16_t day, int16_t month, int16_t year) {
    qv_short_string r;
    if (__builtin_expect(!detail::is_usual(day, month, year), 0)) {
        detail::date_text_by_fields(plan.settings, &r, day, month, year);
        return r;
    }
    r.len = 10;
    detail::put_usual(plan, r.text, day, month, year);
    return r;
}

// Writes the text cut to maxlen and a zero byte; a negative maxlen writes
// only the zero byte. Never more than min(maxlen + 1, 18) bytes.
inline char *MAKEDATESTR(const TextPlan &plan, char *buffer, int16_t day, int16_t month, int16_t year,
                         int16_t maxlen) {
    return detail::date_str(plan, buffer, day, month, year, maxlen);
}

// As MAKEDATESTR for the date of jd, or of day 0, month 0, year 0 when jd
// is outside FIRSTJD..LASTJD.
inline char *JD_DATESTR(const TextPlan &plan, char *buffer, int32_t jd, int16_t maxlen) {
    int16_t day = 0;
    int16_t month = 0;
    int16_t year = 0;
    if (CHECK_JD(jd))
        JD_DATE(jd, &day, &month, &year);
    return detail::date_str(plan, buffer, day, month, year, maxlen);
}

inline qv_short_string MAKEDATESTRING(const date_settings &s, int16_t day, int16_t month, int16_t year) {
    return MAKEDATESTRING(text_plan(s), day, month, year);
}

inline char *MAKEDATESTR(const date_settings &s, char *buffer, int16_t day, int16_t month, int16_t year,
                         int16_t maxlen) {
    return MAKEDATESTR(text_plan(s), buffer, day, month, year, maxlen);
}

inline char *JD_DATESTR(const date_settings &s, char *buffer, int32_t jd, int16_t maxlen) {
    return JD_DATESTR(text_plan(s), buffer, jd, maxlen);
}

}  // namespace qv::date

#endif
