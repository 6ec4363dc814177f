/* exact.c - the exact decimal of a six-byte real (exact.h): the fixed
 * format with the most decimals, which shows every value exactly, trimmed. */
#include "db/common/exact.h"

#include <string.h>

size_t qv_db_real48_exact(qv_real48 x, char *text) {
    size_t length = 0;
    qv_real48_format(x, QV_REAL48_DECIMALS, QV_REAL48_MAX_DIGITS, text, QV_DB_EXACT_SIZE, &length);
    if (memchr(text, '.', length) != NULL) {
        while (length > 0 && text[length - 1] == '0')
            --length;
        if (length > 0 && text[length - 1] == '.') --length;
    }
    text[length] = '\0';
    return length;
}
