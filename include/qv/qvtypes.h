/* qvtypes.h - the calling interface shared by the qv libraries.
 *
 * Integers cross the interface as fixed-width values, Booleans as one byte
 * (0 or 1), texts by reference as short strings, and 48-bit reals by value
 * as their six bytes.
 */
#ifndef QV_QVTYPES_H
#define QV_QVTYPES_H

#include <stdint.h>

#ifdef __cplusplus
#define QV_EXTERN_C extern "C"
#else
#define QV_EXTERN_C
#endif

/* Functions of the libraries' exported tables. */
#define QV_API QV_EXTERN_C __attribute__((visibility("default")))

/* Prefixed names. A program that defines QV_PREFIXED_NAMES before it
 * includes a qv header sees every capital name of the qv headers with the
 * prefix qv_ instead: qv_LOG, qv_DATE_JD, qv_MAKEJDS, qv_WEP for the
 * functions (bound by asm labels to the same symbols LOG, DATE_JD, ...),
 * qv_BOOL and qv_BYTE for the platform's types. No capital name is then
 * declared, so the qv headers can be included beside headers that take
 * those names for themselves, in any order: PostgreSQL's server headers
 * (elog.h defines LOG), glog (LOG(severity)), X11's Xmd.h and Xproto.h
 * (BOOL, BYTE). The program then calls qv_LOG(x) where it would call
 * LOG(x); the libraries are the same. */

/* One byte, 0 false, 1 true. */
typedef uint8_t qv_bool;

/* A short string: a length byte followed by up to 255 characters, no
 * terminator. Only the length byte and that many characters are read. */
typedef struct qv_short_string {
    uint8_t len;
    char text[255];
} qv_short_string;

/* A 48-bit real as its six bytes: byte 0 the biased exponent (bias 129, 0
 * means zero), bytes 1..5 the 39-bit fraction from least significant up,
 * bit 7 of byte 5 the sign. */
typedef struct qv_real48 {
    uint8_t b[6];
} qv_real48;

/* The layouts above are part of the interface: checked at compile time in
 * every language mode the headers support (C99 and later, C++11 and later). */
#if defined(__cplusplus)
#include <type_traits>
static_assert(sizeof(qv_short_string) == 256, "short string is 256 bytes");
static_assert(alignof(qv_short_string) == 1, "short string has alignment 1");
static_assert(std::is_trivially_copyable<qv_short_string>::value, "short string is trivially copyable");
static_assert(sizeof(qv_real48) == 6, "48-bit real is six bytes");
static_assert(alignof(qv_real48) == 1, "48-bit real has alignment 1");
static_assert(std::is_trivially_copyable<qv_real48>::value, "48-bit real is trivially copyable");
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(qv_short_string) == 256, "short string is 256 bytes");
_Static_assert(_Alignof(qv_short_string) == 1, "short string has alignment 1");
_Static_assert(sizeof(qv_real48) == 6, "48-bit real is six bytes");
_Static_assert(_Alignof(qv_real48) == 1, "48-bit real has alignment 1");
#else
/* C99: an array of negative size stops the compilation. */
typedef char qv_check_short_string_size[sizeof(qv_short_string) == 256 ? 1 : -1];
typedef char qv_check_real48_size[sizeof(qv_real48) == 6 ? 1 : -1];
#endif

#endif
