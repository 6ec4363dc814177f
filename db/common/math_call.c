/* math_call.c - the table of the math functions and the guarded call that
 * the database extensions share (math_call.h). */
#include "db/common/math_call.h"

#include <string.h>

#include <qv/qvcalc.h>
#include <qv/qvdata.h>

/* Runs a math function found by name on doubles: the arguments become six-byte reals, the guard
   library makes the call, and its ending is sorted into one outcome. A row's arity alone decides
   which pointer is called, so it must match the one pointer the row sets. The library's error flag
   is state shared between calls. */
const qv_db_math_function qv_db_math_functions[] = {
    {"qv_e", 0, E, NULL, NULL, 0},
    {"qv_log", 1, NULL, LOG, NULL, 1},
    {"qv_power", 2, NULL, NULL, POWER, 0},
    {"qv_sinh", 1, NULL, SINH, NULL, 0},
    {"qv_cosh", 1, NULL, COSH, NULL, 0},
    {"qv_tanh", 1, NULL, TANH, NULL, 0},
    {"qv_arctanh", 1, NULL, ARCTANH, NULL, 0},
    {"qv_tan", 1, NULL, TAN, NULL, 0},
    {"qv_cot", 1, NULL, COT, NULL, 0},
    {"qv_arcsin", 1, NULL, ARCSIN, NULL, 0},
    {"qv_arccos", 1, NULL, ARCCOS, NULL, 0},
    {"qv_arccot", 1, NULL, ARCCOT, NULL, 0},
};
const size_t qv_db_math_function_count = sizeof qv_db_math_functions / sizeof qv_db_math_functions[0];

const qv_db_math_function *qv_db_math_find(const char *name) {
    for (size_t i = 0; i < qv_db_math_function_count; ++i)
        if (strcmp(qv_db_math_functions[i].name, name) == 0) return &qv_db_math_functions[i];
    return NULL;
}

const char *qv_db_runtime_error_text(int code) {
    switch (code) {
    case 200: return "division by zero";
    case 205: return "result out of range";
    /* Runtime error 207 ends here, as does any other code. */
    default: return "invalid argument";
    }
}

qv_db_math_result qv_db_math_call(const qv_db_math_function *f, const double *args) {
    qv_db_math_result result = {QV_DB_MATH_OK, 0.0, 0, 0, ""};
    qv_real48 x[2] = {{{0}}, {{0}}}, r = {{0}};
    int code = 0;
    for (int i = 0; i < f->arity; ++i) {
        qv_data_status status = qv_real48_from_double(args[i], &x[i]);
        /* The first argument that fails ends the call before the function runs or the error flag
           is touched. */
        if (QV_DATA_FAILED(status)) {
            result.outcome = QV_DB_MATH_ARGUMENT;
            result.status = (int)status;
            result.argument = i;
            return result;
        }
    }
    /* A flag still set from earlier would make a good result look like a domain error below. */
    SETLAUFZEITFEHLER(0);
    if (f->arity == 0)
        code = qv_guard_call0(f->f0, &r);
    else if (f->arity == 1)
        code = qv_guard_call1(f->f1, &x[0], &r);
    else
        code = qv_guard_call2(f->f2, &x[0], &x[1], &r);
    /* A runtime error outranks the flag, which is looked at only when the guard returned 0. */
    if (code != 0) {
        result.outcome = QV_DB_MATH_RUNTIME;
        result.status = code;
        result.message = qv_guard_last_message();
    } else if (LAUFZEITFEHLER() != 0) {
        result.outcome = QV_DB_MATH_DOMAIN;
    } else {
        qv_real48_to_double(r, &result.value); /* never fails; a zero form reads as 0 */
        return result;
    }
    /* Only the two failures after the call get here; success has already returned. */
    SETLAUFZEITFEHLER(0);
    return result;
}
