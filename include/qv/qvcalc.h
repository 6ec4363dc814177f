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

/* The inline call forms of LOG .. ARCCOT. A qv_real48 crosses the calling
 * interface in one 64-bit register, its six bytes as the low 48 bits (the
 * functions ignore the upper 16), on x86-64 and aarch64; compilers build
 * that register from a qv_real48 in memory one byte at a time, and store a
 * result the same way. Each call LOG(x) .. ARCCOT(x) (qv_LOG(x) .. with
 * QV_PREFIXED_NAMES) is therefore a macro: it loads the six bytes as a
 * 32-bit and a 16-bit piece into a word, passes that to a declaration of
 * the same function bound to the same symbol that takes and returns the
 * word, and stores the result's six bytes the same way. Function, result
 * and errors are the same. The name alone, as in &LOG or (LOG)(x), is the
 * plain declaration above; a program that defines QV_NO_INLINE_CALLS
 * before the header gets the plain declarations only. */
#if !defined(QV_NO_INLINE_CALLS) && defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
static inline uint64_t qv_calc_word(qv_real48 x) {
    uint32_t lo;
    uint16_t hi;
    uint64_t high;
    __builtin_memcpy(&lo, x.b, 4);
    __builtin_memcpy(&hi, x.b + 4, 2);
    high = hi;
    return lo | high << 32;
}

static inline qv_real48 qv_calc_real(uint64_t w) {
    qv_real48 r;
    uint64_t high = w >> 32;
    __builtin_memcpy(r.b, &w, 4); /* the low bytes first (little-endian) */
    __builtin_memcpy(r.b + 4, &high, 2);
    return r;
}

/* The name is only pasted and quoted, so a macro of that name that another
 * header defines (QV_PREFIXED_NAMES) is left alone. */
#define QV_CALC_INLINE1(name)                                       \
    QV_API uint64_t qv_calc_word_##name(uint64_t x) __asm__(#name); \
    static inline qv_real48 qv_calc_inline_##name(qv_real48 x) {    \
        return qv_calc_real(qv_calc_word_##name(qv_calc_word(x)));  \
    }
QV_CALC_INLINE1(LOG)
QV_CALC_INLINE1(SINH)
QV_CALC_INLINE1(COSH)
QV_CALC_INLINE1(TANH)
QV_CALC_INLINE1(ARCTANH)
QV_CALC_INLINE1(TAN)
QV_CALC_INLINE1(COT)
QV_CALC_INLINE1(ARCSIN)
QV_CALC_INLINE1(ARCCOS)
QV_CALC_INLINE1(ARCCOT)
#undef QV_CALC_INLINE1

QV_API uint64_t qv_calc_word_POWER(uint64_t x, uint64_t y) __asm__("POWER");
static inline qv_real48 qv_calc_inline_POWER(qv_real48 x, qv_real48 y) {
    return qv_calc_real(qv_calc_word_POWER(qv_calc_word(x), qv_calc_word(y)));
}

/* Variadic, so that an argument written with braces, LOG(qv_real48{{...}})
 * or LOG((qv_real48){{...}}), stays one argument. */
#ifndef QV_PREFIXED_NAMES
#define LOG(...) qv_calc_inline_LOG(__VA_ARGS__)
#define POWER(...) qv_calc_inline_POWER(__VA_ARGS__)
#define SINH(...) qv_calc_inline_SINH(__VA_ARGS__)
#define COSH(...) qv_calc_inline_COSH(__VA_ARGS__)
#define TANH(...) qv_calc_inline_TANH(__VA_ARGS__)
#define ARCTANH(...) qv_calc_inline_ARCTANH(__VA_ARGS__)
#define TAN(...) qv_calc_inline_TAN(__VA_ARGS__)
#define COT(...) qv_calc_inline_COT(__VA_ARGS__)
#define ARCSIN(...) qv_calc_inline_ARCSIN(__VA_ARGS__)
#define ARCCOS(...) qv_calc_inline_ARCCOS(__VA_ARGS__)
#define ARCCOT(...) qv_calc_inline_ARCCOT(__VA_ARGS__)
#else
#define qv_LOG(...) qv_calc_inline_LOG(__VA_ARGS__)
#define qv_POWER(...) qv_calc_inline_POWER(__VA_ARGS__)
#define qv_SINH(...) qv_calc_inline_SINH(__VA_ARGS__)
#define qv_COSH(...) qv_calc_inline_COSH(__VA_ARGS__)
#define qv_TANH(...) qv_calc_inline_TANH(__VA_ARGS__)
#define qv_ARCTANH(...) qv_calc_inline_ARCTANH(__VA_ARGS__)
#define qv_TAN(...) qv_calc_inline_TAN(__VA_ARGS__)
#define qv_COT(...) qv_calc_inline_COT(__VA_ARGS__)
#define qv_ARCSIN(...) qv_calc_inline_ARCSIN(__VA_ARGS__)
#define qv_ARCCOS(...) qv_calc_inline_ARCCOS(__VA_ARGS__)
#define qv_ARCCOT(...) qv_calc_inline_ARCCOT(__VA_ARGS__)
#endif
#endif

#endif
