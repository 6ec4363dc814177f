// settings.cpp - derives DATE_ORDER and DATE_SEPARATOR from a short-date
// format such as "dd.MM.yyyy".
//
// The first character, upper-cased, picks the order (M, D or Y; anything
// else, an empty format included, means day first). From the second
// character on, the letters d, m and y of either case are stepped over, and
// the first other character, as it stands, is the separator; reaching the
// terminating zero makes the separator the zero character.
#include "date/settings.h"

namespace qv::date {

date_settings library_settings = default_settings;

namespace {
constexpr char upper(char ch)
{
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}
}  // namespace

date_settings settings_from_format(const char *format)
{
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

}  // namespace qv::date
