// libraries.cpp - LoadLibrary by module name, GetProcAddress by ordinal
// (MAKEINTRESOURCE) and by name.
#include "tools/demo/libraries.h"

#include <cstdio>
#include <initializer_list>

namespace qv::demo {
namespace {

// Loads three modules by name and resolves their exports into the function pointers of the
// caller's Libraries struct, all or nothing. load_libraries takes the three handles first, then
// goes down a chain of imports that stops at the first failure. The name of that failure becomes
// the error text, and free_libraries gives back the modules that did load. The resolved pointers
// are of use only while the modules stay loaded.
template <typename Fn>
bool import(HINSTANCE instance, LPCSTR which, Fn *fn) {
    *fn = reinterpret_cast<Fn>(GetProcAddress(instance, which));
    return *fn != nullptr;
}

// MAKEINTRESOURCE packs the number into a pointer value, which GetProcAddress reads as an ordinal
// instead of a name. A call with 9 picks this overload, a call with a string literal the other.
template <typename Fn>
bool import(HINSTANCE instance, int ordinal, Fn *fn) {
    return import(instance, MAKEINTRESOURCE(ordinal), fn);
}

}  // namespace

const char *const kImportSummary =
    "by ordinal QVDATE 9 DATE_JD, 11 MAKEJDS, QVCALC 2 LAUFZEITFEHLER, 4 LOG, QVBAR 2 "
    "(window procedure); by name DBTOPASDATUM, GETDATUM, JD_DATESTR, MAKEDATESTRING, "
    "POWER, SETLAUFZEITFEHLER";

bool load_libraries(Libraries *libs, char *error, std::size_t size) {
    DateLibrary &d = libs->date;
    CalcLibrary &c = libs->calc;
    BarLibrary &b = libs->bar;
    d.instance = LoadLibrary("QVDATE");
    c.instance = LoadLibrary("QVCALC");
    b.instance = LoadLibrary("QVBAR");
    const char *missing = nullptr;
    // No import runs unless all three handles are nonzero, and missing keeps the first failure.
    if (d.instance == 0) missing = "module QVDATE";
    else if (c.instance == 0) missing = "module QVCALC";
    else if (b.instance == 0) missing = "module QVBAR";
    else if (!import(d.instance, 9, &d.date_jd)) missing = "QVDATE ordinal 9";
    else if (!import(d.instance, 11, &d.makejds)) missing = "QVDATE ordinal 11";
    else if (!import(d.instance, "GETDATUM", &d.getdatum)) missing = "QVDATE GETDATUM";
    else if (!import(d.instance, "DBTOPASDATUM", &d.dbtopasdatum)) missing = "QVDATE DBTOPASDATUM";
    else if (!import(d.instance, "JD_DATESTR", &d.jd_datestr)) missing = "QVDATE JD_DATESTR";
    else if (!import(d.instance, "MAKEDATESTRING", &d.makedatestring)) missing = "QVDATE MAKEDATESTRING";
    else if (!import(c.instance, 2, &c.laufzeitfehler)) missing = "QVCALC ordinal 2";
    else if (!import(c.instance, 4, &c.log)) missing = "QVCALC ordinal 4";
    else if (!import(c.instance, "POWER", &c.power)) missing = "QVCALC POWER";
    else if (!import(c.instance, "SETLAUFZEITFEHLER", &c.setlaufzeitfehler)) missing = "QVCALC SETLAUFZEITFEHLER";
    else if (!import(b.instance, 2, &b.window_procedure)) missing = "QVBAR ordinal 2";
    if (missing == nullptr) return true;
    std::snprintf(error, size, "cannot load %s", missing);
    free_libraries(libs);
    return false;
}

void free_libraries(Libraries *libs) {
    // Pointers to the handles let the loop zero them, so a second call finds nothing to free.
    for (HINSTANCE *h : {&libs->bar.instance, &libs->calc.instance, &libs->date.instance})
        if (*h != 0) {
            FreeLibrary(*h);
            *h = 0;
        }
}

}  // namespace qv::demo
