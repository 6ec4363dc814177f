/* math_call.h - the math library's functions as the database extensions
 * offer them (PostgreSQL and SQLite): one table of the functions, and one
 * call that takes doubles, goes through the nearest six-byte reals and the
 * guard library, and tells how it ended, so that each extension only turns
 * the outcome into its own kind of error. */
#ifndef QV_DB_COMMON_MATH_CALL_H
#define QV_DB_COMMON_MATH_CALL_H

#include <stddef.h>

#include <qv/qvguard.h>

typedef struct qv_db_math_function {
    const char *name; /* the SQL name: "qv_log" */
    int arity;        /* 0, 1 or 2: which of f0, f1, f2 is set */
    qv_guard_fn0 f0;
    qv_guard_fn1 f1;
    qv_guard_fn2 f2;
    int logarithm; /* 1 for the logarithm, whose domain error has its own SQLSTATE */
} qv_db_math_function;

/* Every math function, in the order of the library's exports. */
extern const qv_db_math_function qv_db_math_functions[];
extern const size_t qv_db_math_function_count;

/* The entry named `name`, NULL for none. */
const qv_db_math_function *qv_db_math_find(const char *name);

typedef enum qv_db_math_outcome {
    QV_DB_MATH_OK = 0,
    QV_DB_MATH_ARGUMENT = 1, /* an argument has no six-byte real: `status` says why, `argument` which */
    QV_DB_MATH_DOMAIN = 2,   /* the function set the library's error flag */
    QV_DB_MATH_RUNTIME = 3   /* a runtime error: `status` is its number (200, 205, 207) */
} qv_db_math_outcome;

typedef struct qv_db_math_result {
    qv_db_math_outcome outcome;
    double value;        /* QV_DB_MATH_OK: the result's exact double */
    int status;          /* QV_DB_MATH_ARGUMENT: the qv_data_status; QV_DB_MATH_RUNTIME: the error number */
    int argument;        /* QV_DB_MATH_ARGUMENT: 0-based index */
    const char *message; /* QV_DB_MATH_RUNTIME: "Runtime error 205 at 0000:1A2B." */
} qv_db_math_result;

/* Calls `f` on args[0..arity). Clears the error flag before the call and
 * after a failure, so that nothing is left for the next call. */
qv_db_math_result qv_db_math_call(const qv_db_math_function *f, const double *args);

/* "division by zero", "result out of range", "invalid argument". */
const char *qv_db_runtime_error_text(int code);

#endif
