/* pg_qv.h - what the files of the PostgreSQL extension qv share: the
 * PostgreSQL headers, the qv headers under their prefixed names (elog.h
 * takes LOG), and the conversions between six-byte values and SQL values.
 *
 * Every failure becomes a PostgreSQL error (ereport), which ends the
 * statement and leaves the session usable; nothing here ends the server
 * process. */
#ifndef QV_DB_POSTGRES_PG_QV_H
#define QV_DB_POSTGRES_PG_QV_H

#include <postgres.h>

#include <fmgr.h>

#define QV_PREFIXED_NAMES
#include <qv/qvcalc.h>
#include <qv/qvdata.h>
#include <qv/qvdate.h>
#include <qv/qvguard.h>

/* The six bytes of a bytea argument; a bytea of another length is an error
 * (SQLSTATE 22P03) that names `function` and the length. */
qv_real48 pg_qv_real48_arg(const bytea *value, const char *function);

/* A new bytea holding the six bytes. */
bytea *pg_qv_real48_bytea(qv_real48 x);

/* The nearest six-byte real of a float8 argument of `function`; NaN, an
 * infinity or a magnitude beyond the largest six-byte real is an error
 * (22003, 22023 for NaN). A magnitude below the smallest becomes zero. */
qv_real48 pg_qv_real48_from_float8(double v, const char *function);

/* The exact decimal value as a numeric: every digit after the point that
 * the value has (at most 167), trailing zeros and a bare point dropped. */
Datum pg_qv_real48_numeric(qv_real48 x);

/* The exact value (every form of zero gives 0). */
double pg_qv_real48_to_float8(qv_real48 x);

#endif
