// settings.h - the date format settings: the order of the fields in date
// text and the character between them, derived from the user's short-date
// format (only its first letter and its separator count).
#ifndef QV_DATE_SETTINGS_H
#define QV_DATE_SETTINGS_H

#include <cstdint>

namespace qv::date {

struct date_settings {
    // 0 = month, day, year; 1 = day, month, year; 2 = year, month, day.
    // Any other value is treated as 0 by the text functions.
    uint8_t DATE_ORDER;
    // Written between the fields; may be the zero character.
    char DATE_SEPARATOR;
};

// The settings of the default format "dd.mm.yyyy".
inline constexpr date_settings default_settings{1, '.'};

// Derives the settings from a zero-terminated short-date format.
date_settings settings_from_format(const char *format);

// The library's one instance, set by the load-time read and only read
// afterwards. Holds the default settings until then.
extern date_settings library_settings;

}  // namespace qv::date

#endif
