/* dates.c - day numbers and date texts in SQL: date to and from the date
 * library's Julian day numbers (DATE_JD with CHECK_DATE, JD_DATE with
 * CHECK_JD), typed date texts under a given short-date format (MAKEJDS,
 * through the data library's form that takes the format), and database
 * texts yyyymmdd. A date outside the library's calendar is NULL. */
#include "pg_qv.h"

#include <limits.h>

#include <utils/builtins.h>
#include <utils/date.h>
#include <utils/datetime.h>

#include "db/common/dates.h"

/* SQL date of a day number that CHECK_JD accepts. */
static DateADT date_of_jd(int32_t jd) {
    int16_t day = 0, month = 0, year = 0;
    qv_JD_DATE(jd, &day, &month, &year);
    return date2j(year, month, day) - POSTGRES_EPOCH_JDATE;
}

PG_FUNCTION_INFO_V1(qv_date_jd_sql);
Datum qv_date_jd_sql(PG_FUNCTION_ARGS) {
    DateADT date = PG_GETARG_DATEADT(0);
    int year, month, day;
    if (DATE_NOT_FINITE(date)) PG_RETURN_NULL();
    j2date(date + POSTGRES_EPOCH_JDATE, &year, &month, &day);
    if (year < SHRT_MIN || year > SHRT_MAX || !qv_CHECK_DATE((int16_t)day, (int16_t)month, (int16_t)year))
        PG_RETURN_NULL();
    PG_RETURN_INT32(qv_DATE_JD((int16_t)day, (int16_t)month, (int16_t)year));
}

PG_FUNCTION_INFO_V1(qv_jd_date_sql);
Datum qv_jd_date_sql(PG_FUNCTION_ARGS) {
    int32_t jd = PG_GETARG_INT32(0);
    if (!qv_CHECK_JD(jd)) PG_RETURN_NULL();
    PG_RETURN_DATEADT(date_of_jd(jd));
}

/* MAKEJDS takes a short string: a text of more than 255 bytes is an error
 * (22001) rather than a date read from part of it. */
PG_FUNCTION_INFO_V1(qv_makejds_sql);
Datum qv_makejds_sql(PG_FUNCTION_ARGS) {
    text *typed = PG_GETARG_TEXT_PP(0);
    char *format = text_to_cstring(PG_GETARG_TEXT_PP(1));
    size_t length = VARSIZE_ANY_EXHDR(typed);
    int32_t jd = 0;
    switch (qv_db_makejds(VARDATA_ANY(typed), length, format, &jd)) {
    case QV_DB_DATE_OK: break;
    case QV_DB_DATE_FORMAT:
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("qv_makejds: \"%s\" is not a short-date format", format)));
        break;
    case QV_DB_DATE_LENGTH:
        ereport(ERROR, (errcode(ERRCODE_STRING_DATA_RIGHT_TRUNCATION),
                        errmsg("qv_makejds: a typed date has at most 255 bytes, this text has %zu", length)));
        break;
    }
    PG_RETURN_INT32(jd);
}

/* A database text is eight characters yyyymmdd; any other text, or one
 * that holds no valid date, is NULL. */
PG_FUNCTION_INFO_V1(qv_dbdate_sql);
Datum qv_dbdate_sql(PG_FUNCTION_ARGS) {
    text *t = PG_GETARG_TEXT_PP(0);
    int32_t jd = qv_db_dbdate(VARDATA_ANY(t), VARSIZE_ANY_EXHDR(t));
    if (jd == 0) PG_RETURN_NULL();
    PG_RETURN_DATEADT(date_of_jd(jd));
}
