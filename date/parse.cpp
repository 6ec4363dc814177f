// parse.cpp - GETDATUM, GETTMJ and MAKEJDS.
//
// The three numbers come from the three-number scan (scan_three.h, with
// scan_lead.h for leading non-digits), in text order, by the path chosen
// at load; the assignment to
// day, month and year follows field_order, and the two-digit-year window
// of choices.h widens the year. The numbers are held in locals until all
// three scans have succeeded, so a failed scan leaves the caller's
// variables as they were.
#include "date/parse.h"

#include "date/calendar.h"
#include "date/choices.h"
#include "date/scan_lead.h"
#include "date/scan_three.h"

namespace qv::date {

namespace {

struct Dmy {
    int16_t day, month, year;
};

// GETTMJ's assignment and two-digit-year rule, on values.
__attribute__((always_inline)) inline Dmy assign(const date_settings &s, int16_t first, int16_t second, int16_t third) {
    Dmy r;
    switch (field_order(s)) {
    case field_order_t::day_month_year: r = {first, second, third}; break;
    case field_order_t::year_month_day: r = {third, second, first}; break;
    case field_order_t::month_day_year: r = {second, first, third}; break;
    }
    // Signed comparisons: a negative year also gains 2000 (-5 -> 1995).
    r.year = widen_two_digit_year(r.year);
    return r;
}

__attribute__((always_inline)) inline bool getdatum_of(const date_settings &s, const ScanResult &n,
                                                       int16_t *day, int16_t *month, int16_t *year) {
    if (!n.three)
        return false;
    const Dmy r = assign(s, n.n[0], n.n[1], n.n[2]);
    *day = r.day;
    *month = r.month;
    *year = r.year;
    return CHECK_DATE(r.day, r.month, r.year);
}

__attribute__((always_inline)) inline int32_t makejds_of(const date_settings &s, const ScanResult &n) {
    if (!n.three)
        return 0;
    const Dmy r = assign(s, n.n[0], n.n[1], n.n[2]);
    const int32_t jd = DATE_JD(r.day, r.month, r.year);
    return CHECK_DATE(r.day, r.month, r.year) ? jd : 0;
}

}  // namespace

namespace detail {

// One whole function per path, so that each call runs straight through;
// the SSE4.1 one reads the usual layouts with no frame and hands every
// other text on to the portable one.
__attribute__((noinline)) bool getdatum_portable(const date_settings &s, const qv_short_string *text,
                                                 int16_t *day, int16_t *month, int16_t *year) {
    return getdatum_of(s, scan_three_portable(text), day, month, year);
}

__attribute__((noinline)) int32_t makejds_portable(const date_settings &s, const qv_short_string *text) {
    return makejds_of(s, scan_three_portable(text));
}

#if QV_DATE_SSE41_SCAN
// Texts that are not one of the layouts from their first character on: a
// GETDATUM and a MAKEJDS for each search through leading non-digits
// (scan_three.h, scan_lead.h), each handing what the search cannot tell
// to the portable reading.
#define QV_DATE_REST_PATH(path, target_list)                                                              \
    __attribute__((target(target_list), noinline)) bool getdatum_##path##_rest(                           \
        const date_settings &s, const qv_short_string *text, int16_t *day, int16_t *month, int16_t *year, \
        __m128i head, uint32_t mask) {                                                                    \
        ScanResult n;                                                                                     \
        if (detail::scan_rest_##path(text, head, mask, n))                                                \
            return getdatum_of(s, n, day, month, year);                                                   \
        return getdatum_portable(s, text, day, month, year);                                              \
    }                                                                                                     \
    __attribute__((target(target_list), noinline)) int32_t makejds_##path##_rest(                         \
        const date_settings &s, const qv_short_string *text, __m128i head, uint32_t mask) {               \
        ScanResult n;                                                                                     \
        if (detail::scan_rest_##path(text, head, mask, n))                                                \
            return makejds_of(s, n);                                                                      \
        return makejds_portable(s, text);                                                                 \
    }

QV_DATE_REST_PATH(sse41, "sse4.1")
QV_DATE_REST_PATH(avx2, "avx2")
QV_DATE_REST_PATH(avx512, QV_DATE_AVX512_TARGET)

__attribute__((target("sse4.1"), noinline)) bool getdatum_sse41(const date_settings &s, const qv_short_string *text,
                                                                int16_t *day, int16_t *month, int16_t *year) {
    ScanResult n;
    __m128i head;
    uint32_t mask;
    if (detail::scan_head_sse41(text, n, head, mask))
        return getdatum_of(s, n, day, month, year);
    if (kUseAvx512)
        return getdatum_avx512_rest(s, text, day, month, year, head, mask);
    if (kUseAvx2)
        return getdatum_avx2_rest(s, text, day, month, year, head, mask);
    return getdatum_sse41_rest(s, text, day, month, year, head, mask);
}

__attribute__((target("sse4.1"), noinline)) int32_t makejds_sse41(const date_settings &s, const qv_short_string *text) {
    ScanResult n;
    __m128i head;
    uint32_t mask;
    if (detail::scan_head_sse41(text, n, head, mask))
        return makejds_of(s, n);
    if (kUseAvx512)
        return makejds_avx512_rest(s, text, head, mask);
    if (kUseAvx2)
        return makejds_avx2_rest(s, text, head, mask);
    return makejds_sse41_rest(s, text, head, mask);
}
#endif

}  // namespace detail

void GETTMJ(const date_settings &s, int16_t first, int16_t second, int16_t third,
            int16_t *day, int16_t *month, int16_t *year) {
    const Dmy r = assign(s, first, second, third);
    *day = r.day;
    *month = r.month;
    *year = r.year;
}

}  // namespace qv::date
