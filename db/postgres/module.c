/* module.c - the PostgreSQL extension qv: the module's magic block, which
 * lets the server check at load time that the module was built for its
 * major version. The functions are in real48.c, dates.c, math.c and the
 * foreign-data wrapper in fdw*.c; qv--1.0.sql declares them. */
#include "pg_qv.h"

PG_MODULE_MAGIC;
