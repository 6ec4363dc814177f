/* sqlite_qv.h - what the files of the SQLite extension libqvsqlite share:
 * the extension API (the functions come through the pointer table SQLite
 * hands to the entry point) and the two parts' registrations. */
#ifndef QV_DB_SQLITE_SQLITE_QV_H
#define QV_DB_SQLITE_SQLITE_QV_H

#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT3

/* The scalar functions (functions.c). */
int qv_sqlite_register_functions(sqlite3 *db);

/* The virtual table module qv_records (records.c). */
int qv_sqlite_register_records(sqlite3 *db);

#endif
