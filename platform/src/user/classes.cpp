// classes.cpp - window classes: registration with a copy of the record
// and its strings, lookup by name (without regard to case) or by atom,
// and the standard arrow cursor.
//
// Every class is global: all modules of the process see every class.
#include <strings.h>

#include <list>

#include "kernel/lock.h"
#include "user/window.h"

namespace qvp {

namespace {

// Class atoms lie in the platform's string-atom range.
constexpr ATOM kFirstAtom = 0xC000;
// The fixed handle of the standard arrow cursor.
constexpr HCURSOR kArrowCursor = 0x7F00;

struct ClassTable {
    std::list<WindowClass> classes;  // stable addresses for the string copies
    ATOM next_atom = kFirstAtom;
};

ClassTable &table() {
    static ClassTable t;
    return t;
}

WindowClass *find(LPCSTR name) {
    if (name == nullptr)
        return nullptr;
    for (WindowClass &c : table().classes) {
        if (IS_INTRESOURCE(name) ? c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name))
                                 : strcasecmp(c.name.c_str(), name) == 0)
            return &c;
    }
    return nullptr;
}

}  // namespace

const WindowClass *class_find(LPCSTR name) { return find(name); }

}  // namespace qvp

using namespace qvp;

extern "C" {

ATOM RegisterClass(const WNDCLASS *wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName) ||
        wc->lpszClassName[0] == '\0' || wc->cbWndExtra < 0 || wc->cbClsExtra < 0)
        return 0;
    RegistryLock lock(registry_mutex());
    ClassTable &t = table();
    if (find(wc->lpszClassName) != nullptr || t.next_atom == 0)
        return 0;
    WindowClass &c = t.classes.emplace_back();
    c.record = *wc;
    c.name = wc->lpszClassName;
    c.record.lpszClassName = c.name.c_str();
    if (wc->lpszMenuName != nullptr && !IS_INTRESOURCE(wc->lpszMenuName)) {
        c.menu_name = wc->lpszMenuName;
        c.record.lpszMenuName = c.menu_name.c_str();
    }
    c.atom = t.next_atom++;
    return c.atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    RegistryLock lock(registry_mutex());
    WindowClass *c = find(className);
    if (c == nullptr || c->record.hInstance != instance || class_in_use(c->atom))
        return FALSE;
    table().classes.remove_if([c](const WindowClass &x) { return &x == c; });
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS *wc) {
    builtin_classes_register();
    RegistryLock lock(registry_mutex());
    const WindowClass *c = find(className);
    if (c == nullptr || wc == nullptr)
        return FALSE;
    *wc = c->record;
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance == 0 && name == IDC_ARROW)
        return kArrowCursor;
    return 0;
}

}  // extern "C"
