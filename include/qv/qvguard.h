/* qvguard.h - the guard library (libqvguard.so): calls of the math
 * library QVCALC that return a runtime error's number instead of ending
 * the process, for hosts that must keep running (language bindings).
 *
 * A runtime error (200 division by zero, 205 out of range, 207 invalid
 * argument) normally shows its message and ends the program. While this
 * library is loaded, the raising routine first hands the error to
 * qv_guard_runtime_error: on a thread that is inside one of the guarded
 * calls below, that returns (by longjmp) straight to the guarded call,
 * which gives the error number; the frames it leaves hold no locks or
 * objects to clean up. On any other thread, or with the library not
 * loaded, the program ends as it always does. C hosts that do not load
 * the library see no change.
 */
#ifndef QV_QVGUARD_H
#define QV_QVGUARD_H

#include <qv/qvtypes.h>

typedef qv_real48 (*qv_guard_fn0)(void);
typedef qv_real48 (*qv_guard_fn1)(qv_real48 x);
typedef qv_real48 (*qv_guard_fn2)(qv_real48 x, qv_real48 y);

/* *out = fn(...); returns 0, or the runtime error's number (then *out is
 * left as it was). Arguments by pointer, so that any caller can pass them. */
QV_API int qv_guard_call0(qv_guard_fn0 fn, qv_real48 *out);
QV_API int qv_guard_call1(qv_guard_fn1 fn, const qv_real48 *x, qv_real48 *out);
QV_API int qv_guard_call2(qv_guard_fn2 fn, const qv_real48 *x, const qv_real48 *y, qv_real48 *out);

/* The message of the last runtime error a guarded call on this thread
 * returned ("Runtime error 205 at 0000:1916."), "" before any. */
QV_API const char *qv_guard_last_message(void);

/* The hook the raising routine calls; returns only when no guarded call is
 * running on this thread. */
QV_API void qv_guard_runtime_error(int code, const char *text);

#endif
