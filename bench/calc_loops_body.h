/* calc_loops_body.h - the bodies of the loops of calc_loops.h, for the
 * calling form QV_BENCH_FORM (c or cxx): each stores every result, as a
 * host filling an array does, so that no call can be left out. Included
 * once by calc_loops_c.c and once by calc_loops_cxx.cpp. */
#include <math.h>
#include <stddef.h>

#include <qv/qvcalc.h>

#include "bench/calc_loops.h"

#define QV_BENCH_CAT2(a, b, c) a##b##_##c
#define QV_BENCH_CAT(a, b, c) QV_BENCH_CAT2(a, b, c)
#define QV_BENCH_NAME(f) QV_BENCH_CAT(qv_bench_, QV_BENCH_FORM, f)

#define QV_BENCH_UNARY(f, type)                                 \
    void QV_BENCH_NAME(f)(const type *x, type *out, size_t n) { \
        for (size_t i = 0; i < n; ++i) out[i] = f(x[i]);        \
    }
#define QV_BENCH_BINARY(f, type)                                               \
    void QV_BENCH_NAME(f)(const type *x, const type *y, type *out, size_t n) { \
        for (size_t i = 0; i < n; ++i) out[i] = f(x[i], y[i]);                 \
    }

QV_BENCH_UNARY(LOG, qv_real48)
QV_BENCH_BINARY(POWER, qv_real48)
QV_BENCH_UNARY(SINH, qv_real48)
QV_BENCH_UNARY(COSH, qv_real48)
QV_BENCH_UNARY(TANH, qv_real48)
QV_BENCH_UNARY(TAN, qv_real48)
QV_BENCH_UNARY(ARCSIN, qv_real48)
QV_BENCH_UNARY(ARCCOS, qv_real48)
QV_BENCH_UNARY(ARCTANH, qv_real48)
QV_BENCH_UNARY(COT, qv_real48)
QV_BENCH_UNARY(ARCCOT, qv_real48)
QV_BENCH_UNARY(log10, double)
QV_BENCH_BINARY(pow, double)
QV_BENCH_UNARY(sinh, double)
QV_BENCH_UNARY(cosh, double)
QV_BENCH_UNARY(tanh, double)
QV_BENCH_UNARY(tan, double)
QV_BENCH_UNARY(asin, double)
QV_BENCH_UNARY(acos, double)
QV_BENCH_UNARY(atanh, double)

/* The cotangent and the arc cotangent (range 0..pi) from glibc's tan and atan. */
static double cot(double x) { return 1.0 / tan(x); }
static double arccot(double x) { return 1.5707963267948966 - atan(x); }
QV_BENCH_UNARY(cot, double)
QV_BENCH_UNARY(arccot, double)
