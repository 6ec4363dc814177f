// db_form.cpp - MAKEDBSTRING and DBTOPASDATUM.
//
// MAKEDBSTRING writes the unpadded year and the month and day fields of
// date text straight into the short string. DBTOPASDATUM takes its three
// pieces by position, cut at the end of the text, copies them out before
// it writes, and then writes the joined text (at most 4 + 1 + 2 + 1 + 2
// characters) over the caller's record, so it never writes more than 11
// bytes.
#include "date/db_form.h"

#include "date/field_emit.h"
#include "date/settings.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::date {

namespace {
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
}  // namespace

qv_short_string MAKEDBSTRING(int16_t day, int16_t month, int16_t year) {
    qv_short_string r;  // every byte past the text is zero
    clear_record(&r);
    uint8_t n = 0;  // at most 15
    auto put = [&](char ch) { r.text[n++] = ch; };
    emit_field(year, false, 0, put);
    emit_field(month, true, 0, put);
    emit_field(day, true, 0, put);
    r.len = n;
    return r;
}

namespace {
struct Piece {
    uint8_t len;  // 0..4
    char c[4];
};

// Positions first..last (1-based) of the text, cut at its end.
Piece take(const qv_short_string *text, uint8_t first, uint8_t last) {
    Piece p{};
    for (uint8_t i = first; i <= last && i <= text->len; ++i)
        p.c[p.len++] = text->text[i - 1];
    return p;
}
}  // namespace

void DBTOPASDATUM(const date_settings &s, qv_short_string *text) {
    const Piece y = take(text, 1, 4);
    const Piece m = take(text, 5, 6);
    const Piece d = take(text, 7, 8);
    const Piece *order[3] = {&m, &d, &y};
    switch (field_order(s)) {
    case field_order_t::day_month_year: order[0] = &d, order[1] = &m; break;
    case field_order_t::year_month_day: order[0] = &y, order[1] = &m, order[2] = &d; break;
    case field_order_t::month_day_year: break;
    }
    // The pieces are copies, so the text can be written over in place, one
    // character at a time (a wide copy of bytes just written one by one
    // would stall the processor).
    char *out = text->text;
    uint8_t n = 0;  // at most 10
    for (int i = 0; i < 3; ++i) {
        if (i != 0)
            out[n++] = s.DATE_SEPARATOR;
        for (uint8_t k = 0; k < order[i]->len; ++k)
            out[n++] = order[i]->c[k];
    }
    text->len = n;
}

}  // namespace qv::date
