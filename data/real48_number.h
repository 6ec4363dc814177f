// real48_number.h - single 48-bit reals as numbers: to and from doubles
// and 32-bit integers, and the kind of a value.
#ifndef QV_DATA_REAL48_NUMBER_H
#define QV_DATA_REAL48_NUMBER_H

#include <qv/qvdata.h>

namespace qv::data {

qv_data_status to_double(qv_real48 x, double *out);
qv_data_status from_double(double v, qv_real48 *out);
qv_data_status from_int32(int32_t n, qv_real48 *out);
qv_data_status classify(qv_real48 x, qv_real48_kind *kind);
const char *status_text(qv_data_status status);

}  // namespace qv::data

#endif
