/* functions.c - the scalar functions of the SQLite extension: six-byte
 * reals as 6-byte BLOBs to and from REAL and decimal text, day numbers and
 * dates as ISO text yyyy-mm-dd, typed dates under a short-date format, and
 * the math functions (db/common/math_call.h) on REAL. A NULL argument gives
 * NULL; a BLOB of another length, a failed math function or a runtime
 * error is an SQL error whose message names the function. All are
 * deterministic and innocuous (no side effects, safe in schemas). */
#include "sqlite_qv.h"

#include <stdio.h>
#include <string.h>

#include <qv/qvdata.h>

#include "db/common/dates.h"
#include "db/common/exact.h"
#include "db/common/math_call.h"

/* The functions here return at once when this gives 1. They set no result then, and SQLite takes
   that as NULL. */
static int any_null(int argc, sqlite3_value **argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return 1;
    return 0;
}

/* The format must hold exactly two %s, the first for the name and the second for the detail.
   Messages are cut at 511 bytes; SQLite copies the text, so the local buffer is enough. */
static void fail(sqlite3_context *ctx, const char *format, const char *name, const char *detail) {
    char message[512];
    snprintf(message, sizeof message, format, name, detail);
    sqlite3_result_error(ctx, message, -1);
}

/* The six bytes of a BLOB argument, or 0 after setting the error. */
static int real48_arg(sqlite3_context *ctx, sqlite3_value *value, qv_real48 *x) {
    int length = sqlite3_value_bytes(value);
    /* The name comes from the user data given at registration, so a function that calls this
       helper must be registered with its name there, not with a math table entry. */
    const char *name = (const char *)sqlite3_user_data(ctx);
    if (sqlite3_value_type(value) != SQLITE_BLOB) {
        fail(ctx, "%s: a six-byte real is a BLOB of 6 bytes, %s", name, "not a value of another type");
        return 0;
    }
    /* The exact length is required before the copy: a shorter BLOB would be read past its end, and
       a longer one would be silently cut. */
    if (length != 6) {
        char detail[48];
        snprintf(detail, sizeof detail, "this BLOB has %d", length);
        fail(ctx, "%s: a six-byte real is a BLOB of 6 bytes, %s", name, detail);
        return 0;
    }
    memcpy(x->b, sqlite3_value_blob(value), 6);
    return 1;
}

/* The order in the test matters: NULL is sorted out first, since real48_arg would report it as a
   value of another type. */
static void real48_to_float8(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    qv_real48 x;
    double v = 0;
    if (any_null(argc, argv) || !real48_arg(ctx, argv[0], &x)) return;
    qv_real48_to_double(x, &v);
    sqlite3_result_double(ctx, v);
}

/* The result is TEXT because SQLite has no decimal type; a REAL would round the digits that
   qv_db_real48_exact writes. */
static void real48_to_numeric(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    qv_real48 x;
    char text[QV_DB_EXACT_SIZE];
    if (any_null(argc, argv) || !real48_arg(ctx, argv[0], &x)) return;
    sqlite3_result_text(ctx, text, (int)qv_db_real48_exact(x, text), SQLITE_TRANSIENT);
}

static void real48_from_float8(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    qv_real48 x;
    qv_data_status status;
    if (any_null(argc, argv)) return;
    /* SQLite converts the argument to REAL by its own rules, so an INTEGER is accepted and text
       that is not a number counts as 0. */
    status = qv_real48_from_double(sqlite3_value_double(argv[0]), &x);
    if (QV_DATA_FAILED(status)) {
        fail(ctx, "%s: no six-byte real (%s)", "qv_real48_from_float8", qv_data_status_text(status));
        return;
    }
    sqlite3_result_blob(ctx, x.b, 6, SQLITE_TRANSIENT);
}

static void real48_parse(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    qv_real48 x;
    const char *t;
    qv_data_status status;
    if (any_null(argc, argv)) return;
    /* The text is fetched before its byte count, so that the count belongs to the UTF-8 form. A
       numeric argument is turned into text here and then parsed. */
    t = (const char *)sqlite3_value_text(argv[0]);
    status = qv_real48_parse(t, (size_t)sqlite3_value_bytes(argv[0]), &x);
    if (QV_DATA_FAILED(status)) {
        fail(ctx, "%s: no six-byte real (%s)", "qv_real48_parse", qv_data_status_text(status));
        return;
    }
    sqlite3_result_blob(ctx, x.b, 6, SQLITE_TRANSIENT);
}

static void real48_format(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    qv_real48 x;
    char text[QV_REAL48_SHORTEST_SIZE];
    if (any_null(argc, argv) || !real48_arg(ctx, argv[0], &x)) return;
    qv_real48_format(x, QV_REAL48_SHORTEST, 0, text, sizeof text, NULL);
    /* SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the buffer is on the
       stack. */
    sqlite3_result_text(ctx, text, -1, SQLITE_TRANSIENT);
}

/* Day number 0 stands for no date. It and a day that qv_db_iso_of_jd refuses leave the result
   unset, which is NULL. The length 10 is that of yyyy-mm-dd; the array has one more byte for the
   terminator. */
static void result_iso(sqlite3_context *ctx, int32_t jd) {
    char iso[11];
    if (jd != 0 && qv_db_iso_of_jd(jd, iso)) sqlite3_result_text(ctx, iso, 10, SQLITE_TRANSIENT);
    /* else NULL */
}

