/* qvctl.h - the custom-control module QVCTL (libqvctl.so).
 *
 * Loading the module registers the global dialog class "bordlg" and the
 * control classes "BorShade", "BorCheck" and "BorBtn" that dialog
 * templates (the progress bar library's template 100 among them) name:
 *   qv_loader_add_module(QVCTL_MODULE, "libqvctl.so.1");
 *   HINSTANCE h = LoadLibrary(QVCTL_MODULE);
 * or link with -lqvctl. The registrations are never undone.
 */
#ifndef QV_QVCTL_H
#define QV_QVCTL_H

#include <qv/qvtypes.h>

#define QVCTL_MODULE "QVCTL"

#define QVCTL_DIALOG_CLASS "bordlg"
#define QVCTL_SHADE_CLASS "BorShade"
#define QVCTL_CHECK_CLASS "BorCheck"
#define QVCTL_BUTTON_CLASS "BorBtn"

/* BorShade: the kind in the low bits of the control style. */
#define QVCTL_SHADE_FRAME 1 /* a sunken frame around a group */
#define QVCTL_SHADE_HLINE 2 /* a horizontal dividing line */
#define QVCTL_SHADE_VLINE 3 /* a vertical dividing line */
#define QVCTL_SHADE_KIND 0x000F
/* Kind 1 with this bit: a groove (a sunken frame with a raised one inside)
 * instead of a single sunken frame. */
#define QVCTL_SHADE_GROOVE 0x8000

QV_API int16_t WEP(int16_t reason); /* 1 */

#endif
