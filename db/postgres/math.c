/* math.c - the math library's functions on float8 (db/common/math_call.h):
 * each argument goes to the nearest six-byte real, the function runs
 * through the guard library (a runtime error returns its number instead of
 * ending the server process), and the result comes back as its exact
 * double.
 *
 * Where the function sets the library's error flag, the query fails with
 * an error naming the function: SQLSTATE 2201E for the logarithm, 22023
 * for the others. Runtime errors 200, 205 and 207 become 22012, 22003 and
 * 22023. An argument without a six-byte real is 22003 (22023 for NaN). */
#include "pg_qv.h"

#include <utils/errcodes.h>

#include "db/common/math_call.h"

static double math_call(const char *name, const qv_db_math_function **entry, const double *args) {
    qv_db_math_result r;
    if (*entry == NULL) *entry = qv_db_math_find(name);
    r = qv_db_math_call(*entry, args);
    switch (r.outcome) {
    case QV_DB_MATH_OK: break;
    case QV_DB_MATH_ARGUMENT:
        ereport(ERROR, (errcode(r.status == QV_DATA_NAN ? ERRCODE_INVALID_PARAMETER_VALUE
                                                        : ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE),
                        errmsg("%s: %g has no six-byte real (%s)", name, args[r.argument],
                               qv_data_status_text((qv_data_status)r.status))));
        break;
    case QV_DB_MATH_DOMAIN:
        ereport(ERROR, (errcode((*entry)->logarithm ? ERRCODE_INVALID_ARGUMENT_FOR_LOG
                                                    : ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("%s: argument outside the function's domain", name)));
        break;
    case QV_DB_MATH_RUNTIME:
        ereport(ERROR, (errcode(r.status == 200   ? ERRCODE_DIVISION_BY_ZERO
                                : r.status == 205 ? ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE
                                                  : ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("%s: %s (runtime error %d)", name, qv_db_runtime_error_text(r.status), r.status),
                        errdetail("%s", r.message)));
        break;
    }
    return r.value;
}

/* One SQL function of `arity` float8 arguments; the table entry is found
 * by name on the first call. */
#define QV_MATH(sql_name, arity)                              \
    PG_FUNCTION_INFO_V1(sql_name##_sql);                      \
    Datum sql_name##_sql(PG_FUNCTION_ARGS) {                  \
        static const qv_db_math_function *entry;              \
        double args[2] = {0, 0};                              \
        for (int i = 0; i < (arity); ++i)                     \
            args[i] = PG_GETARG_FLOAT8(i);                    \
        PG_RETURN_FLOAT8(math_call(#sql_name, &entry, args)); \
    }

QV_MATH(qv_e, 0)
QV_MATH(qv_log, 1)
QV_MATH(qv_power, 2)
QV_MATH(qv_sinh, 1)
QV_MATH(qv_cosh, 1)
QV_MATH(qv_tanh, 1)
QV_MATH(qv_arctanh, 1)
QV_MATH(qv_tan, 1)
QV_MATH(qv_cot, 1)
QV_MATH(qv_arcsin, 1)
QV_MATH(qv_arccos, 1)
QV_MATH(qv_arccot, 1)
