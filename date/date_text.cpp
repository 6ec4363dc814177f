// date_text.cpp - the character by character forms of date text, for the
// dates and cuts that the usual path of date_text.h leaves alone.
//
// The characters of the three fields and the two separators are produced in
// order and each goes straight to where it is kept: the short string or
// the caller's buffer, which receives no character beyond its maximum
// length. Nothing is allocated, and no text is built in one place and
// copied to another (a wide read of bytes that were just written one at a
// time stalls the processor).
#include "date/date_text.h"

#include "date/field_emit.h"

namespace qv::date {

namespace {

// Hands the characters of the date text to put, in order. Each text is
// written where it is kept, one character at a time, with no intermediate
// copy: a wide read of bytes just written one by one would stall.
template <typename Put>
__attribute__((always_inline)) inline void emit_date(const date_settings &s, int16_t day, int16_t month, int16_t year, Put &put) {
    // The month is always in the middle; the year is first or last.
    const field_order_t order = field_order(s);
    const bool year_first = order == field_order_t::year_month_day;
    if (year_first)
        emit_field(year, false, kYearFieldWidth, put);
    else
        emit_field(order == field_order_t::day_month_year ? day : month, true, 0, put);
    put(s.DATE_SEPARATOR);
    emit_field(order == field_order_t::month_day_year ? day : month, true, 0, put);
    put(s.DATE_SEPARATOR);
    if (year_first)
        emit_field(day, true, 0, put);
    else
        emit_field(year, false, kYearFieldWidth, put);
}

}  // namespace

namespace detail {

void date_text_by_fields(const date_settings &s, qv_short_string *r, int16_t day, int16_t month, int16_t year) {
    uint8_t n = 0;
    auto put = [&](char ch) { r->text[n++] = ch; };
    emit_date(s, day, month, year, put);
    r->len = n;
}

char *date_str_by_fields(const date_settings &s, char *buffer, int16_t day, int16_t month, int16_t year,
                         int16_t maxlen) {
    const int16_t limit = maxlen < 0 ? 0 : maxlen;
    int16_t n = 0;
    auto put = [&](char ch) {
        if (n < limit)
            buffer[n++] = ch;
    };
    emit_date(s, day, month, year, put);
    buffer[n] = '\0';
    return buffer;
}

}  // namespace detail

}  // namespace qv::date
