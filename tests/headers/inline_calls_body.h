/* inline_calls_body.h - the body of inline_call_c and inline_call_cxx
 * (inline_calls.h): each function through its macro of <qv/qvcalc.h>.
 * Included once by inline_calls.c (C) and once by inline_calls_cxx.cpp
 * (C++), with QV_TEST_INLINE_CALL the name to define. */
#include <qv/qvcalc.h>

#include "inline_calls.h"

qv_real48 QV_TEST_INLINE_CALL(int f, qv_real48 x, qv_real48 y) {
    switch (f) {
    case QV_TEST_LOG: return LOG(x);
    case QV_TEST_POWER: return POWER(x, y);
    case QV_TEST_SINH: return SINH(x);
    case QV_TEST_COSH: return COSH(x);
    case QV_TEST_TANH: return TANH(x);
    case QV_TEST_ARCTANH: return ARCTANH(x);
    case QV_TEST_TAN: return TAN(x);
    case QV_TEST_COT: return COT(x);
    case QV_TEST_ARCSIN: return ARCSIN(x);
    case QV_TEST_ARCCOS: return ARCCOS(x);
    default: return ARCCOT(x);
    }
}
