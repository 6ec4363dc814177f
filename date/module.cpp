// module.cpp - the QVDATE module: its export table (ordinals 1..19) and its
// initialisation, in the descriptor the loader's shell hands to the
// platform (platform/shell/module_shell.h).
//
// The initialisation reads the user's short-date format once per load,
// before any export can be called, and derives the settings from it.
#include "qv/qvdate.h"
#include "qv/qvplatform.h"

#include "date/settings.h"
#include "date/user_format.h"
#include "platform/shell/module_shell.h"

namespace {

using qv::shell::proc;

const qv_export kExports[] = {
    {1, "FIRSTJD", proc(&FIRSTJD)},
    {2, "LASTJD", proc(&LASTJD)},
    {3, "FIRSTJ", proc(&FIRSTJ)},
    {4, "LASTJ", proc(&LASTJ)},
    {5, "CHECK_DATE", proc(&CHECK_DATE)},
    {6, "SCHALTJAHR", proc(&SCHALTJAHR)},
    {7, "ANZ_TAGE", proc(&ANZ_TAGE)},
    {8, "JD_DATE", proc(&JD_DATE)},
    {9, "DATE_JD", proc(&DATE_JD)},
    {10, "GETDATUM", proc(&GETDATUM)},
    {11, "MAKEJDS", proc(&MAKEJDS)},
    {12, "DBTOPASDATUM", proc(&DBTOPASDATUM)},
    {13, "MAKEDBSTRING", proc(&MAKEDBSTRING)},
    {14, "GETTMJ", proc(&GETTMJ)},
    {15, "JD_DATESTR", proc(&JD_DATESTR)},
    {16, "CHECK_JD", proc(&CHECK_JD)},
    {17, "MAKEDATESTR", proc(&MAKEDATESTR)},
    {18, "MAKEDATESTRING", proc(&MAKEDATESTRING)},
    {19, "WEP", proc(&WEP)},
};

int init(HINSTANCE) {
    qv::date::load_settings(qv::date::read_user_format().c);
    return 1;
}

}  // namespace

constinit const qv_module qv::shell::library_module = {
    "QVDATE",
    kExports,
    sizeof kExports / sizeof kExports[0],
    nullptr,
    0,
    &init,
    &WEP,
};
