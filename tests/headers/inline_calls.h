/* inline_calls.h - the qvcalc functions of one argument or two, numbered,
 * called from C and from C++ through the inline call forms of
 * <qv/qvcalc.h> (inline_calls_body.h), for inline_calls_test.cpp. */
#ifndef QV_TESTS_HEADERS_INLINE_CALLS_H
#define QV_TESTS_HEADERS_INLINE_CALLS_H

#include <qv/qvtypes.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    QV_TEST_LOG,
    QV_TEST_POWER,
    QV_TEST_SINH,
    QV_TEST_COSH,
    QV_TEST_TANH,
    QV_TEST_ARCTANH,
    QV_TEST_TAN,
    QV_TEST_COT,
    QV_TEST_ARCSIN,
    QV_TEST_ARCCOS,
    QV_TEST_ARCCOT,
    QV_TEST_FUNCTIONS
};

/* Function number f of x (and y for POWER), through its macro as C and as
 * C++ compile it. */
qv_real48 inline_call_c(int f, qv_real48 x, qv_real48 y);
qv_real48 inline_call_cxx(int f, qv_real48 x, qv_real48 y);

#ifdef __cplusplus
}
#endif

#endif
