// anchors.h - what a user would pick instead of the qv libraries, measured
// in the same run: the Neri-Schneider calendar algorithms, std::chrono's
// civil calendar, strptime and sscanf for parsing, a fixed-layout SSE4.1
// scan, std::to_chars and a digit-pair table for formatting, double and __float128 arithmetic and glibc's double
// functions. Each is an out-of-line function in the shared library
// qv-bench-anchors, so that every anchor costs one call through the PLT
// as the libraries' functions do.
#ifndef QV_BENCH_ANCHORS_H
#define QV_BENCH_ANCHORS_H

#include <cstdint>

#include <qv/qvtypes.h>

namespace qv::bench::anchor {

// Neri-Schneider: days since 1 January 1970 of a proleptic Gregorian date,
// and back.
int32_t ns_to_days(int32_t year, uint32_t month, uint32_t day);
struct Civil {
    int32_t year;
    uint32_t month, day;
};
Civil ns_from_days(int32_t days);

// std::chrono's civil calendar, the same two ways.
int32_t chrono_to_days(int32_t year, uint32_t month, uint32_t day);
Civil chrono_from_days(int32_t days);

// Parsing "d.m.y" text: strptime("%d.%m.%Y") and sscanf("%d.%d.%d").
// Each returns day + 32 * month + 512 * year, or -1 when nothing was read.
int32_t parse_strptime(const char *text);
int32_t parse_sscanf(const char *text);

// strptime("%d.%m.%Y") and the day number of what it read (Neri-Schneider,
// astronomers' count), 0 when nothing was read or the date is not one of
// 1582..2399.
int32_t parse_strptime_jd(const char *text);

// A fixed-layout scan with SSE4.1 byte shuffles: texts laid out as d.m.yy,
// d.m.yyyy, dd.mm.yy, dd.mm.yyyy and the mixed widths of these (any one
// separator) are read at fixed offsets, every other text by a plain scan
// of three numbers; day first, two-digit years widened to 1980..2079, the
// day number of a valid date of 1582..2399, else 0. Only on processors
// with SSE4.1 (has_sse41); reads the record's first 16 bytes.
bool has_sse41();
int32_t sse41_fixed_scan_jd(const qv_short_string *text);

// "dd.mm.yyyy" from a table of the 100 digit pairs, for days and months of
// 0..99 and years of 1000..9999; zero-terminated. The second form starts
// from a day number (Neri-Schneider's conversion first).
char *format_digit_pairs(char *buffer, int16_t day, int16_t month, int16_t year);
char *format_digit_pairs_jd(char *buffer, int32_t jd);

// "dd.mm.yyyy" with std::to_chars: day and month with a leading zero below
// 10, the year right-aligned in four places; zero-terminated.
char *format_to_chars(char *buffer, int16_t day, int16_t month, int16_t year);

// The four basic operations on double and on __float128.
double add_d(double x, double y);
double sub_d(double x, double y);
double mul_d(double x, double y);
double div_d(double x, double y);
__float128 add_q(__float128 x, __float128 y);
__float128 sub_q(__float128 x, __float128 y);
__float128 mul_q(__float128 x, __float128 y);
__float128 div_q(__float128 x, __float128 y);

// glibc's double functions.
double exp_d(double x);
double log_d(double x);
double sin_d(double x);
double cos_d(double x);
double atan_d(double x);
double sqrt_d(double x);
double pow_d(double x, double y);
double sinh_d(double x);
double tanh_d(double x);
double tan_d(double x);
double asin_d(double x);
double log10_d(double x);
double cosh_d(double x);
double acos_d(double x);
double atanh_d(double x);
// The cotangent and the arc cotangent (range 0..pi) from glibc's tan and atan.
double cot_d(double x);
double arccot_d(double x);

}  // namespace qv::bench::anchor

#endif
