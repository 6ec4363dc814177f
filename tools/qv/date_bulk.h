// date_bulk.h - the options of "qv date" and the bulk fast paths of its
// jd, fromjd, jdtext and parse conversions (see FastLines in convert.h).
#ifndef QV_TOOLS_QV_DATE_BULK_H
#define QV_TOOLS_QV_DATE_BULK_H

#include <cstdint>

namespace qv::cli {

struct DateOptions {
    bool escape = false;   // show the date text with C escapes
    bool has_max = false;  // --max given
    int16_t max = 255;     // maximum length for MAKEDATESTR / JD_DATESTR
};

// "D M Y" lines to day numbers.
const char *bulk_jd(const char *p, const char *end, const void *options, char **out,
                    char *out_end, long *lines);
// Day numbers to "D M Y".
const char *bulk_fromjd(const char *p, const char *end, const void *options, char **out,
                        char *out_end, long *lines);
// Day numbers to date text.
const char *bulk_jdtext(const char *p, const char *end, const void *options, char **out,
                        char *out_end, long *lines);
// Typed date text to "D M Y valid|invalid JD".
const char *bulk_parse(const char *p, const char *end, const void *options, char **out,
                       char *out_end, long *lines);

}  // namespace qv::cli

#endif
