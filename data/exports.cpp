// exports.cpp - the C interface of libqvdata: each function forwards to
// the core, the array forms on the best kernels of the processor.
#include "qv/qvdata.h"

#include "data/date_array.h"
#include "data/decimal.h"
#include "data/real48_array.h"
#include "data/real48_number.h"

namespace c = qv::data;

// The result is a string literal picked by a switch, so the caller must not free it; a value
// outside the listed statuses gives "unknown status", not null.
const char *qv_data_status_text(qv_data_status status) { return c::status_text(status); }

// A status other than ok does not mean that out is untouched: for a zero with a sign or fraction
// bits the double is stored first and the zero form reported after it.
qv_data_status qv_real48_to_double(qv_real48 x, double *out) { return c::to_double(x, out); }

// Here out is written for ok and for underflow, which stores six zero bytes; NaN, an infinity or a
// value out of range leaves it as it was.
qv_data_status qv_real48_from_double(double v, qv_real48 *out) { return c::from_double(v, out); }

qv_data_status qv_real48_from_int32(int32_t n, qv_real48 *out) { return c::from_int32(n, out); }

qv_data_status qv_real48_classify(qv_real48 x, qv_real48_kind *kind) { return c::classify(x, kind); }

// The text is read by its length and needs no terminating zero. All of it must belong to the
// number, so "1.5 " with length 4 is a syntax error.
qv_data_status qv_real48_parse(const char *text, size_t length, qv_real48 *out) {
    return c::parse(text, length, out);
}

qv_data_status qv_real48_format(qv_real48 x, qv_real48_format_mode mode, int digits,
                                char *buffer, size_t size, size_t *length) {
    return c::format(x, mode, digits, buffer, size, length);
}

// best_path names a path that this processor has, so the argument error for a path without kernels
// cannot arise from this call or from the encoder below.
qv_data_status qv_real48_decode_array(const void *buffer, size_t size, size_t offset,
                                      size_t stride, size_t count, double *out, size_t *first) {
    return c::decode_array(c::best_path(), buffer, size, offset, stride, count, out, first);
}

qv_data_status qv_real48_encode_array(const double *in, size_t count, void *buffer, size_t size,
                                      size_t offset, size_t stride, size_t *first) {
    return c::encode_array(c::best_path(), in, count, buffer, size, offset, stride, first);
}

qv_data_status qv_date_settings_from_format(const char *format, qv_date_settings *out) {
    return c::settings_from_format(format, out);
}

qv_data_status qv_date_settings_user(qv_date_settings *out) { return c::settings_user(out); }

// The date conversions take their path from date_path, not best_path, so their kernel choice is
// separate from that of the reals.
qv_data_status qv_date_to_jd_array(const int16_t *day, const int16_t *month, const int16_t *year,
                                   size_t count, int32_t *jd, qv_bool *valid, size_t *first) {
    return c::date_to_jd_array(c::date_path(), day, month, year, count, jd, valid, first);
}

qv_data_status qv_jd_to_date_array(const int32_t *jd, size_t count, int16_t *day, int16_t *month,
                                   int16_t *year, size_t *first) {
    return c::jd_to_date_array(c::date_path(), jd, count, day, month, year, first);
}

qv_data_status qv_makejds_array(const void *buffer, size_t size, size_t offset, size_t stride,
                                size_t width, size_t count, const qv_date_settings *settings,
                                int32_t *jd, size_t *first) {
    return c::makejds_array(buffer, size, offset, stride, width, count, settings, jd, first);
}

qv_data_status qv_makejds_texts(const char *const *texts, size_t count,
                                const qv_date_settings *settings, int32_t *jd, size_t *first) {
    return c::makejds_texts(texts, count, settings, jd, first);
}

qv_data_status qv_dbtext_to_jd_array(const char *texts, size_t stride, size_t count,
                                     const qv_date_settings *settings, int32_t *jd, size_t *first) {
    return c::dbtext_to_jd_array(texts, stride, count, settings, jd, first);
}

qv_data_status qv_jd_to_dbtext_array(const int32_t *jd, size_t count, char *out, size_t stride,
                                     size_t *first) {
    return c::jd_to_dbtext_array(jd, count, out, stride, first);
}
