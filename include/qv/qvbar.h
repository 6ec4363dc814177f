/* qvbar.h - the progress bar control library QVBAR (libqvbar.so).
 *
 * Loading the library registers the global window class "QVBar". Its
 * window procedure is export 2 of the module, reachable by ordinal only:
 *   HINSTANCE h = LoadLibrary("QVBAR");
 *   WNDPROC p = (WNDPROC)GetProcAddress(h, (LPCSTR)2);
 */
#ifndef QV_QVBAR_H
#define QV_QVBAR_H

#include <qv/qvtypes.h>

#define QVBAR_CLASS "QVBar"

/* Messages; lParam carries a 32-bit signed value. */
#define QVBM_SETMIN 0x0401
#define QVBM_SETMAX 0x0402
#define QVBM_SETPOS 0x0403

/* Window extra-byte offsets of the per-window state (24 bytes). */
#define QVBW_POS 2       /* 32-bit position */
#define QVBW_FRAMEPEN 6  /* 16-bit pen handle */
#define QVBW_BARPEN 8    /* 16-bit pen handle */
#define QVBW_FONT 10     /* 16-bit font handle */
#define QVBW_MIN 12      /* 32-bit minimum */
#define QVBW_MAX 16      /* 32-bit maximum */
#define QVBW_SHOWTEXT 20 /* 16-bit show-text flag */
#define QVBW_LASTPCT 22  /* 16-bit last percentage drawn */
#define QVBW_EXTRA 24

/* Identifier of the properties dialog template resource. */
#define QVBAR_DIALOG_ID 100

#ifndef QV_PREFIXED_NAMES
QV_API int16_t WEP(int16_t reason); /* 1; export 2 is the window procedure */
#else
/* QV_PREFIXED_NAMES (qv/qvtypes.h): the same functions as qv_NAME. */
QV_API int16_t qv_WEP(int16_t reason) __asm__("WEP");
#endif

#endif
