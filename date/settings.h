// settings.h - the date format settings: the order of the fields in date
// text and the character between them, derived from the user's short-date
// format (only its first letter and its separator count), and the one
// decision of which field stands where, used by parsing, date text and the
// database form alike.
#ifndef QV_DATE_SETTINGS_H
#define QV_DATE_SETTINGS_H

#include <cstdint>

#include "date/choices.h"

namespace qv::date {

struct date_settings {
    // 0 = month, day, year; 1 = day, month, year; 2 = year, month, day.
    // Any other value is treated as 0.
    uint8_t DATE_ORDER;
    // Written between the fields; may be the zero character.
    char DATE_SEPARATOR;
};

// The three orders of the fields in date text; the month is always in the
// middle.
enum class field_order_t : uint8_t { month_day_year,
                                     day_month_year,
                                     year_month_day };

// The order of the settings: 1 and 2 are day first and year first, every
// other value of DATE_ORDER month first.
constexpr field_order_t field_order(const date_settings &s) {
    return s.DATE_ORDER == 1   ? field_order_t::day_month_year
           : s.DATE_ORDER == 2 ? field_order_t::year_month_day
                               : field_order_t::month_day_year;
}

// Where day, month and year stand among the three fields of a text in an
// order (0 first, 2 last): the same assignment as field_order's layouts.
struct FieldPlaces {
    uint8_t day, month, year;
};
constexpr FieldPlaces field_places(field_order_t order) {
    switch (order) {
    case field_order_t::day_month_year: return {0, 1, 2};
    case field_order_t::year_month_day: return {2, 1, 0};
    case field_order_t::month_day_year: break;
    }
    return {1, 0, 2};
}

// Derives the settings from a zero-terminated short-date format: the first
// character, upper-cased, picks the order (M, D or Y; anything else, an
// empty format included, means day first). From the second character on,
// the letters d, m and y of either case are stepped over, and the first
// other character, as it stands, is the separator; reaching the
// terminating zero makes the separator the zero character.
constexpr date_settings settings_from_format(const char *format) {
    auto upper = [](char ch) {
        return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    };
    date_settings s{};
    switch (upper(format[0])) {
    case 'M': s.DATE_ORDER = 0; break;
    case 'Y': s.DATE_ORDER = 2; break;
    default: s.DATE_ORDER = 1; break;  // 'D' and everything else
    }
    // An empty format has no second character to start from.
    if (format[0] == '\0') {
        s.DATE_SEPARATOR = '\0';
        return s;
    }
    const char *p = format + 1;
    for (;;) {
        const char ch = upper(*p);
        if (ch != 'D' && ch != 'M' && ch != 'Y')
            break;
        ++p;
    }
    s.DATE_SEPARATOR = *p;  // the zero byte at the latest
    return s;
}

// The settings of the default format.
inline constexpr date_settings default_settings = settings_from_format(kDefaultFormat);

// The library's one instance, set by the load-time read and only read
// afterwards. Holds the settings of the default format until then.
extern date_settings g_library_settings;

// The format text that the settings in force came from, zero-terminated:
// the default format until the load-time read, then what it read.
struct FormatText {
    char c[kProfileBufferSize];
};
extern FormatText library_format;

// Records a format read at load time (at most kProfileBufferSize - 1
// characters are kept) and sets g_library_settings from it.
void load_settings(const char *format);

}  // namespace qv::date

#endif
