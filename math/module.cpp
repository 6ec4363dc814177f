// module.cpp - the QVCALC module: its export table (ordinals 1..15) in the
// descriptor the loader's shell hands to the platform
// (platform/shell/module_shell.h).
//
// The library has no initialisation of its own; the platform runs the
// common start-up when it is loaded and WEP when the last user frees it.
#include <qv/qvcalc.h>
#include <qv/qvplatform.h>

#include "platform/shell/module_shell.h"

namespace {

using qv::shell::proc;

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

}  // namespace

constinit const qv_module qv::shell::library_module = {
    "QVCALC",
    kExports,
    static_cast<uint16_t>(sizeof kExports / sizeof kExports[0]),
    nullptr,
    0,
    nullptr,
    &WEP,
};
