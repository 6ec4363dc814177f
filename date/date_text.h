// date_text.h - date text in the order and with the separator of the
// settings: as a short string, into a caller's buffer, or from a Julian
// day number.
//
// The usual dates (day and month 0..99, year 1000..9999: every date of the
// supported range) are exactly 10 characters, two digits, separator, two
// digits, separator, four digits in the settings' order. They are put
// together in two words from a table of the 100 digit pairs and stored
// whole, which gives the same characters as the field rules; every other
// date, and every cut below 10 characters, takes the characters one by
// one (date_text.cpp). The usual path is inline here, so that each export
// compiles to one function with no call inside it.
#ifndef QV_DATE_DATE_TEXT_H
#define QV_DATE_DATE_TEXT_H

#include <bit>
#include <cstdint>
#include <cstring>

#include "date/calendar.h"
#include "date/settings.h"
#include "qv/qvtypes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::date {

namespace detail {

// "00" to "99", two characters a pair.
struct digit_pair_table {
    char c[200];
    constexpr digit_pair_table() : c{} {
        for (int i = 0; i < 100; ++i) {
            c[2 * i] = static_cast<char>('0' + i / 10);
            c[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
inline constexpr digit_pair_table digit_pairs{};

// The two characters of 0..99 as a word, the first in its low byte.
inline uint64_t pair_of(uint32_t v) {
    uint16_t w;
    std::memcpy(&w, digit_pairs.c + 2 * v, 2);
    if constexpr (std::endian::native == std::endian::big)
        w = static_cast<uint16_t>(w >> 8 | w << 8);
    return w;
}

// The 10 characters of a usual date: characters 0..7 in `head` and 8..9
// in `tail`, each first character in the low byte. False for any other
// date.
[[gnu::always_inline]] inline bool usual_date(const date_settings &s, int16_t day, int16_t month, int16_t year,
                                              uint64_t &head, uint64_t &tail) {
    if (!(static_cast<uint16_t>(day) < 100 && static_cast<uint16_t>(month) < 100 &&
          static_cast<uint16_t>(year - 1000) < 9000))
        return false;
    const uint32_t y = static_cast<uint32_t>(year);  // 1000..9999
    const uint32_t century = y * 5243 >> 19;         // y / 100: 10..99
    const uint64_t dd = pair_of(static_cast<uint32_t>(day)), mm = pair_of(static_cast<uint32_t>(month));
    const uint64_t yh = pair_of(century), yl = pair_of(y - 100 * century);
    const uint64_t sep = static_cast<uint8_t>(s.DATE_SEPARATOR);
    switch (field_order(s)) {
    case field_order_t::day_month_year:
        head = dd | sep << 16 | mm << 24 | sep << 40 | yh << 48;
        tail = yl;
        break;
    case field_order_t::year_month_day:
        head = yh | yl << 16 | sep << 32 | mm << 40 | sep << 56;
        tail = dd;
        break;
    case field_order_t::month_day_year:
        head = mm | sep << 16 | dd << 24 | sep << 40 | yh << 48;
        tail = yl;
        break;
    }
    return true;
}

// Stores a word's bytes, its low byte first, at p.
template <typename T>
inline void store_le(char *p, T v) {
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof v == 8)
            v = __builtin_bswap64(v);
        else if constexpr (sizeof v == 4)
            v = __builtin_bswap32(v);
        else
            v = __builtin_bswap16(v);
    }
    std::memcpy(p, &v, sizeof v);
}

// The character by character forms, out of line, so that the usual dates
// need no saved registers.
void date_text_by_fields(const date_settings &s, qv_short_string *r, int16_t day, int16_t month, int16_t year);
char *date_str_by_fields(const date_settings &s, char *buffer, int16_t day, int16_t month, int16_t year,
                         int16_t maxlen);

[[gnu::always_inline]] inline char *date_str(const date_settings &s, char *buffer, int16_t day, int16_t month,
                                             int16_t year, int16_t maxlen) {
    // The joined text is at most 17 characters, so the cut to 20 characters
    // never shortens it; the cut to the maximum length keeps its first
    // characters, which go straight into the caller's buffer.
    uint64_t head, tail;
    if (maxlen >= 10 && usual_date(s, day, month, year, head, tail)) {
        // Characters 0..7, then 7..9 again with the zero byte: 11 bytes.
        store_le(buffer, head);
        store_le(buffer + 7, static_cast<uint32_t>(head >> 56 | tail << 8));
        return buffer;
    }
    return date_str_by_fields(s, buffer, day, month, year, maxlen);
}

// Zeroes the whole record in 16 wide stores (a string instruction costs
// more than the rest of the call).
inline void clear_record(qv_short_string *r) {
#if defined(__SSE2__)
    auto *p = reinterpret_cast<__m128i *>(r);
    const __m128i zero = _mm_setzero_si128();
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        _mm_storeu_si128(p + i, zero);
#else
    *r = qv_short_string{};
#endif
}

}  // namespace detail

// The joined text of three fields and two separators is at most 17
// characters; none of these validates the date it is given.
inline qv_short_string MAKEDATESTRING(const date_settings &s, int16_t day, int16_t month, int16_t year) {
    qv_short_string r;  // every byte past the text is zero
    detail::clear_record(&r);
    uint64_t head, tail;
    if (detail::usual_date(s, day, month, year, head, tail)) {
        r.len = 10;
        detail::store_le(r.text, head);
        detail::store_le(r.text + 8, static_cast<uint16_t>(tail));
    } else {
        detail::date_text_by_fields(s, &r, day, month, year);
    }
    return r;
}

// Writes the text cut to maxlen and a zero byte; a negative maxlen writes
// only the zero byte. Never more than min(maxlen + 1, 18) bytes.
inline char *MAKEDATESTR(const date_settings &s, char *buffer, int16_t day, int16_t month, int16_t year,
                         int16_t maxlen) {
    return detail::date_str(s, buffer, day, month, year, maxlen);
}

// As MAKEDATESTR for the date of jd, or of day 0, month 0, year 0 when jd
// is outside FIRSTJD..LASTJD.
inline char *JD_DATESTR(const date_settings &s, char *buffer, int32_t jd, int16_t maxlen) {
    int16_t day = 0;
    int16_t month = 0;
    int16_t year = 0;
    if (CHECK_JD(jd))
        JD_DATE(jd, &day, &month, &year);
    return detail::date_str(s, buffer, day, month, year, maxlen);
}

}  // namespace qv::date

#endif
