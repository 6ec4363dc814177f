/* exact.h - the exact decimal value of a six-byte real as the database
 * extensions show it (numeric in PostgreSQL, text in SQLite): every digit
 * after the point that the value has (at most 167), trailing zeros and a
 * bare point dropped ("1", "0.1000000000000227373675443232059478759765625"). */
#ifndef QV_DB_COMMON_EXACT_H
#define QV_DB_COMMON_EXACT_H

#include <stddef.h>

#include <qv/qvdata.h>

#define QV_DB_EXACT_SIZE QV_REAL48_FORMAT_SIZE(QV_REAL48_MAX_DIGITS)

/* Writes the text and a zero into text (QV_DB_EXACT_SIZE bytes); returns
 * its length. */
size_t qv_db_real48_exact(qv_real48 x, char *text);

#endif
