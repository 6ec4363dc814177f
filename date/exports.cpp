// exports.cpp - the C interface of QVDATE: each export forwards to the
// calendar core or to the text functions with the library's settings;
// beside them the settings query of settings_query.h.
#include "qv/qvdate.h"

#include <cstring>

#include "date/calendar.h"
#include "date/date_text.h"
#include "date/db_form.h"
#include "date/parse.h"
#include "date/settings.h"
#include "date/settings_query.h"

namespace d = qv::date;

int32_t FIRSTJD(void) { return d::FIRSTJD; }
int32_t LASTJD(void) { return d::LASTJD; }
int16_t FIRSTJ(void) { return d::FIRSTJ; }
int16_t LASTJ(void) { return d::LASTJ; }

qv_bool CHECK_DATE(int16_t day, int16_t month, int16_t year) {
    return d::CHECK_DATE(day, month, year) ? 1 : 0;
}

qv_bool SCHALTJAHR(int16_t year) { return d::SCHALTJAHR(year) ? 1 : 0; }

uint8_t ANZ_TAGE(int16_t month, int16_t year) { return d::ANZ_TAGE(month, year); }

void JD_DATE(int32_t jd, int16_t *day, int16_t *month, int16_t *year) {
    d::JD_DATE(jd, day, month, year);
}

int32_t DATE_JD(int16_t day, int16_t month, int16_t year) { return d::DATE_JD(day, month, year); }

qv_bool GETDATUM(const qv_short_string *text, int16_t *day, int16_t *month, int16_t *year) {
    return d::GETDATUM(d::g_library_settings, text, day, month, year) ? 1 : 0;
}

int32_t MAKEJDS(const qv_short_string *text) { return d::MAKEJDS(d::g_library_settings, text); }

void DBTOPASDATUM(qv_short_string *text) { d::DBTOPASDATUM(d::g_library_settings, text); }

qv_short_string MAKEDBSTRING(int16_t day, int16_t month, int16_t year) {
    return d::MAKEDBSTRING(day, month, year);
}

void GETTMJ(int16_t first, int16_t second, int16_t third,
            int16_t *day, int16_t *month, int16_t *year) {
    d::GETTMJ(d::g_library_settings, first, second, third, day, month, year);
}

char *JD_DATESTR(char *buffer, int32_t jd, int16_t maxlen) {
    return d::JD_DATESTR(d::g_library_text_plan, buffer, jd, maxlen);
}

qv_bool CHECK_JD(int32_t jd) { return d::CHECK_JD(jd) ? 1 : 0; }

char *MAKEDATESTR(char *buffer, int16_t day, int16_t month, int16_t year, int16_t maxlen) {
    return d::MAKEDATESTR(d::g_library_text_plan, buffer, day, month, year, maxlen);
}

qv_short_string MAKEDATESTRING(int16_t day, int16_t month, int16_t year) {
    return d::MAKEDATESTRING(d::g_library_text_plan, day, month, year);
}

// The exit entry: the date library has nothing to undo.
int16_t WEP(int16_t reason) {
    (void)reason;
    return 1;
}

// Not in the export table: the settings in force, for the qv tool.
void qv_date_settings_query(qv_date_settings_in_force *out) {
    static_assert(sizeof out->format == sizeof d::library_format.c);
    out->order = d::g_library_settings.DATE_ORDER;
    out->separator = d::g_library_settings.DATE_SEPARATOR;
    std::memcpy(out->format, d::library_format.c, sizeof out->format);
}
