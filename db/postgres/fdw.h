/* fdw.h - the foreign-data wrapper qv_fdw: a foreign table over a file of
 * fixed-size records, read with a layout through the data library's record
 * engine. fdw_options.c reads and checks the options and the columns,
 * fdw_scan.c plans and runs the scans (parallel ones too), fdw_import.c
 * makes tables from a layout (IMPORT FOREIGN SCHEMA). */
#ifndef QV_DB_POSTGRES_FDW_H
#define QV_DB_POSTGRES_FDW_H

#include "pg_qv.h"

#include <foreign/fdwapi.h>
#include <nodes/pg_list.h>
#include <utils/relcache.h>

/* The options of one foreign table, parsed. */
typedef struct QvFdwOptions {
    char *filename;
    char *layout_text;
    uint64_t offset;   /* bytes before the first record */
    int64_t count;     /* at most this many records; -1: all */
    char *encoding;    /* NULL: the layout's default */
    char *date_format; /* NULL: the server user's profile */
    qv_on_error on_error;
    bool ignore_partial; /* a trailing partial record is left out rather than refused */
} QvFdwOptions;

/* Parses a list of DefElem options (all names known, values checked). */
void qv_fdw_parse_options(List *options, QvFdwOptions *out);

/* The options of foreign table `relid`. */
void qv_fdw_table_options(Oid relid, QvFdwOptions *out);

/* Compiles the layout of the options; an error names the option's line and
 * column. The layout is freed when `context` is reset or deleted. */
qv_layout *qv_fdw_compile(const QvFdwOptions *options, MemoryContext context);

/* Checks that the columns of `rel` are the layout's, in order, by name,
 * with types that hold the field's values; an error names the field. */
void qv_fdw_check_columns(Relation rel, const qv_layout *layout);

/* The SQL type a layout column gets in a table made from the layout. */
const char *qv_fdw_default_type(const qv_field_info *field);

/* The records the file holds after offset (count applied); an error for an
 * offset beyond the end or a trailing partial record (unless ignored).
 * *file_size gets the file's size. */
uint64_t qv_fdw_record_count(const QvFdwOptions *options, size_t record_size, int64_t *file_size);

List *qv_fdw_import_schema(ImportForeignSchemaStmt *stmt, Oid server);

void qv_fdw_scan_routine(FdwRoutine *routine);

#endif
