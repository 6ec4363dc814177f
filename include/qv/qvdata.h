/* qvdata.h - the data library (libqvdata.so): 48-bit reals as doubles and
 * as decimal text, one at a time or as arrays of records, and array forms
 * of the date conversions of QVDATE.
 *
 * Every function returns a qv_data_status and nothing ends the process.
 * QV_DATA_OK and the notes (QV_DATA_UNDERFLOW, QV_DATA_ZERO_FORM) deliver
 * a result; the failures (QV_DATA_FAILED) write nothing to a scalar
 * result. The array forms report the index of the first element that was
 * not QV_DATA_OK through `first` (set to `count` when every element was
 * OK); what they write for such an element is told with each function.
 *
 * The functions keep no state, allocate nothing and may be called from
 * any number of threads at once.
 */
#ifndef QV_QVDATA_H
#define QV_QVDATA_H

#include <stddef.h>

#include <qv/qvtypes.h>

/* ---- Statuses ---------------------------------------------------------- */

typedef enum qv_data_status {
    QV_DATA_OK = 0,
    /* Notes: the result is delivered. */
    QV_DATA_UNDERFLOW = 1, /* a non-zero value below 2^-128 became six zero bytes */
    QV_DATA_ZERO_FORM = 2, /* a zero other than six zero bytes (negative zero or
                              fraction bits set) was read as 0 */
    /* Failures. */
    QV_DATA_RANGE = 3,    /* magnitude at or beyond the largest 48-bit real plus
                             half a unit of its last place */
    QV_DATA_NAN = 4,      /* not a number */
    QV_DATA_INFINITE = 5, /* an infinity */
    QV_DATA_SYNTAX = 6,   /* the text is not a decimal number */
    QV_DATA_SPACE = 7,    /* the output buffer is too small */
    QV_DATA_ARGUMENT = 8, /* a null pointer, an unknown mode, a bad digit count */
    QV_DATA_BOUNDS = 9,   /* records reach past the end of the buffer */
    QV_DATA_DATE = 10,    /* an invalid date or a day number outside the range */
    QV_DATA_LENGTH = 11   /* a text longer than its field or than a short string */
} qv_data_status;

#define QV_DATA_FAILED(status) ((status) >= QV_DATA_RANGE)

/* A fixed English text for a status ("ok", "out of range", ...). */
QV_API const char *qv_data_status_text(qv_data_status status);

/* ---- 48-bit reals: numbers ---------------------------------------------- */

/* The value exactly; a zero of any form gives +0.0. Returns
 * QV_DATA_ZERO_FORM for the zeros other than six zero bytes. */
QV_API qv_data_status qv_real48_to_double(qv_real48 x, double *out);

/* The nearest 48-bit real, halves away from zero; 0.0 and -0.0 give six
 * zero bytes. A non-zero magnitude that rounds below 2^-128 gives six zero
 * bytes and QV_DATA_UNDERFLOW; one that rounds above the largest value,
 * about 1.7014118346e38, is QV_DATA_RANGE; NaN and infinities fail. */
QV_API qv_data_status qv_real48_from_double(double v, qv_real48 *out);

/* Exact for every 32-bit integer. */
QV_API qv_data_status qv_real48_from_int32(int32_t n, qv_real48 *out);

/* The kinds of six-byte values. Every value whose exponent byte is 0 is
 * zero; only the first kind is the zero that conversions produce. */
typedef enum qv_real48_kind {
    QV_REAL48_ZERO = 0,          /* six zero bytes */
    QV_REAL48_NEGATIVE_ZERO = 1, /* exponent byte 0, sign bit set, fraction 0 */
    QV_REAL48_FRACTION_ZERO = 2, /* exponent byte 0, fraction bits set (either sign) */
    QV_REAL48_NORMAL = 3         /* exponent byte 1..255 */
} qv_real48_kind;

QV_API qv_data_status qv_real48_classify(qv_real48 x, qv_real48_kind *kind);

/* ---- 48-bit reals: decimal text ------------------------------------------ */

/* Reads `length` characters of text as a decimal number:
 *   [+|-] digits [. [digits]] [(e|E) [+|-] digits]   or   [+|-] . digits [...]
 * with no blanks. Any number of digits and any exponent are accepted; the
 * result is the 48-bit real nearest the exact decimal value (halves away
 * from zero), found from the digits themselves. A non-zero value that
 * rounds below 2^-128 gives six zero bytes and QV_DATA_UNDERFLOW (so does
 * 1e-999999999999); one that rounds beyond the largest value is
 * QV_DATA_RANGE. Zero and negative zero give six zero bytes. */
QV_API qv_data_status qv_real48_parse(const char *text, size_t length, qv_real48 *out);

/* Formatting modes. */
typedef enum qv_real48_format_mode {
    /* The fewest significant digits that read back (qv_real48_parse) as the
     * same six bytes; `digits` is ignored. Plain notation for magnitudes
     * from 1e-4 up to below 1e12 ("10", "0.1", "123456789012"), otherwise
     * one digit before the point and an exponent ("1.5e-05", "1.7014118346e+38"). */
    QV_REAL48_SHORTEST = 0,
    /* `digits` (1..QV_REAL48_MAX_DIGITS) significant digits, trailing zeros
     * kept, in the layout of QV_REAL48_SHORTEST. */
    QV_REAL48_SIGNIFICANT = 1,
    /* Plain notation with `digits` (0..QV_REAL48_MAX_DIGITS) digits after
     * the point; no point when 0. */
    QV_REAL48_DECIMALS = 2
} qv_real48_format_mode;

/* The exact value of every 48-bit real has at most 167 digits after the
 * point and at most 129 significant digits, so these modes can show any
 * value exactly. */
