// date_bulk.cpp - the bulk fast paths of "qv date jd", "jdtext" and
// "parse": the usual line layouts recognised from byte masks of the line's
// first 16 bytes, their digit runs turned into numbers word-wise, results
// formatted straight into the output buffer. DATE_JD is called once a line:
// the data library's array form computes CHECK_DATE beside it and costs
// more a date than the call. A line in
// any other layout is left to the conversion's strict path, so that every
// result, message and count stays what that path gives.
#include "tools/qv/date_bulk.h"

#include "tools/qv/convert.h"
#include "tools/qv/digits.h"
#include "tools/qv/lines.h"

#include <cstring>
#include <qv/qvdate.h>

namespace qv::cli {
namespace {

// "D M Y\n": three runs of 1 to 4 digits with one blank between them.
// Every such field is a 16-bit value without a sign, as the strict parser
// would read it.
inline const char *scan_dmy(const char *p, int16_t *d, int16_t *m, int16_t *y) {
    Shape16 s = shape16(p);
    unsigned before = (1u << s.end) - 1;  // end <= 16
    unsigned blanks = s.blanks & before;
    unsigned b1 = static_cast<unsigned>(__builtin_ctz(blanks | 0x10000u));
    unsigned rest = blanks & (blanks - 1);
    unsigned b2 = static_cast<unsigned>(__builtin_ctz(rest | 0x10000u));
    unsigned l1 = b1, l2 = b2 - b1 - 1, l3 = s.end - b2 - 1;
    // One test for all of it: the line ends within the 16 bytes, nothing
    // but digits and exactly two blanks before its end, runs of 1..4.
    bool ok = (s.end < 16) & (((s.digits | blanks) & before) == before) &
              ((rest & (rest - 1)) == 0) & (((l1 - 1) | (l2 - 1) | (l3 - 1)) < 4);
    if (!ok) return nullptr;
    uint32_t a, b;
    two_runs_value(p, l1, p + b1 + 1, l2, &a, &b);
    *d = static_cast<int16_t>(a);
    *m = static_cast<int16_t>(b);
    *y = static_cast<int16_t>(run_value(p + b2 + 1, l3));
    return p + s.end + 1;
}

__attribute__((noinline)) char *put_other_number(char *o, int32_t v) { return put_signed(o, v); }

// A day number: 0, or seven digits for every valid one.
__attribute__((always_inline)) inline char *put_day_number(char *o, int32_t jd) {
    uint32_t v = static_cast<uint32_t>(jd);
    if (v - 1000000u < 9000000u) {
        uint64_t w = eight_digits(v) >> 8;  // the leading zero out
        std::memcpy(o, &w, 8);
        return o + 7;
    }
    return put_other_number(o, jd);
}

// "D M Y": the usual dates (day and month 0..99, a four-digit year)
// without a branch on their digits, any other values field by field.
inline char *put_dmy(char *o, int16_t d, int16_t m, int16_t y) {
    if (static_cast<uint16_t>(d) < 100 && static_cast<uint16_t>(m) < 100 &&
        static_cast<uint16_t>(y - 1000) < 9000) {
        o = put_below_100(o, static_cast<uint32_t>(d));
        *o++ = ' ';
        o = put_below_100(o, static_cast<uint32_t>(m));
        *o++ = ' ';
        std::memcpy(o, kDigitPairs.text + 2 * (y / 100), 2);
        std::memcpy(o + 2, kDigitPairs.text + 2 * (y % 100), 2);
        return o + 4;
    }
    o = put_i16(o, d);
    *o++ = ' ';
    o = put_i16(o, m);
    *o++ = ' ';
    return put_i16(o, y);
}

}  // namespace

const char *bulk_jd(const char *p, const char *end, const void *, char **out, char *out_end,
                    long *lines) {
    return fast_lines(p, end, out, out_end, lines, [](const char *line, char *&o) -> const char * {
        int16_t d, m, y;
        const char *next = scan_dmy(line, &d, &m, &y);
        if (next == nullptr) return nullptr;
        o = put_day_number(o, DATE_JD(d, m, y));
        *o++ = '\n';
        return next;
    });
}

const char *bulk_jdtext(const char *p, const char *end, const void *options, char **out,
                        char *out_end, long *lines) {
    const auto &opt = *static_cast<const DateOptions *>(options);
    if (opt.escape) return p;
    const int16_t max = opt.max;
    return fast_lines(p, end, out, out_end, lines, [max](const char *line, char *&o) -> const char * {
        // 1 to 8 digits, the line's end right after them.
        Shape16 s = shape16(line);
        unsigned before = (1u << s.end) - 1;
        if (s.end - 1 >= 8 || (s.digits & before) != before) return nullptr;
        int32_t jd = static_cast<int32_t>(digits_value(line, s.end));
        // The text (at most 20 bytes and its zero) goes straight into the
        // output; the zero is then overwritten by the line's end.
        JD_DATESTR(o, jd, max);
        o = find_zero(o);
        *o++ = '\n';
        return line + s.end + 1;
    });
}

const char *bulk_parse(const char *p, const char *end, const void *, char **out, char *out_end,
                       long *lines) {
    return fast_lines(p, end, out, out_end, lines, [](const char *line, char *&o) -> const char * {
        const char *nl = find_newline(line);
        std::size_t len = static_cast<std::size_t>(nl - line);
        if (len > 0 && line[len - 1] == '\r') --len;
        if (len > 255) return nullptr;
        qv_short_string text;
        text.len = static_cast<uint8_t>(len);
        // Short lines are copied in one fixed-size move: the input buffer
        // goes on for 64 bytes past the line, the short string has room.
        if (len <= 32) std::memcpy(text.text, line, 32);
        else std::memcpy(text.text, line, len);
        // A year left at -32768 means nothing was written (as in
        // run_parse): such texts (blank lines among them) take the strict
        // path.
        int16_t d = 0, m = 0, y = INT16_MIN;
        qv_bool ok = GETDATUM(&text, &d, &m, &y);
        if (y == INT16_MIN) return nullptr;
        o = put_dmy(o, d, m, y);
        if (ok) {
            std::memcpy(o, " valid ", 7);
            o = put_day_number(o + 7, DATE_JD(d, m, y));
        } else {
            std::memcpy(o, " invalid 0", 10);
            o += 10;
        }
        *o++ = '\n';
        return nl + 1;
    });
}

}  // namespace qv::cli
