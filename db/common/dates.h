/* dates.h - the date conversions the database extensions share: typed
 * dates under a given short-date format (MAKEJDS), database texts
 * yyyymmdd, and ISO texts yyyy-mm-dd of day numbers, all by the date
 * library's rules (CHECK_DATE, CHECK_JD, DATE_JD, JD_DATE). */
#ifndef QV_DB_COMMON_DATES_H
#define QV_DB_COMMON_DATES_H

#include <stddef.h>
#include <stdint.h>

typedef enum qv_db_date_status {
    QV_DB_DATE_OK = 0,
    QV_DB_DATE_FORMAT = 1, /* the format is not a short-date format */
    QV_DB_DATE_LENGTH = 2  /* the text is longer than a short string (255 bytes) */
} qv_db_date_status;

/* *jd = MAKEJDS of the text under `format` (0 for no date). */
qv_db_date_status qv_db_makejds(const char *text, size_t length, const char *format, int32_t *jd);

/* The day number of a database text (eight characters yyyymmdd), 0 for
 * another length or a text that holds no valid date. */
int32_t qv_db_dbdate(const char *text, size_t length);

/* Writes yyyy-mm-dd and a zero into out (11 bytes); 0 when CHECK_JD
 * rejects the number (out is then ""). */
int qv_db_iso_of_jd(int32_t jd, char *out);

/* The day number of a text yyyy-mm-dd (exactly that form), 0 for another
 * text or a date CHECK_DATE rejects. */
int32_t qv_db_jd_of_iso(const char *text, size_t length);

#endif
