// bar_class.cpp - registration of the global window class "QVBar" at load.
//
// The class record lives in the library's data and is filled once; the
// registration is never undone, whatever RegisterClass answers.
#include "bar.h"

namespace {

WNDCLASS g_class;

}  // namespace

namespace qv::bar {

int BarInit(HINSTANCE instance) {
    g_class.lpszClassName = kClassName;
    g_class.hCursor = LoadCursor(0, IDC_ARROW);
    g_class.lpszMenuName = nullptr;
    g_class.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    g_class.lpfnWndProc = BarWndProc;
    g_class.hInstance = instance;
    g_class.hIcon = 0;
    g_class.cbWndExtra = QVBW_EXTRA;
    g_class.cbClsExtra = 0;
    g_class.hbrBackground = 0;
    RegisterClass(&g_class);
    return 1;
}

}  // namespace qv::bar
