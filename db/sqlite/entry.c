/* entry.c - the entry point of the SQLite extension libqvsqlite.so, named
 * as SQLite derives it from the file name (sqlite3_qvsqlite_init), so that
 * `.load libqvsqlite` and load_extension('libqvsqlite') find it. It
 * registers the scalar functions and the virtual table module qv_records
 * on the connection. */
#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT1

#include "sqlite_qv.h"

#ifdef __cplusplus
extern "C"
#endif
    __attribute__((visibility("default"))) int
    sqlite3_qvsqlite_init(sqlite3 *db, char **error, const sqlite3_api_routines *api);

int sqlite3_qvsqlite_init(sqlite3 *db, char **error, const sqlite3_api_routines *api) {
    int rc;
    SQLITE_EXTENSION_INIT2(api);
    (void)error;
    rc = qv_sqlite_register_functions(db);
    if (rc == SQLITE_OK) rc = qv_sqlite_register_records(db);
    return rc;
}
