// module.cpp - the QVCALC module: export table, loader entry, load and
// unload hooks.
//
// The table lists the 15 exports under their ordinals. The library has no
// initialisation of its own; the platform runs the common start-up when it
// is loaded and WEP when the last user frees it.
#include <qv/qvcalc.h>
#include <qv/qvplatform.h>

QV_API const qv_module *qv_module_entry(void);

namespace {

template <class F>
FARPROC proc(F *f) {
    return reinterpret_cast<FARPROC>(f);
}

const qv_export kExports[] = {
    {1, "SETLAUFZEITFEHLER", proc(&SETLAUFZEITFEHLER)},
    {2, "LAUFZEITFEHLER", proc(&LAUFZEITFEHLER)},
    {3, "E", proc(&E)},
    {4, "LOG", proc(&LOG)},
    {5, "POWER", proc(&POWER)},
    {6, "SINH", proc(&SINH)},
    {7, "COSH", proc(&COSH)},
    {8, "TANH", proc(&TANH)},
    {9, "ARCTANH", proc(&ARCTANH)},
    {10, "TAN", proc(&TAN)},
    {11, "COT", proc(&COT)},
    {12, "ARCSIN", proc(&ARCSIN)},
    {13, "ARCCOS", proc(&ARCCOS)},
    {14, "ARCCOT", proc(&ARCCOT)},
    {15, "WEP", proc(&WEP)},
};

const qv_module kModule = {
    "QVCALC",
    kExports,
    static_cast<uint16_t>(sizeof kExports / sizeof kExports[0]),
    nullptr,
    0,
    nullptr,
    &WEP,
};

__attribute__((constructor)) void attach_module() { qv_module_attach(&kModule); }
__attribute__((destructor)) void detach_module() { qv_module_detach(&kModule); }

}  // namespace

const qv_module *qv_module_entry(void) { return &kModule; }
