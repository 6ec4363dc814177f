/* math.c - the math library's functions on float8: each argument goes to
 * the nearest six-byte real, the function runs through the guard library
 * (a runtime error returns its number instead of ending the server
 * process), and the result comes back as its exact double.
 *
 * Where the function sets the library's error flag, the query fails with
 * an error naming the function: SQLSTATE 2201E for the logarithm, 22023
 * for the others. Runtime errors 200, 205 and 207 become 22012, 22003 and
 * 22023. The flag is cleared before each call and after an error, so one
 * failing query leaves nothing behind for the next. */
#include "pg_qv.h"

#include <utils/errcodes.h>

static void raise_runtime_error(const char *function, int code) {
    int sqlstate = code == 200   ? ERRCODE_DIVISION_BY_ZERO
                   : code == 205 ? ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE
                                 : ERRCODE_INVALID_PARAMETER_VALUE;
    const char *what = code == 200 ? "division by zero" : code == 205 ? "result out of range"
                                                                      : "invalid argument";
    qv_SETLAUFZEITFEHLER(0);
    ereport(ERROR, (errcode(sqlstate), errmsg("%s: %s (runtime error %d)", function, what, code),
                    errdetail("%s", qv_guard_last_message())));
}

/* The result of a guarded call that returned `code`, under the flag. */
static double result_of(const char *function, int code, qv_real48 result, int sqlstate) {
    if (code != 0) raise_runtime_error(function, code);
    if (qv_LAUFZEITFEHLER() != 0) {
        qv_SETLAUFZEITFEHLER(0);
        ereport(ERROR, (errcode(sqlstate), errmsg("%s: argument outside the function's domain", function)));
    }
    return pg_qv_real48_to_float8(result);
}

static double call1(const char *function, qv_guard_fn1 fn, double x, int sqlstate) {
    qv_real48 a = pg_qv_real48_from_float8(x, function), r = {{0}};
    int code;
    qv_SETLAUFZEITFEHLER(0);
    code = qv_guard_call1(fn, &a, &r);
    return result_of(function, code, r, sqlstate);
}

#define QV_MATH1(sql_name, fn, sqlstate)                                       \
    PG_FUNCTION_INFO_V1(sql_name##_sql);                                       \
    Datum sql_name##_sql(PG_FUNCTION_ARGS) {                                   \
        PG_RETURN_FLOAT8(call1(#sql_name, fn, PG_GETARG_FLOAT8(0), sqlstate)); \
    }

QV_MATH1(qv_log, qv_LOG, ERRCODE_INVALID_ARGUMENT_FOR_LOG)
QV_MATH1(qv_sinh, qv_SINH, ERRCODE_INVALID_PARAMETER_VALUE)
QV_MATH1(qv_cosh, qv_COSH, ERRCODE_INVALID_PARAMETER_VALUE)
QV_MATH1(qv_tanh, qv_TANH, ERRCODE_INVALID_PARAMETER_VALUE)
QV_MATH1(qv_arctanh, qv_ARCTANH, ERRCODE_INVALID_PARAMETER_VALUE)
QV_MATH1(qv_tan, qv_TAN, ERRCODE_INVALID_PARAMETER_VALUE)
QV_MATH1(qv_cot, qv_COT, ERRCODE_INVALID_PARAMETER_VALUE)
QV_MATH1(qv_arcsin, qv_ARCSIN, ERRCODE_INVALID_PARAMETER_VALUE)
QV_MATH1(qv_arccos, qv_ARCCOS, ERRCODE_INVALID_PARAMETER_VALUE)
QV_MATH1(qv_arccot, qv_ARCCOT, ERRCODE_INVALID_PARAMETER_VALUE)

PG_FUNCTION_INFO_V1(qv_power_sql);
Datum qv_power_sql(PG_FUNCTION_ARGS) {
    qv_real48 x = pg_qv_real48_from_float8(PG_GETARG_FLOAT8(0), "qv_power");
    qv_real48 y = pg_qv_real48_from_float8(PG_GETARG_FLOAT8(1), "qv_power");
    qv_real48 r = {{0}};
    int code;
    qv_SETLAUFZEITFEHLER(0);
    code = qv_guard_call2(qv_POWER, &x, &y, &r);
    PG_RETURN_FLOAT8(result_of("qv_power", code, r, ERRCODE_INVALID_PARAMETER_VALUE));
}

PG_FUNCTION_INFO_V1(qv_e_sql);
Datum qv_e_sql(PG_FUNCTION_ARGS) {
    qv_real48 r = {{0}};
    int code;
    qv_SETLAUFZEITFEHLER(0);
    code = qv_guard_call0(qv_E, &r);
    PG_RETURN_FLOAT8(result_of("qv_e", code, r, ERRCODE_INVALID_PARAMETER_VALUE));
}
