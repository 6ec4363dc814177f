// real48_number.cpp - single 48-bit reals as numbers, through the 48-bit
// real component: from a double by its round_pack (real48_bits.h, which
// reports NaN, the infinities and the range as statuses where the
// component's own conversion would end the process), to a double by its
// exact conversion, from an integer by its own entry.
#include "data/real48_number.h"

#include <bit>

#include "data/real48_bits.h"
#include "math/real48/real48.h"

namespace qv::data {

qv_data_status to_double(qv_real48 x, double *out) {
    if (out == nullptr) return QV_DATA_ARGUMENT;
    *out = real48::to_double(x);
    return odd_zero(word_of(x)) ? QV_DATA_ZERO_FORM : QV_DATA_OK;
}

qv_data_status from_double(double v, qv_real48 *out) {
    if (out == nullptr) return QV_DATA_ARGUMENT;
    uint64_t word = 0;
    const Encoded how = encode_bits(std::bit_cast<uint64_t>(v), &word);
    if (how == Encoded::kOk || how == Encoded::kUnderflow) *out = real_of(word);
    return status_of(how);
}

qv_data_status from_int32(int32_t n, qv_real48 *out) {
    if (out == nullptr) return QV_DATA_ARGUMENT;
    *out = real48::from_int(n);
    return QV_DATA_OK;
}

qv_data_status classify(qv_real48 x, qv_real48_kind *kind) {
    if (kind == nullptr) return QV_DATA_ARGUMENT;
    const uint64_t w = word_of(x);
    if (Format::exponent(w) != 0) *kind = QV_REAL48_NORMAL;
    else if (w == 0) *kind = QV_REAL48_ZERO;
    else if (w == kSign48) *kind = QV_REAL48_NEGATIVE_ZERO;
    else *kind = QV_REAL48_FRACTION_ZERO;
    return QV_DATA_OK;
}

const char *status_text(qv_data_status status) {
    switch (status) {
    case QV_DATA_OK: return "ok";
    case QV_DATA_UNDERFLOW: return "below the smallest 48-bit real, taken as 0";
    case QV_DATA_ZERO_FORM: return "a zero other than six zero bytes";
    case QV_DATA_RANGE: return "out of range of the 48-bit real";
    case QV_DATA_NAN: return "not a number";
    case QV_DATA_INFINITE: return "infinite";
    case QV_DATA_SYNTAX: return "not a decimal number";
    case QV_DATA_SPACE: return "buffer too small";
    case QV_DATA_ARGUMENT: return "invalid argument";
    case QV_DATA_BOUNDS: return "records beyond the end of the buffer";
    case QV_DATA_DATE: return "not a valid date";
    case QV_DATA_LENGTH: return "text longer than its field";
    case QV_DATA_LAYOUT: return "the layout does not compile";
    case QV_DATA_RECORD: return "a bad record";
    case QV_DATA_PARTIAL: return "a record cut short";
    case QV_DATA_MEMORY: return "out of memory";
    }
    return "unknown status";
}

}  // namespace qv::data
