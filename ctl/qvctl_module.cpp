// qvctl_module.cpp - the QVCTL module: its export table (WEP) and its
// initialisation, in the descriptor the loader's shell hands to the
// platform (platform/shell/module_shell.h). Attaching the module runs the
// common start-up and registers its four classes.
#include <qv/qvctl.h>
#include <qv/qvplatform.h>

#include "ctl/ctl.h"
#include "platform/shell/module_shell.h"

namespace {

using qv::shell::proc;

int16_t g_exit_code;

const qv_export kExports[] = {
    {1, "WEP", proc(&WEP)},
};

}  // namespace

constinit const qv_module qv::shell::library_module = {
    QVCTL_MODULE,
    kExports,
    1,
    nullptr,
    0,
    &qv::ctl::CtlInit,
    &WEP,
};

// The exit entry: records the exit code; nothing else runs.
int16_t WEP(int16_t reason) {
    g_exit_code = reason;
    return 1;
}