static void date_jd(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    int32_t jd;
    if (any_null(argc, argv)) return;
    jd = qv_db_jd_of_iso((const char *)sqlite3_value_text(argv[0]), (size_t)sqlite3_value_bytes(argv[0]));
    /* Text that gives no day number yields NULL instead of an error. */
    if (jd != 0) sqlite3_result_int(ctx, jd);
}

static void jd_date(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    sqlite3_int64 jd;
    if (any_null(argc, argv)) return;
    jd = sqlite3_value_int64(argv[0]);
    /* The range is tested before narrowing to 32 bits; otherwise 4294967297 would be cut to 1 and
       shown as a real date. */
    if (jd >= INT32_MIN && jd <= INT32_MAX) result_iso(ctx, (int32_t)jd);
}

static void makejds(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    /* With one argument the format is dd.mm.yyyy. For an SQL NULL as second argument the pointer
       is null, but the check below returns before it is used. */
    const char *format = argc > 1 ? (const char *)sqlite3_value_text(argv[1]) : "dd.mm.yyyy";
    int32_t jd = 0;
    if (any_null(argc, argv)) return;
    switch (qv_db_makejds((const char *)sqlite3_value_text(argv[0]), (size_t)sqlite3_value_bytes(argv[0]), format,
                          &jd)) {
    /* The day number is passed on as it is, so a 0 comes back as 0 here, whereas qv_date_jd turns
       0 into NULL. */
    case QV_DB_DATE_OK: sqlite3_result_int(ctx, jd); break;
    case QV_DB_DATE_FORMAT: fail(ctx, "%s: '%s' is not a short-date format", "qv_makejds", format); break;
    case QV_DB_DATE_LENGTH: fail(ctx, "%s: %s", "qv_makejds", "a typed date has at most 255 bytes"); break;
    }
}

static void dbdate(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (any_null(argc, argv)) return;
    /* The day number goes straight to result_iso, so a 0 becomes NULL. */
    result_iso(ctx, qv_db_dbdate((const char *)sqlite3_value_text(argv[0]), (size_t)sqlite3_value_bytes(argv[0])));
}

/* One callback serves all the math functions; the table entry in the user data says which one is
   meant and supplies the name for messages. */
static void math(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    const qv_db_math_function *f = (const qv_db_math_function *)sqlite3_user_data(ctx);
    double args[2] = {0, 0};
    qv_db_math_result r;
    char detail[128];
    if (any_null(argc, argv)) return;
    /* The bound of 2 keeps the loop inside args whatever the arity; an argument that was not given
       stays 0. */
    for (int i = 0; i < argc && i < 2; ++i)
        args[i] = sqlite3_value_double(argv[i]);
    r = qv_db_math_call(f, args);
    switch (r.outcome) {
    case QV_DB_MATH_OK: sqlite3_result_double(ctx, r.value); break;
    case QV_DB_MATH_ARGUMENT:
        /* r.argument counts from zero, the message from one: a bad second argument has r.argument
           1 and is reported as argument 2. */
        snprintf(detail, sizeof detail, "argument %d has no six-byte real (%s)", r.argument + 1,
                 qv_data_status_text((qv_data_status)r.status));
        fail(ctx, "%s: %s", f->name, detail);
        break;
    case QV_DB_MATH_DOMAIN: fail(ctx, "%s: %s", f->name, "argument outside the function's domain"); break;
    case QV_DB_MATH_RUNTIME:
        snprintf(detail, sizeof detail, "%s (runtime error %d)", qv_db_runtime_error_text(r.status), r.status);
        fail(ctx, "%s: %s", f->name, detail);
        break;
    }
}

/* Registration stops at the first failure and returns its code; functions registered before it
   stay on the connection. */
int qv_sqlite_register_functions(sqlite3 *db) {
    /* SQLite picks a function by name and argument count, so qv_makejds has two entries that share
       one callback. The callback tells them apart by argc. */
    static const struct {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    } kFunctions[] = {
        {"qv_real48_to_float8", 1, real48_to_float8},
        {"qv_real48_to_numeric", 1, real48_to_numeric},
        {"qv_real48_from_float8", 1, real48_from_float8},
        {"qv_real48_parse", 1, real48_parse},
        {"qv_real48_format", 1, real48_format},
        {"qv_date_jd", 1, date_jd},
        {"qv_jd_date", 1, jd_date},
        {"qv_makejds", 1, makejds},
        {"qv_makejds", 2, makejds},
        {"qv_dbdate", 1, dbdate},
    };
    /* SQLITE_DETERMINISTIC lets SQLite use the functions in indexes and evaluate constant calls
       once. A function added here whose result can change for the same arguments must not get this
       flag. */
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = SQLITE_OK;
    for (size_t i = 0; rc == SQLITE_OK && i < sizeof kFunctions / sizeof kFunctions[0]; ++i)
        rc = sqlite3_create_function(db, kFunctions[i].name, kFunctions[i].args, flags, (void *)kFunctions[i].name,
                                     kFunctions[i].fn, NULL, NULL);
    /* The user data is the table entry itself, not the name as above, because math needs the whole
       entry. SQLite keeps the pointer, so the table must live as long as the connection. */
    for (size_t i = 0; rc == SQLITE_OK && i < qv_db_math_function_count; ++i)
        rc = sqlite3_create_function(db, qv_db_math_functions[i].name, qv_db_math_functions[i].arity, flags,
                                     (void *)&qv_db_math_functions[i], math, NULL, NULL);
    return rc;
}
