/* plain_names.h - addresses taken where the capital names are declared. */
#ifndef QV_TESTS_HEADERS_PLAIN_NAMES_H
#define QV_TESTS_HEADERS_PLAIN_NAMES_H

#ifdef __cplusplus
extern "C" {
#endif
const void *plain_log(void);
const void *plain_e(void);
const void *plain_date_jd(void);
const void *plain_makejds(void);
#ifdef __cplusplus
}
#endif

#endif
