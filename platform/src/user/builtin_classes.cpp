// builtin_classes.cpp - the classes every program has: "Button", "Edit",
// "Static" and the dialog class "#32770" (DefDlgProc, the light grey
// brush, DLGWINDOWEXTRA bytes). They are registered once, the first time
// a window is made or a class is looked up; a program that registered a
// class of the same name first keeps its own.
#include <mutex>

#include "user/controls.h"
#include "user/window.h"

namespace qvp {

void builtin_classes_register() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct Builtin {
            const char *name;
            WNDPROC proc;
            int16_t extra;
        };
        const Builtin kClasses[] = {
            {"Button", ButtonWndProc, 4},
            {"Edit", EditWndProc, 12},
            {"Static", StaticWndProc, 2},
            {"#32770", DefDlgProc, DLGWINDOWEXTRA},
        };
        for (const Builtin &b : kClasses) {
            WNDCLASS wc{};
            wc.style = CS_GLOBALCLASS;
            wc.lpfnWndProc = b.proc;
            wc.cbWndExtra = b.extra;
            wc.hCursor = LoadCursor(0, IDC_ARROW);
            wc.hbrBackground = b.proc == DefDlgProc ? GetStockObject(LTGRAY_BRUSH) : 0;
            wc.lpszClassName = b.name;
            RegisterClass(&wc);
        }
    });
}

}  // namespace qvp
