// db_form.cpp - MAKEDBSTRING and DBTOPASDATUM.
//
// MAKEDBSTRING reuses the day and month field texts of date text and an
// unpadded year. DBTOPASDATUM takes its three pieces by position, cut at
// the end of the text, copies them out before it writes, and then writes
// the joined text (at most 4 + 1 + 2 + 1 + 2 characters) over the
// caller's record.
#include "date/db_form.h"

#include <cstring>

#include "date/field_text.h"

namespace qv::date {

qv_short_string MAKEDBSTRING(int16_t day, int16_t month, int16_t year)
{
    const field_text parts[3] = {plain_year_text(year), day_month_text(month), day_month_text(day)};
    qv_short_string r{};
    for (const field_text &f : parts) {
        std::memcpy(r.text + r.len, f.c, f.len);
        r.len = static_cast<uint8_t>(r.len + f.len);  // at most 15
    }
    return r;
}

namespace {
struct piece {
    uint8_t len;  // 0..4
    char c[4];
};

// Positions first..last (1-based) of the text, cut at its end.
piece take(const qv_short_string *text, uint8_t first, uint8_t last)
{
    piece p{};
    for (uint8_t i = first; i <= last && i <= text->len; ++i)
        p.c[p.len++] = text->text[i - 1];
    return p;
}
}  // namespace

void DBTOPASDATUM(const date_settings &s, qv_short_string *text)
{
    const piece y = take(text, 1, 4);
    const piece m = take(text, 5, 6);
    const piece d = take(text, 7, 8);
    const piece *order[3] = {&m, &d, &y};  // 0 and any other value
    if (s.DATE_ORDER == 1) {
        order[0] = &d;
        order[1] = &m;
    } else if (s.DATE_ORDER == 2) {
        order[0] = &y;
        order[1] = &m;
        order[2] = &d;
    }
    char out[10];
    uint8_t n = 0;
    for (int i = 0; i < 3; ++i) {
        if (i != 0)
            out[n++] = s.DATE_SEPARATOR;
        std::memcpy(out + n, order[i]->c, order[i]->len);
        n = static_cast<uint8_t>(n + order[i]->len);
    }
    text->len = n;
    std::memcpy(text->text, out, n);
}

}  // namespace qv::date
