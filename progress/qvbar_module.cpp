// qvbar_module.cpp - the QVBAR module: its exports, its resource and its
// initialisation, in the descriptor the loader's shell hands to the
// platform (platform/shell/module_shell.h).
//
// Export 1 is WEP, by name; export 2 is the window procedure, by ordinal
// only (it is no symbol of the shared object); resource 100 is the
// properties dialog template. Attaching the module runs the common
// start-up and then registers the class "QVBar"; the registration is never
// undone.
#include <qv/qvbar.h>
#include <qv/qvplatform.h>

#include "bar.h"
#include "bar_dialog.h"
#include "platform/shell/module_shell.h"

namespace {

using qv::shell::proc;

// The runtime's exit code, as WEP records it.
int16_t g_exit_code;

const qv_export kExports[] = {
    {1, "WEP", proc(&WEP)},
    {2, nullptr, proc(&BarWndProc)},
};

constexpr uint16_t kRtDialog = 5;

const qv_resource kResources[] = {
    {kRtDialog, QVBAR_DIALOG_ID, qv::bar::kDialogTemplate.data(),
     static_cast<uint32_t>(qv::bar::kDialogTemplate.size())},
};

}  // namespace

constinit const qv_module qv::shell::library_module = {
    "QVBAR",
    kExports,
    2,
    kResources,
    1,
    &qv::bar::BarInit,
    &WEP,
};

// The exit entry: records the exit code; the library installs no exit
// procedures, so nothing else runs.
int16_t WEP(int16_t reason) {
    g_exit_code = reason;
    return 1;
}
