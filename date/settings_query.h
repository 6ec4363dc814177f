/* settings_query.h - asks a loaded date library which settings are in
 * force, for the qv tool's "date settings". A symbol of libqvdate.so
 * outside the module's export table of 19 functions: no program of the
 * platform calls it, and it is not part of the installed headers.
 *
 * It copies what the library's load-time read left: the order (0 month,
 * day, year; 1 day, month, year; 2 year, month, day), the separator (the
 * zero character included) and the format text the two came from (the
 * profile's value, or the default format when the profile had none). It
 * reads nothing and changes nothing, so it may be called at any time. */
#ifndef QV_DATE_SETTINGS_QUERY_H
#define QV_DATE_SETTINGS_QUERY_H

#include <qv/qvtypes.h>

typedef struct qv_date_settings_in_force {
    uint8_t order;
    char separator;
    char format[202]; /* zero-terminated, at most 201 characters */
} qv_date_settings_in_force;

QV_API void qv_date_settings_query(qv_date_settings_in_force *out);

#endif
