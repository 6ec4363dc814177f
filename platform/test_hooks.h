/* test_hooks.h - the platform library's test hooks: calls that let the
 * project's own tests and fuzz targets force a failure or look at
 * the library's inner state. Not installed. Only the test build of the
 * library (target qvplatform_test, lib/test-hooks/) has them, under the
 * version node QVPLATFORM_PRIVATE (qvplatform_test.map); the shipped
 * library keeps them local, so no program can come to rely on them.
 */
#ifndef QV_PLATFORM_TEST_HOOKS_H
#define QV_PLATFORM_TEST_HOOKS_H

#include <qv/qvplatform.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes the next `count` local heap set-ups fail. */
QVP_API void qv_platform_fail_local_init(int count);

/* Number of drawing objects that exist now, stock objects not counted. */
QVP_API int qv_gdi_live_objects(void);

/* Creation and deletion of drawing objects, process-wide, as text lines.
 * Kept only while asked for (not at start): qv_gdi_object_log_keep(1)
 * starts keeping it, qv_gdi_object_log_keep(0) stops and frees it; the
 * result is the previous state. At most QV_GDI_OBJECT_LOG_MAX bytes of
 * whole lines are kept; the lines that did not fit are counted by
 * qv_gdi_object_log_dropped. Clearing empties both. */
#define QV_GDI_OBJECT_LOG_MAX 65536
QVP_API const char *qv_gdi_object_log(void);
QVP_API void qv_gdi_object_log_clear(void);
QVP_API int qv_gdi_object_log_keep(int on);
QVP_API long qv_gdi_object_log_dropped(void);

/* Number of windows that exist now. */
QVP_API int qv_user_live_windows(void);

#ifdef __cplusplus
}
#endif

#endif
