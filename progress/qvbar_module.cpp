// qvbar_module.cpp - the shell of the shared library QVBAR.
//
// The module descriptor is the loader's one way in: export 1 is WEP, by
// name; export 2 is the window procedure, by ordinal only (it is no symbol
// of the shared object); resource 100 is the properties dialog template.
// Mapping the library attaches the module, which runs the common start-up
// and then registers the class "QVBar"; the registration is never undone.
#include <qv/qvbar.h>
#include <qv/qvplatform.h>

#include "bar.h"
#include "bar_dialog.h"

namespace {

// The runtime's exit code, as WEP records it.
int16_t g_exit_code;

const qv_export kExports[] = {
    {1, "WEP", reinterpret_cast<FARPROC>(&WEP)},
    {2, nullptr, reinterpret_cast<FARPROC>(&BarWndProc)},
};

constexpr uint16_t kRtDialog = 5;

const qv_resource kResources[] = {
    {kRtDialog, QVBAR_DIALOG_ID, qv::bar::kDialogTemplate.data(),
     static_cast<uint32_t>(qv::bar::kDialogTemplate.size())},
};

const qv_module kModule = {
    "QVBAR", kExports, 2, kResources, 1, &qv::bar::BarInit, &WEP,
};

__attribute__((constructor)) void Attach() { qv_module_attach(&kModule); }
__attribute__((destructor)) void Detach() { qv_module_detach(&kModule); }

}  // namespace

// The exit entry: records the exit code; the library installs no exit
// procedures, so nothing else runs.
int16_t WEP(int16_t reason) {
    g_exit_code = reason;
    return 1;
}

extern "C" __attribute__((visibility("default"))) const qv_module *qv_module_entry(void) {
    return &kModule;
}
