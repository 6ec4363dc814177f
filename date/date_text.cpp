// date_text.cpp - MAKEDATESTRING, MAKEDATESTR and JD_DATESTR.
//
// The three field texts are built in 5-character fields and joined in a
// 17-character text on the stack; the exports copy from it, so nothing is
// allocated and nothing is written to the caller beyond what it allows.
#include "date/date_text.h"

#include <cstring>

#include "date/calendar.h"
#include "date/field_text.h"

namespace qv::date {

namespace {
void append(date_text &t, const field_text &f)
{
    for (uint8_t i = 0; i < f.len; ++i)
        t.c[t.len++] = f.c[i];
}

void append(date_text &t, char ch)
{
    t.c[t.len++] = ch;
}
}  // namespace

date_text format_date(const date_settings &s, int16_t day, int16_t month, int16_t year)
{
    const field_text d = day_month_text(day);
    const field_text m = day_month_text(month);
    const field_text y = year_text(year);
    const field_text *first = &m;  // order 0 and any other value
    const field_text *second = &d;
    const field_text *third = &y;
    if (s.DATE_ORDER == 1) {
        first = &d;
        second = &m;
    } else if (s.DATE_ORDER == 2) {
        first = &y;
        second = &m;
        third = &d;
    }
    date_text t{};
    append(t, *first);
    append(t, s.DATE_SEPARATOR);
    append(t, *second);
    append(t, s.DATE_SEPARATOR);
    append(t, *third);
    return t;
}

qv_short_string MAKEDATESTRING(const date_settings &s, int16_t day, int16_t month, int16_t year)
{
    const date_text t = format_date(s, day, month, year);
    qv_short_string r{};
    r.len = t.len;
    std::memcpy(r.text, t.c, t.len);
    return r;
}

char *MAKEDATESTR(const date_settings &s, char *buffer, int16_t day, int16_t month,
                  int16_t year, int16_t maxlen)
{
    // The joined text is at most 17 characters, so the cut to 20 characters
    // of the text never shortens it.
    const date_text t = format_date(s, day, month, year);
    int16_t n = t.len;
    if (n > maxlen)
        n = maxlen < 0 ? 0 : maxlen;
    std::memcpy(buffer, t.c, static_cast<size_t>(n));
    buffer[n] = '\0';
    return buffer;
}

char *JD_DATESTR(const date_settings &s, char *buffer, int32_t jd, int16_t maxlen)
{
    int16_t day = 0;
    int16_t month = 0;
    int16_t year = 0;
    if (CHECK_JD(jd))
        JD_DATE(jd, &day, &month, &year);
    return MAKEDATESTR(s, buffer, day, month, year, maxlen);
}

}  // namespace qv::date
