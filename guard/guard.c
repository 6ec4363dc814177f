/* guard.c - guarded calls: setjmp at the call, longjmp from the hook.
 *
 * Each thread keeps the jump buffer of its innermost guarded call; the
 * hook jumps there with the error number, after copying the message. A
 * guarded call restores the outer buffer both ways out, so guarded calls
 * may nest. Written in C so that no C++ frame of this library lies on the
 * path of the jump; the math library's frames it skips are plain value
 * computations and the raising routine has released its state first.
 */
#include <qv/qvguard.h>

#include <setjmp.h>
#include <string.h>

static _Thread_local jmp_buf *g_armed;
static _Thread_local char g_message[64];

void qv_guard_runtime_error(int code, const char *text) {
    jmp_buf *env = g_armed;
    if (env == NULL) return;
    size_t n = text ? strlen(text) : 0;
    if (n >= sizeof g_message) n = sizeof g_message - 1;
    memcpy(g_message, text ? text : "", n);
    g_message[n] = '\0';
    longjmp(*env, code > 0 ? code : 1);
}

const char *qv_guard_last_message(void) { return g_message; }

#define QV_GUARDED(call)         \
    jmp_buf env;                 \
    jmp_buf *outer = g_armed;    \
    int code = setjmp(env);      \
    if (code == 0) {             \
        g_armed = &env;          \
        qv_real48 result = call; \
        g_armed = outer;         \
        *out = result;           \
        return 0;                \
    }                            \
    g_armed = outer;             \
    return code

int qv_guard_call0(qv_guard_fn0 fn, qv_real48 *out) { QV_GUARDED(fn()); }

int qv_guard_call1(qv_guard_fn1 fn, const qv_real48 *x, qv_real48 *out) { QV_GUARDED(fn(*x)); }

int qv_guard_call2(qv_guard_fn2 fn, const qv_real48 *x, const qv_real48 *y, qv_real48 *out) {
    QV_GUARDED(fn(*x, *y));
}
