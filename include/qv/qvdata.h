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
 * any number of threads at once. The record engine (section "Records")
 * allocates when a layout is compiled and a text reader made; its other
 * calls work in the caller's buffers.
 */
#ifndef QV_QVDATA_H
#define QV_QVDATA_H

#include <stddef.h>
#include <stdint.h>

#include <qv/qvtypes.h>

/* ---- Statuses ---------------------------------------------------------- */

typedef enum qv_data_status {
    QV_DATA_OK = 0,
    /* Notes: the result is delivered. */
    QV_DATA_UNDERFLOW = 1, /* a non-zero value below 2^-128 became six zero bytes */
    QV_DATA_ZERO_FORM = 2, /* a zero other than six zero bytes (negative zero or
                              fraction bits set) was read as 0, or a parsed
                              "-0" gave the negative zero */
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
    QV_DATA_LENGTH = 11,  /* a text longer than its field or than a short string */
    QV_DATA_LAYOUT = 12,  /* a layout text that does not compile */
    QV_DATA_RECORD = 13,  /* a bad record or field (see qv_record_error) */
    QV_DATA_PARTIAL = 14, /* a record cut short at the end of the input */
    QV_DATA_MEMORY = 15   /* memory could not be had */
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
 * QV_DATA_RANGE. A zero gives six zero bytes; a zero with a minus ("-0",
 * "-0.00", "-0e5") gives the negative zero, 00 00 00 00 00 80, with
 * QV_DATA_ZERO_FORM, so that the text "-0" that qv records writes for the
 * negative zero reads back as the same six bytes. */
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
 * that text reads back as six zero bytes. Too small a buffer is QV_DATA_SPACE (with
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

/* ---- Records ------------------------------------------------------------- */

/* The record engine: files of fixed-size binary records described by a
 * layout text, decoded into typed columns, written as CSV or JSON Lines and
 * read back from them, byte for byte.
 *
 * A layout names the fields in order, NAME:TYPE, separated by commas or
 * line breaks; '#' starts a comment that runs to the end of the line. The
 * types (integers and floats little-endian, the ...be forms big-endian):
 *   int8 int16 int32 int64 uint8 uint16 uint32 uint64
 *   int16be int32be int64be uint16be uint32be uint64be
 *   float32 float64 float32be float64be   IEEE binary32 / binary64
 *   bool        one byte, 0 or 1 (any other byte is a bad field)
 *   real48      the six-byte real
 *   jd          32-bit Julian day number (0: no date)
 *   dbdate      eight characters yyyymmdd (eight blanks: no date)
 *   date[N]     length byte and N characters of a date in the date order in
 *               force (qv_layout_options.date_format, else the user's
 *               profile); date alone is date[10]; length 0: no date
 *   string[N]   length byte and N characters (1..255)
 *   chars[N]    N characters, the text ended by zero bytes
 *   text[N]     N characters, trailing blanks and zero bytes trimmed
 *   skip[N]     N bytes not shown (the name is optional)
 * A bracket after a type repeats the field: rate:real48[12] is twelve
 * fields, the columns rate_1 .. rate_12; for the types with a count the
 * repeat is a second bracket, names:chars[10][3]. Names are ASCII letters,
 * digits and '_', not starting with a digit, unique (as column names).
 * Counts are ASCII digits. A layout text is at most QV_LAYOUT_TEXT_MAX
 * bytes, a record at most QV_RECORD_SIZE_MAX bytes.
 *
 * A compiled layout is immutable: any number of threads may use one at
 * once. Nothing ends the process; no call throws; memory that cannot be
 * had is QV_DATA_MEMORY. */

#define QV_LAYOUT_TEXT_MAX ((size_t)16 << 20)
#define QV_RECORD_SIZE_MAX ((size_t)1 << 20)

typedef struct qv_layout qv_layout; /* opaque */

typedef enum qv_field_type {
    QV_FIELD_INT8,
    QV_FIELD_INT16,
    QV_FIELD_INT32,
    QV_FIELD_INT64,
    QV_FIELD_UINT8,
    QV_FIELD_UINT16,
    QV_FIELD_UINT32,
    QV_FIELD_UINT64,
    QV_FIELD_REAL48,
    QV_FIELD_FLOAT32,
    QV_FIELD_FLOAT64,
    QV_FIELD_BOOL,
    QV_FIELD_JD,
    QV_FIELD_DBDATE,
    QV_FIELD_DATE,
    QV_FIELD_STRING,
    QV_FIELD_CHARS,
    QV_FIELD_TEXT,
    QV_FIELD_SKIP
} qv_field_type;

/* How a field's values come out of qv_records_decode. */
typedef enum qv_column_kind {
    QV_COLUMN_DOUBLE = 0, /* double: real48, float32, float64 */
    QV_COLUMN_INT64 = 1,  /* int64_t: every integer type but uint64 */
    QV_COLUMN_DAY = 2,    /* int32_t Julian day number: jd, dbdate, date[N];
                             0 = no date (valid[i] = 0) */
    QV_COLUMN_BOOL = 3,   /* uint8_t 0/1 */
    QV_COLUMN_TEXT = 4,   /* UTF-8: offsets (uint64_t, count + 1) into bytes */
    QV_COLUMN_UINT64 = 5  /* uint64_t: uint64 fields */
} qv_column_kind;

typedef struct qv_field_info {
    const char *name;   /* column name; repeated fields give "rate_1".."rate_12" */
    const char *group;  /* the declared name ("rate") for a repeated field, else == name */
    size_t group_index; /* 0-based element index within the group (0 for plain fields) */
    size_t group_size;  /* 1 for plain fields, N for rate:real48[N] */
    qv_field_type type;
    int big_endian; /* integers and floats: 1 for the ...be forms */
    size_t offset;  /* from the start of the record */
    size_t size;    /* bytes in the record */
    size_t chars;   /* N of string[N], chars[N], text[N], date[N], skip[N]; else 0 */
    qv_column_kind column;
    size_t text_bound;     /* QV_COLUMN_TEXT: most UTF-8 bytes one value can give; else 0 */
    const char *type_text; /* the type as written canonically: "real48", "int32be", "chars[10]" */
} qv_field_info;

typedef enum qv_on_error {
    QV_ON_ERROR_STOP = 0, /* the first bad record ends the call */
    QV_ON_ERROR_SKIP = 1, /* bad records are left out */
    QV_ON_ERROR_NULL = 2  /* bad fields become null; the record is kept */
} qv_on_error;

/* Options fixed when a layout is compiled. Zero-initialise, then set. */
typedef struct qv_layout_options {
    /* The code page of the text fields: NULL or "windows-1252" (also
     * "cp1252"; its five undefined bytes read as U+0081 .. U+009D, so
     * every byte reads back), "latin-1" ("iso-8859-1"), "cp437", "cp850",
     * "cp852", "cp1250", "cp1251", "utf-8", or another name that iconv
     * knows for a single-byte code page (its undefined bytes are bad
     * fields). Any case. */
    const char *encoding;
    /* The short-date format of date[N] fields ("dd.MM.yyyy", "yyyy-MM-dd",
     * ...; only the order and the separator count); NULL: the user's
     * profile. A format whose date text would not read back (a digit as
     * separator) does not compile for a layout with a date[N] field. */
    const char *date_format;
} qv_layout_options;

typedef struct qv_layout_error {
    unsigned line, column; /* 1-based place in the layout text (0: none) */
    char message[256];
} qv_layout_error;

/* Compiles `length` bytes of layout text. On failure *out is NULL and
 * `error` (when not NULL) says where and what: QV_DATA_LAYOUT for the
 * text, QV_DATA_ARGUMENT for an unknown encoding or a date format that
 * cannot serve, QV_DATA_MEMORY. */
QV_API qv_data_status qv_layout_compile(const char *text, size_t length, const qv_layout_options *options,
                                        qv_layout **out, qv_layout_error *error);
QV_API void qv_layout_free(qv_layout *layout);
QV_API size_t qv_layout_record_size(const qv_layout *layout);
/* Columns: every field but skip[N], repeated fields expanded. */
QV_API size_t qv_layout_column_count(const qv_layout *layout);
/* The strings of *out live as long as the layout. */
QV_API qv_data_status qv_layout_column(const qv_layout *layout, size_t index, qv_field_info *out);
/* The date settings in force for date[N] fields; *from_profile (when not
 * NULL) is 1 when they come from the user's profile, 0 from date_format. */
QV_API qv_data_status qv_layout_date_settings(const qv_layout *layout, qv_date_settings *out, int *from_profile);
/* A text describing the layout, one line per field (offset, size, type,
 * name) and a last line with the record size and the date order in force,
 * zero-terminated. *length gets the length without the zero; too small a
 * buffer is QV_DATA_SPACE with the size needed (less one) in *length. */
QV_API qv_data_status qv_layout_describe(const qv_layout *layout, char *buffer, size_t size, size_t *length);

/* Where a record failed. */
typedef struct qv_record_error {
    uint64_t record;   /* 1-based record number (from first_record) */
    size_t column;     /* column index, (size_t)-1 when the record as a whole is bad */
    char message[300]; /* "record 3: opened: '19820231' is not a valid date yyyymmdd" */
} qv_record_error;

/* One output column of qv_records_decode. The caller owns every buffer. */
typedef struct qv_column {
    void *values;      /* count elements of the column kind's C type (TEXT: unused) */
    uint8_t *valid;    /* optional (may be NULL): 1 for a value, 0 for null (no date; a bad field under NULL) */
    uint64_t *offsets; /* TEXT: count + 1 offsets into bytes (offsets[0] = bytes_used at entry) */
    char *bytes;       /* TEXT: UTF-8, no terminators */
    size_t bytes_capacity;
    size_t bytes_used; /* in/out */
} qv_column;

/* Decodes `count` records (record_size bytes each, back to back) into the
 * columns (qv_layout_column_count of them; a NULL `values` (TEXT: NULL
 * `offsets`) skips a column). A text column needs bytes_capacity -
 * bytes_used of at least count * text_bound.
 * STOP: returns QV_DATA_RECORD at the first bad record, *rows = records before it.
 * SKIP: bad records are left out (rows compacted), *bad counts them.
 * NULL: a bad field gets valid = 0 (NaN, 0 or an empty text), *bad counts
 * records with one. `error` (may be NULL) tells the first bad record.
 * `first_record` numbers the first record for messages (1-based). */
QV_API qv_data_status qv_records_decode(const qv_layout *layout, const void *records, size_t count,
                                        qv_on_error on_error, uint64_t first_record,
                                        qv_column *columns, size_t *rows, size_t *bad,
                                        qv_record_error *error);

/* The form of one column's values in qv_records_decode_to. */
typedef enum qv_target_form {
    QV_TARGET_COLUMN = 0, /* the column kind's C type, as qv_records_decode gives it (not for TEXT) */
    QV_TARGET_FIELD = 1,  /* integer columns: the field's own width and signedness, int8_t .. uint64_t */
    QV_TARGET_DAYS = 2,   /* DAY columns: int64_t days since 1970-01-01, INT64_MIN for no date */
    QV_TARGET_UCS4 = 3    /* TEXT columns: `chars` uint32_t code points a value, zeros after the text */
} qv_target_form;

/* Where qv_records_decode_to puts one column. The caller owns the memory. */
typedef struct qv_target {
    void *values;  /* the first row's value; NULL skips the column */
    size_t stride; /* bytes from one row's value to the next */
    qv_target_form form;
    size_t chars;   /* QV_TARGET_UCS4: code points a value, at least the field's N */
    uint8_t *valid; /* optional (may be NULL): one byte a row, 1 for a value, 0 for null */
} qv_target;

/* Decodes `count` records as qv_records_decode does (the same rows, bad
 * records, statuses, messages and values), each column straight into its
 * target, row i at values + i * stride: for instance the fields of an
 * array of structures. A target of a form its column cannot take, or
 * UCS4 with fewer chars than the field, is QV_DATA_ARGUMENT. */
QV_API qv_data_status qv_records_decode_to(const qv_layout *layout, const void *records, size_t count,
                                           qv_on_error on_error, uint64_t first_record,
                                           const qv_target *targets, size_t *rows, size_t *bad,
                                           qv_record_error *error);

/* Encodes `count` rows from columns into records (record_size bytes
 * each): the inverse of qv_records_decode. Bytes that columns do not
 * carry (skip[N], the rest of a text, a NULL column) are zeros, as
 * `qv records --to-records` writes them; valid = 0 writes "no date" in a
 * date field and zeros elsewhere. A value the field cannot hold is
 * QV_DATA_RECORD with the row in `error`; the rows before it are written. */
QV_API qv_data_status qv_records_encode(const qv_layout *layout, const qv_column *columns, size_t count,
                                        void *records, qv_record_error *error);

/* Text forms. */
typedef enum qv_text_format { QV_TEXT_CSV = 0,
                              QV_TEXT_JSONL = 1 } qv_text_format;
typedef struct qv_text_options {
    qv_text_format format;
    char delimiter; /* CSV; 0 means ',' */
    int lf;         /* CSV: 1 ends lines with LF, 0 (default) CR LF */
    int no_header;  /* CSV: no header line written / expected */
    qv_on_error on_error;
    /* Optional: called for every bad record (under every policy), in
     * record order, on the calling thread, before the call returns. */
    void (*on_bad)(void *context, const qv_record_error *error);
    void *context;
} qv_text_options;

/* Bytes that one record's line can take at most (buffers of count * bound + header). */
QV_API size_t qv_records_line_bound(const qv_layout *layout, const qv_text_options *options);
/* The CSV header line (column names, the line end); nothing for JSON Lines
 * or no_header. */
QV_API qv_data_status qv_records_header(const qv_layout *layout, const qv_text_options *options,
                                        char *buffer, size_t size, size_t *length);
/* Writes the lines of `count` records into buffer (at least count *
 * qv_records_line_bound bytes, else QV_DATA_SPACE); *length the bytes
 * written. Integers and reals as numbers (real48: the shortest decimal
 * that reads back), dates as yyyy-mm-dd (no date: an empty CSV field, JSON
 * null), texts in UTF-8, a repeated field as a JSON array. Bad records per
 * options->on_error (NULL: empty CSV field / JSON null); under STOP the
 * call returns QV_DATA_RECORD and the lines of the records before it. */
QV_API qv_data_status qv_records_format(const qv_layout *layout, const qv_text_options *options,
                                        const void *records, size_t count, uint64_t first_record,
                                        char *buffer, size_t size, size_t *length,
                                        size_t *bad, qv_record_error *error);

/* Reading text back into records, streaming: feed chunks, get records.
 * CSV: RFC 4180, lines ending CR LF or LF, a UTF-8 byte-order mark
 * accepted; the header line (unless no_header) names the columns, in any
 * order, each exactly once. JSON Lines: one flat object a line, keys by
 * name, a repeated field as an array. A line (a CSV record with its quoted
 * line breaks) is at most QV_TEXT_LINE_MAX(layout bound) bytes. */
#define QV_TEXT_LINE_MAX(line_bound) (4 * (size_t)(line_bound) + ((size_t)64 << 10))

typedef struct qv_text_reader qv_text_reader; /* one per stream; not shared between threads */
QV_API qv_data_status qv_text_reader_new(const qv_layout *layout, const qv_text_options *options,
                                         qv_text_reader **out);
QV_API void qv_text_reader_free(qv_text_reader *reader);
/* Consumes whole records from text[0..length) (final = 1 when no more text
 * follows), writing at most `capacity` records into `records`; *consumed the
 * text bytes used, *written the records made, *bad the bad records met.
 * The text after *consumed (a record not yet complete) is given again,
 * with more behind it, in the next call. A line longer than the bound, or
 * a bad record under STOP, is QV_DATA_RECORD (with `error`); under SKIP
 * and NULL bad records are reported through options->on_bad. */
QV_API qv_data_status qv_text_reader_read(qv_text_reader *reader, const char *text, size_t length, int final,
                                          void *records, size_t capacity, size_t *consumed,
                                          size_t *written, size_t *bad, qv_record_error *error);

#endif
