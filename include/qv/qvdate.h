/* qvdate.h - the date library QVDATE (libqvdate.so).
 *
 * Gregorian calendar over the years 1582..2399, Julian day numbers, date
 * text in the user's short-date order, parsing of typed dates and the
 * database date form (yyyymmdd).
 */
#ifndef QV_QVDATE_H
#define QV_QVDATE_H

#include <qv/qvtypes.h>

QV_API int32_t FIRSTJD(void);                                                 /* 1 */
QV_API int32_t LASTJD(void);                                                  /* 2 */
QV_API int16_t FIRSTJ(void);                                                  /* 3 */
QV_API int16_t LASTJ(void);                                                   /* 4 */
QV_API qv_bool CHECK_DATE(int16_t day, int16_t month, int16_t year);          /* 5 */
QV_API qv_bool SCHALTJAHR(int16_t year);                                      /* 6 */
QV_API uint8_t ANZ_TAGE(int16_t month, int16_t year);                         /* 7 */
QV_API void JD_DATE(int32_t jd, int16_t *day, int16_t *month, int16_t *year); /* 8 */
QV_API int32_t DATE_JD(int16_t day, int16_t month, int16_t year);             /* 9 */
QV_API qv_bool GETDATUM(const qv_short_string *text,
                        int16_t *day, int16_t *month, int16_t *year);          /* 10 */
QV_API int32_t MAKEJDS(const qv_short_string *text);                           /* 11 */
QV_API void DBTOPASDATUM(qv_short_string *text);                               /* 12 */
QV_API qv_short_string MAKEDBSTRING(int16_t day, int16_t month, int16_t year); /* 13 */
QV_API void GETTMJ(int16_t first, int16_t second, int16_t third,
                   int16_t *day, int16_t *month, int16_t *year);   /* 14 */
QV_API char *JD_DATESTR(char *buffer, int32_t jd, int16_t maxlen); /* 15 */
QV_API qv_bool CHECK_JD(int32_t jd);                               /* 16 */
QV_API char *MAKEDATESTR(char *buffer, int16_t day, int16_t month,
                         int16_t year, int16_t maxlen);                          /* 17 */
QV_API qv_short_string MAKEDATESTRING(int16_t day, int16_t month, int16_t year); /* 18 */
QV_API int16_t WEP(int16_t reason);                                              /* 19 */

#endif
