/* qvcalc.h - the math library QVCALC (libqvcalc.so).
 *
 * Functions on 48-bit reals with a sticky, library-wide error flag:
 * domain errors set the flag instead of ending the program.
 */
#ifndef QV_QVCALC_H
#define QV_QVCALC_H

#include <qv/qvtypes.h>

#ifndef QV_PREFIXED_NAMES
QV_API void SETLAUFZEITFEHLER(uint16_t value);    /* 1 */
QV_API int16_t LAUFZEITFEHLER(void);              /* 2 */
QV_API qv_real48 E(void);                         /* 3 */
QV_API qv_real48 LOG(qv_real48 x);                /* 4 */
QV_API qv_real48 POWER(qv_real48 x, qv_real48 y); /* 5 */
QV_API qv_real48 SINH(qv_real48 x);               /* 6 */
QV_API qv_real48 COSH(qv_real48 x);               /* 7 */
QV_API qv_real48 TANH(qv_real48 x);               /* 8 */
QV_API qv_real48 ARCTANH(qv_real48 x);            /* 9 */
QV_API qv_real48 TAN(qv_real48 x);                /* 10 */
QV_API qv_real48 COT(qv_real48 x);                /* 11 */
QV_API qv_real48 ARCSIN(qv_real48 x);             /* 12 */
QV_API qv_real48 ARCCOS(qv_real48 x);             /* 13 */
QV_API qv_real48 ARCCOT(qv_real48 x);             /* 14 */
QV_API int16_t WEP(int16_t reason);               /* 15 */
#else
/* QV_PREFIXED_NAMES (qv/qvtypes.h): the same functions as qv_NAME. */
QV_API void qv_SETLAUFZEITFEHLER(uint16_t value) __asm__("SETLAUFZEITFEHLER");
QV_API int16_t qv_LAUFZEITFEHLER(void) __asm__("LAUFZEITFEHLER");
QV_API qv_real48 qv_E(void) __asm__("E");
QV_API qv_real48 qv_LOG(qv_real48 x) __asm__("LOG");
QV_API qv_real48 qv_POWER(qv_real48 x, qv_real48 y) __asm__("POWER");
QV_API qv_real48 qv_SINH(qv_real48 x) __asm__("SINH");
QV_API qv_real48 qv_COSH(qv_real48 x) __asm__("COSH");
QV_API qv_real48 qv_TANH(qv_real48 x) __asm__("TANH");
QV_API qv_real48 qv_ARCTANH(qv_real48 x) __asm__("ARCTANH");
QV_API qv_real48 qv_TAN(qv_real48 x) __asm__("TAN");
QV_API qv_real48 qv_COT(qv_real48 x) __asm__("COT");
QV_API qv_real48 qv_ARCSIN(qv_real48 x) __asm__("ARCSIN");
QV_API qv_real48 qv_ARCCOS(qv_real48 x) __asm__("ARCCOS");
QV_API qv_real48 qv_ARCCOT(qv_real48 x) __asm__("ARCCOT");
QV_API int16_t qv_WEP(int16_t reason) __asm__("WEP");
#endif

#endif
