/* qvcalc.h - the math library QVCALC (libqvcalc.so).
 *
 * Functions on 48-bit reals with a sticky, library-wide error flag:
 * domain errors set the flag instead of ending the program.
 */
#ifndef QV_QVCALC_H
#define QV_QVCALC_H

#include <qv/qvtypes.h>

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

#endif
