/* dates.c - the shared date conversions (dates.h) over the date library
 * and the data library's forms that take a format. */
#include "db/common/dates.h"

#include <string.h>

#include <qv/qvdata.h>
#include <qv/qvdate.h>

/* Moves dates between text and day numbers, with 0 as the number for no date. Texts come as
   pointer and length and need no terminating zero, so each reader checks the length before it
   touches a byte. Which dates exist is left to the date library; the code here checks form only. */
qv_db_date_status qv_db_makejds(const char *text, size_t length, const char *format, int32_t *jd) {
    qv_date_settings settings;
    char buffer[256];
    const char *texts[1] = {buffer};
    size_t first;
    *jd = 0;
    if (QV_DATA_FAILED(qv_date_settings_from_format(format, &settings))) return QV_DB_DATE_FORMAT;
    /* 255 bytes and the zero added below just fill the buffer, so this check has to stay ahead of
       the copy. */
    if (length > 255) return QV_DB_DATE_LENGTH;
    memcpy(buffer, text, length);
    buffer[length] = '\0';
    qv_makejds_texts(texts, 1, &settings, jd, &first);
    return QV_DB_DATE_OK;
}

int32_t qv_db_dbdate(const char *text, size_t length) {
    qv_date_settings settings;
    int32_t jd = 0;
    size_t first;
    if (length != 8) return 0;
    qv_date_settings_from_format("dd.mm.yyyy", &settings);
    qv_dbtext_to_jd_array(text, 8, 1, &settings, &jd, &first);
    return jd != 0 && CHECK_JD(jd) ? jd : 0;
}

int qv_db_iso_of_jd(int32_t jd, char *out) {
    int16_t day = 0, month = 0, year = 0;
    out[0] = '\0';
    if (!CHECK_JD(jd)) return 0;
    JD_DATE(jd, &day, &month, &year);
    /* CHECK_JD holds the year to 1582..2399, the month and day to their ranges. */
    unsigned y = (unsigned)year, m = (unsigned)month, d = (unsigned)day;
    const char text[11] = {(char)('0' + y / 1000 % 10), (char)('0' + y / 100 % 10), (char)('0' + y / 10 % 10),
                           (char)('0' + y % 10), '-', (char)('0' + m / 10 % 10), (char)('0' + m % 10), '-',
                           (char)('0' + d / 10 % 10), (char)('0' + d % 10), '\0'};
    memcpy(out, text, sizeof text);
    return 1;
}

int32_t qv_db_jd_of_iso(const char *text, size_t length) {
    int v[3] = {0, 0, 0};
    static const int widths[3] = {4, 2, 2};
    size_t at = 0;
    if (length != 10 || text[4] != '-' || text[7] != '-') return 0;
    /* The outer ++at steps over the hyphen after a part: the year reads 0 to 3, the month starts
       at 5, the day at 8. */
    for (int part = 0; part < 3; ++part, ++at) {
        for (int i = 0; i < widths[part]; ++i, ++at) {
            if (text[at] < '0' || text[at] > '9') return 0;
            v[part] = v[part] * 10 + (text[at] - '0');
        }
    }
    /* Four or two digits give at most 9999 or 99, so the casts to int16_t lose nothing. */
    if (!CHECK_DATE((int16_t)v[2], (int16_t)v[1], (int16_t)v[0])) return 0;
    return DATE_JD((int16_t)v[2], (int16_t)v[1], (int16_t)v[0]);
}