#define QV_REAL48_MAX_DIGITS 170
/* Buffer sizes, terminating zero included: enough for any value. */
#define QV_REAL48_SHORTEST_SIZE 24
#define QV_REAL48_FORMAT_SIZE(digits) ((size_t)(digits) + 48)

/* Writes the text and a zero byte into `buffer` (`size` bytes) and its
 * length without the zero byte into *length (when not null). The digits
 * are those of the exact value rounded to nearest, halves away from zero.
 * A zero of any form is written without a sign ("0", "0.00"); for the
 * forms other than six zero bytes the status is QV_DATA_ZERO_FORM, since
 * no text reads back as them. Too small a buffer is QV_DATA_SPACE (with
 * the length needed in *length and nothing written). */
QV_API qv_data_status qv_real48_format(qv_real48 x, qv_real48_format_mode mode, int digits,
                                       char *buffer, size_t size, size_t *length);

/* ---- 48-bit reals: arrays of records --------------------------------------- */

/* Decodes `count` six-byte values, the first at byte `offset` of `buffer`
 * (`size` bytes), each next one `stride` bytes further, into out[0..count).
 * Every record must lie within the buffer (checked without overflow),
 * else QV_DATA_BOUNDS and nothing is written. Each value is that of
 * qv_real48_to_double; the first zero of another form than six zero bytes
 * is reported as QV_DATA_ZERO_FORM with its index, all values written. */
QV_API qv_data_status qv_real48_decode_array(const void *buffer, size_t size, size_t offset,
                                             size_t stride, size_t count, double *out,
                                             size_t *first);

/* Encodes in[0..count) as with qv_real48_from_double into records at
 * `offset`, every `stride` bytes (at least 6) of `buffer` (`size` bytes);
 * the bytes between records are left as they are. All records must fit,
 * else QV_DATA_BOUNDS and nothing is written. Stops at the first failing
 * value: its status and index are returned, the records before it are
 * written, it and the later ones are not. Without a failure, the first
 * underflow (written as zero) is reported. */
QV_API qv_data_status qv_real48_encode_array(const double *in, size_t count, void *buffer,
                                             size_t size, size_t offset, size_t stride,
                                             size_t *first);

/* ---- Dates: settings ----------------------------------------------------- */

/* The order and separator of date text, as QVDATE keeps them. */
typedef struct qv_date_settings {
    uint8_t order;  /* 0 month day year, 1 day month year, 2 year month day;
                       other values as 0 */
    char separator; /* may be the zero character */
} qv_date_settings;

/* The settings of a short-date format such as "dd.MM.yyyy", by the rule of
 * QVDATE. */
QV_API qv_data_status qv_date_settings_from_format(const char *format, qv_date_settings *out);

/* The user's settings, read now from the profile as QVDATE reads them at
 * load ([intl] sShortDate, default "dd.mm.yyyy"). */
QV_API qv_data_status qv_date_settings_user(qv_date_settings *out);

/* ---- Dates: arrays -------------------------------------------------------- */

/* jd[i] = DATE_JD(day[i], month[i], year[i]) for every i, and, when
 * `valid` is not null, valid[i] = CHECK_DATE(day[i], month[i], year[i]).
 * The first date that CHECK_DATE rejects is reported as QV_DATA_DATE. */
QV_API qv_data_status qv_date_to_jd_array(const int16_t *day, const int16_t *month,
                                          const int16_t *year, size_t count, int32_t *jd,
                                          qv_bool *valid, size_t *first);

/* JD_DATE(jd[i], &day[i], &month[i], &year[i]) for every i; the first
 * number that CHECK_JD rejects is reported as QV_DATA_DATE. */
QV_API qv_data_status qv_jd_to_date_array(const int32_t *jd, size_t count, int16_t *day,
                                          int16_t *month, int16_t *year, size_t *first);

/* jd[i] = MAKEJDS of short string i under `settings`. The short strings
 * start at byte `offset` of `buffer` (`size` bytes), every `stride`
 * bytes; each is a length byte and `width` (0..255) characters, and must
 * lie within the buffer, else QV_DATA_BOUNDS and nothing is written. For
 * an array of qv_short_string: offset 0, stride 256, width 255. A length
 * byte above `width` is QV_DATA_LENGTH for that text, whose jd is 0.
 * Otherwise a text that MAKEJDS rejects (jd 0) is QV_DATA_DATE. */
QV_API qv_data_status qv_makejds_array(const void *buffer, size_t size, size_t offset,
                                       size_t stride, size_t width, size_t count,
                                       const qv_date_settings *settings, int32_t *jd,
                                       size_t *first);

/* The same over zero-terminated texts; a null text or one longer than 255
 * characters is QV_DATA_LENGTH for that text, whose jd is 0. */
QV_API qv_data_status qv_makejds_texts(const char *const *texts, size_t count,
                                       const qv_date_settings *settings, int32_t *jd,
                                       size_t *first);

/* Database texts (eight characters yyyymmdd, no terminator) at texts +
 * i * stride (stride at least 8) to day numbers: jd[i] = MAKEJDS of what
 * DBTOPASDATUM makes of the text under `settings`, 0 for a text that holds
 * no valid date (QV_DATA_DATE). */
QV_API qv_data_status qv_dbtext_to_jd_array(const char *texts, size_t stride, size_t count,
                                            const qv_date_settings *settings, int32_t *jd,
                                            size_t *first);

/* Day numbers to database texts: MAKEDBSTRING of the date that JD_DATE
 * gives, eight characters at out + i * stride (stride at least 8, no
 * terminator). A number that CHECK_JD rejects is QV_DATA_DATE and gets
 * "00000000". */
QV_API qv_data_status qv_jd_to_dbtext_array(const int32_t *jd, size_t count, char *out,
                                            size_t stride, size_t *first);

#endif
