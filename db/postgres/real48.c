/* real48.c - six-byte reals in SQL: bytea values of six bytes to and from
 * float8, numeric and decimal text, through the data library's exact
 * conversions (qv_real48_to_double, qv_real48_parse, qv_real48_format). */
#include "pg_qv.h"

#include <string.h>

#include <utils/builtins.h>

#include "db/common/exact.h"

/* Reads both header forms of a bytea. The _PP argument macros may hand over a value with a
   one-byte header, so length and data are taken with the _ANY macros; VARDATA would assume four
   bytes and start at the wrong place. */
qv_real48 pg_qv_real48_arg(const bytea *value, const char *function) {
    qv_real48 x;
    int length = (int)VARSIZE_ANY_EXHDR(value);
    /* ereport at ERROR does not return, so the copy below runs with exactly six bytes. */
    if (length != (int)sizeof x.b)
        ereport(ERROR, (errcode(ERRCODE_INVALID_BINARY_REPRESENTATION),
                        errmsg("%s: a six-byte real is 6 bytes, this bytea has %d", function, length)));
    memcpy(x.b, VARDATA_ANY(value), sizeof x.b);
    return x;
}

bytea *pg_qv_real48_bytea(qv_real48 x) {
    bytea *result = (bytea *)palloc(VARHDRSZ + sizeof x.b);
    /* The stored size counts the header too: 4 + 6 = 10. */
    SET_VARSIZE(result, VARHDRSZ + sizeof x.b);
    memcpy(VARDATA(result), x.b, sizeof x.b);
    return result;
}

/* Errors leave through ereport, so a caller may use the result without testing it. */
qv_real48 pg_qv_real48_from_float8(double v, const char *function) {
    qv_real48 x;
    qv_data_status status = qv_real48_from_double(v, &x);
    if (QV_DATA_FAILED(status))
        ereport(ERROR, (errcode(status == QV_DATA_NAN ? ERRCODE_INVALID_PARAMETER_VALUE
                                                      : ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE),
                        errmsg("%s: %g has no six-byte real (%s)", function, v, qv_data_status_text(status))));
    return x;
}

double pg_qv_real48_to_float8(qv_real48 x) {
    double v = 0;
    qv_real48_to_double(x, &v); /* never fails; a zero form reads as 0 */
    return v;
}

/* Publishes the record that tells the server this symbol uses the version 1 calling convention;
   without it the function cannot be called from SQL. */
PG_FUNCTION_INFO_V1(qv_real48_to_float8_sql);
/* Like the other SQL functions here, this one does not test PG_ARGISNULL, so its SQL declaration
   has to be STRICT to keep nulls out. */
Datum qv_real48_to_float8_sql(PG_FUNCTION_ARGS) {
    qv_real48 x = pg_qv_real48_arg(PG_GETARG_BYTEA_PP(0), "qv_real48_to_float8");
    PG_RETURN_FLOAT8(pg_qv_real48_to_float8(x));
}

PG_FUNCTION_INFO_V1(qv_real48_from_float8_sql);
Datum qv_real48_from_float8_sql(PG_FUNCTION_ARGS) {
    PG_RETURN_BYTEA_P(pg_qv_real48_bytea(pg_qv_real48_from_float8(PG_GETARG_FLOAT8(0), "qv_real48_from_float8")));
}

Datum pg_qv_real48_numeric(qv_real48 x) {
    char text[QV_DB_EXACT_SIZE];
    /* Goes through decimal text, not through float8, so that numeric_in receives all the digits.
       The type modifier -1 sets no precision or scale, hence nothing is rounded. */
    qv_db_real48_exact(x, text);
    return DirectFunctionCall3(numeric_in, CStringGetDatum(text), ObjectIdGetDatum(InvalidOid), Int32GetDatum(-1));
}

PG_FUNCTION_INFO_V1(qv_real48_to_numeric_sql);
Datum qv_real48_to_numeric_sql(PG_FUNCTION_ARGS) {
    PG_RETURN_DATUM(pg_qv_real48_numeric(pg_qv_real48_arg(PG_GETARG_BYTEA_PP(0), "qv_real48_to_numeric")));
}

PG_FUNCTION_INFO_V1(qv_real48_parse_sql);
Datum qv_real48_parse_sql(PG_FUNCTION_ARGS) {
    text *t = PG_GETARG_TEXT_PP(0);
    qv_real48 x;
    /* A text value has no terminating zero byte, so its length goes along; the messages below use
       text_to_cstring to get a terminated copy. */
    qv_data_status status = qv_real48_parse(VARDATA_ANY(t), VARSIZE_ANY_EXHDR(t), &x);
    /* Malformed text is told apart from a number out of range: this case gives SQLSTATE 22P02, the
       other failures give 22003. */
    if (status == QV_DATA_SYNTAX)
        ereport(ERROR, (errcode(ERRCODE_INVALID_TEXT_REPRESENTATION),
                        errmsg("qv_real48_parse: \"%s\" is not a decimal number", text_to_cstring(t))));
    if (QV_DATA_FAILED(status))
        ereport(ERROR, (errcode(ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE),
                        errmsg("qv_real48_parse: \"%s\" has no six-byte real (%s)", text_to_cstring(t),
                               qv_data_status_text(status))));
    PG_RETURN_BYTEA_P(pg_qv_real48_bytea(x));
}

PG_FUNCTION_INFO_V1(qv_real48_format_sql);
Datum qv_real48_format_sql(PG_FUNCTION_ARGS) {
    qv_real48 x = pg_qv_real48_arg(PG_GETARG_BYTEA_PP(0), "qv_real48_format");
    char text[QV_REAL48_SHORTEST_SIZE];
    qv_real48_format(x, QV_REAL48_SHORTEST, 0, text, sizeof text, NULL);
    /* cstring_to_text copies into palloc'd memory, so the local buffer may go away on return. */
    PG_RETURN_TEXT_P(cstring_to_text(text));
}
