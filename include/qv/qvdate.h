/* qvdate.h - the date library QVDATE (libqvdate.so).
 *
 * Gregorian calendar over the years 1582..2399, Julian day numbers, date
 * text in the user's short-date order, parsing of typed dates and the
 * database date form (yyyymmdd).
 */
#ifndef QV_QVDATE_H
#define QV_QVDATE_H

#include <qv/qvtypes.h>

#ifndef QV_PREFIXED_NAMES
/* Day numbers need 32 bits: 15 October 1582 is Julian day 2299161, far above the 32767 an int16_t
   can hold. Keep them in int32_t, as years alone fit int16_t. */
QV_API int32_t FIRSTJD(void);                                                 /* 1 */
QV_API int32_t LASTJD(void);                                                  /* 2 */
QV_API int16_t FIRSTJ(void);                                                  /* 3 */
QV_API int16_t LASTJ(void);                                                   /* 4 */
/* Day, month and year share one type, so the compiler accepts them in the wrong order without a
   word. */
QV_API qv_bool CHECK_DATE(int16_t day, int16_t month, int16_t year);          /* 5 */
QV_API qv_bool SCHALTJAHR(int16_t year);                                      /* 6 */
QV_API uint8_t ANZ_TAGE(int16_t month, int16_t year);                         /* 7 */
QV_API void JD_DATE(int32_t jd, int16_t *day, int16_t *month, int16_t *year); /* 8 */
QV_API int32_t DATE_JD(int16_t day, int16_t month, int16_t year);             /* 9 */
QV_API qv_bool GETDATUM(const qv_short_string *text,
                        int16_t *day, int16_t *month, int16_t *year);          /* 10 */
/* The day number is the only result here; unlike GETDATUM there is no separate success flag. */
QV_API int32_t MAKEJDS(const qv_short_string *text);                           /* 11 */
/* The string is both input and the only way out, so pass a writable copy if the original text is
   still needed. */
QV_API void DBTOPASDATUM(qv_short_string *text);                               /* 12 */
QV_API qv_short_string MAKEDBSTRING(int16_t day, int16_t month, int16_t year); /* 13 */
/* The inputs are told apart by position only; the caller does not say which one is the day, the
   month or the year. */
QV_API void GETTMJ(int16_t first, int16_t second, int16_t third,
                   int16_t *day, int16_t *month, int16_t *year);   /* 14 */
/* maxlen is signed 16-bit: a size of 40000 would arrive as -25536, so keep it within 32767. */
QV_API char *JD_DATESTR(char *buffer, int32_t jd, int16_t maxlen); /* 15 */
QV_API qv_bool CHECK_JD(int32_t jd);                               /* 16 */
QV_API char *MAKEDATESTR(char *buffer, int16_t day, int16_t month,
                         int16_t year, int16_t maxlen);                          /* 17 */
/* The string comes back by value, so the caller supplies no buffer or length, unlike MAKEDATESTR. */
QV_API qv_short_string MAKEDATESTRING(int16_t day, int16_t month, int16_t year); /* 18 */
QV_API int16_t WEP(int16_t reason);                                              /* 19 */
#else
/* QV_PREFIXED_NAMES (qv/qvtypes.h): the same functions as qv_NAME. */
QV_API int32_t qv_FIRSTJD(void) __asm__("FIRSTJD");
/* The asm label binds the prefixed name directly to the plain symbol, with no wrapper between. The
   linker does not compare C signatures, so a change to a declaration must be made in both
   branches. */
QV_API int32_t qv_LASTJD(void) __asm__("LASTJD");
QV_API int16_t qv_FIRSTJ(void) __asm__("FIRSTJ");
QV_API int16_t qv_LASTJ(void) __asm__("LASTJ");
QV_API qv_bool qv_CHECK_DATE(int16_t day, int16_t month, int16_t year) __asm__("CHECK_DATE");
QV_API qv_bool qv_SCHALTJAHR(int16_t year) __asm__("SCHALTJAHR");
QV_API uint8_t qv_ANZ_TAGE(int16_t month, int16_t year) __asm__("ANZ_TAGE");
QV_API void qv_JD_DATE(int32_t jd, int16_t *day, int16_t *month, int16_t *year) __asm__("JD_DATE");
QV_API int32_t qv_DATE_JD(int16_t day, int16_t month, int16_t year) __asm__("DATE_JD");
QV_API qv_bool qv_GETDATUM(const qv_short_string *text, int16_t *day, int16_t *month,
                           int16_t *year) __asm__("GETDATUM");
QV_API int32_t qv_MAKEJDS(const qv_short_string *text) __asm__("MAKEJDS");
QV_API void qv_DBTOPASDATUM(qv_short_string *text) __asm__("DBTOPASDATUM");
QV_API qv_short_string qv_MAKEDBSTRING(int16_t day, int16_t month, int16_t year) __asm__("MAKEDBSTRING");
QV_API void qv_GETTMJ(int16_t first, int16_t second, int16_t third, int16_t *day, int16_t *month,
                      int16_t *year) __asm__("GETTMJ");
QV_API char *qv_JD_DATESTR(char *buffer, int32_t jd, int16_t maxlen) __asm__("JD_DATESTR");
QV_API qv_bool qv_CHECK_JD(int32_t jd) __asm__("CHECK_JD");
QV_API char *qv_MAKEDATESTR(char *buffer, int16_t day, int16_t month, int16_t year,
                            int16_t maxlen) __asm__("MAKEDATESTR");
QV_API qv_short_string qv_MAKEDATESTRING(int16_t day, int16_t month, int16_t year) __asm__("MAKEDATESTRING");
/* Has the signature of the wep member of qv_module, through which the platform reaches a library's
   exit entry. */
QV_API int16_t qv_WEP(int16_t reason) __asm__("WEP");
#endif

#endif
