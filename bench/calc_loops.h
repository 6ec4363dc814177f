/* calc_loops.h - loops that call the exports of libqvcalc the way a host
 * program does: qv_real48 values through <qv/qvcalc.h>, an array in and an
 * array out, beside loops of the same shape over glibc's double function of
 * the same name. calc_loops_c.c compiles them as C, calc_loops_cxx.cpp as
 * C++ (both from calc_loops_body.h), so that each calling form is measured
 * as its compiler builds it; calc_forms_bench.cpp times them. */
#ifndef QV_BENCH_CALC_LOOPS_H
#define QV_BENCH_CALC_LOOPS_H

#include <stddef.h>

#include <qv/qvtypes.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QV_BENCH_LOOP_DECLS(form)                                                                   \
    void qv_bench_##form##_LOG(const qv_real48 *x, qv_real48 *out, size_t n);                       \
    void qv_bench_##form##_POWER(const qv_real48 *x, const qv_real48 *y, qv_real48 *out, size_t n); \
    void qv_bench_##form##_SINH(const qv_real48 *x, qv_real48 *out, size_t n);                      \
    void qv_bench_##form##_COSH(const qv_real48 *x, qv_real48 *out, size_t n);                      \
    void qv_bench_##form##_TANH(const qv_real48 *x, qv_real48 *out, size_t n);                      \
    void qv_bench_##form##_TAN(const qv_real48 *x, qv_real48 *out, size_t n);                       \
    void qv_bench_##form##_ARCSIN(const qv_real48 *x, qv_real48 *out, size_t n);                    \
    void qv_bench_##form##_ARCCOS(const qv_real48 *x, qv_real48 *out, size_t n);                    \
    void qv_bench_##form##_ARCTANH(const qv_real48 *x, qv_real48 *out, size_t n);                   \
    void qv_bench_##form##_COT(const qv_real48 *x, qv_real48 *out, size_t n);                       \
    void qv_bench_##form##_ARCCOT(const qv_real48 *x, qv_real48 *out, size_t n);                    \
    void qv_bench_##form##_log10(const double *x, double *out, size_t n);                           \
    void qv_bench_##form##_pow(const double *x, const double *y, double *out, size_t n);            \
    void qv_bench_##form##_sinh(const double *x, double *out, size_t n);                            \
    void qv_bench_##form##_cosh(const double *x, double *out, size_t n);                            \
    void qv_bench_##form##_tanh(const double *x, double *out, size_t n);                            \
    void qv_bench_##form##_tan(const double *x, double *out, size_t n);                             \
    void qv_bench_##form##_asin(const double *x, double *out, size_t n);                            \
    void qv_bench_##form##_acos(const double *x, double *out, size_t n);                            \
    void qv_bench_##form##_atanh(const double *x, double *out, size_t n);                           \
    void qv_bench_##form##_cot(const double *x, double *out, size_t n);                             \
    void qv_bench_##form##_arccot(const double *x, double *out, size_t n);

QV_BENCH_LOOP_DECLS(c)
QV_BENCH_LOOP_DECLS(cxx)

#ifdef __cplusplus
}
#endif

#endif
