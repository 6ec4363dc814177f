// date_array.h - the date conversions of QVDATE over arrays, with the
// results of the single calls under the caller's settings.
#ifndef QV_DATA_DATE_ARRAY_H
#define QV_DATA_DATE_ARRAY_H

#include <cstddef>

#include <qv/qvdata.h>

#include "data/real48_array.h"

namespace qv::data {

qv_data_status settings_from_format(const char *format, qv_date_settings *out);
qv_data_status settings_user(qv_date_settings *out);

// The calendar loops take a path: the vector paths run loops compiled for
// AVX2 or AVX-512 (where the compiler turns them into vector code; JD_DATE
// has no AVX-512 build and takes the AVX2 one), Path::scalar the portable
// loops of the core.
qv_data_status date_to_jd_array(Path p, const int16_t *day, const int16_t *month,
                                const int16_t *year, std::size_t count, int32_t *jd,
                                qv_bool *valid, std::size_t *first);
qv_data_status jd_to_date_array(Path p, const int32_t *jd, std::size_t count, int16_t *day,
                                int16_t *month, int16_t *year, std::size_t *first);
Path date_path();

qv_data_status makejds_array(const void *buffer, std::size_t size, std::size_t offset,
                             std::size_t stride, std::size_t width, std::size_t count,
                             const qv_date_settings *settings, int32_t *jd, std::size_t *first);
// The same on a given path: the vector paths read the texts of the usual
// shapes in lanes (typed_lanes.cpp), Path::scalar calls the core for each.
qv_data_status makejds_array_on(Path p, const void *buffer, std::size_t size, std::size_t offset,
                                std::size_t stride, std::size_t width, std::size_t count,
                                const qv_date_settings *settings, int32_t *jd,
                                std::size_t *first);
qv_data_status makejds_texts(const char *const *texts, std::size_t count,
                             const qv_date_settings *settings, int32_t *jd, std::size_t *first);
qv_data_status dbtext_to_jd_array(const char *texts, std::size_t stride, std::size_t count,
                                  const qv_date_settings *settings, int32_t *jd,
                                  std::size_t *first);
qv_data_status jd_to_dbtext_array(const int32_t *jd, std::size_t count, char *out,
                                  std::size_t stride, std::size_t *first);

}  // namespace qv::data

#endif
