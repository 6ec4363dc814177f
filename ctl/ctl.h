// ctl.h - the custom-control module's parts: the class registration that
// runs when the module is attached, and the window procedures.
#ifndef QV_CTL_CTL_H
#define QV_CTL_CTL_H

#include <qv/qvctl.h>
#include <qv/qvplatform.h>

namespace qv::ctl {

// Registers the four classes; the module's own initialisation. Returns 1.
int CtlInit(HINSTANCE instance);

LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ShadeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CheckProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// BorShade's extra bytes: the creation style's low word.
inline constexpr int kShadeStyle = 0;
inline constexpr int kShadeExtra = 2;

}  // namespace qv::ctl

#endif
