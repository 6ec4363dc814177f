// controls.h - the window procedures of the predefined controls and of
// the platform's dialog class, registered by builtin_classes_register.
#pragma once

#include "qv/qvplatform.h"

namespace qvp {

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace qvp
