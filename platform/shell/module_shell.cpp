// module_shell.cpp - the loader's side of every qv library: the entry
// qv_module_entry, found by name in the shared object, and the load and
// unload hooks that hand the library's descriptor to the platform.
//
// Mapping the shared object (linked directly or through LoadLibrary) runs
// the common start-up and the library's own initialisation once; unmapping
// runs WEP if no FreeLibrary did.
#include "platform/shell/module_shell.h"

extern "C" QVP_API const qv_module *qv_module_entry(void);

const qv_module *qv_module_entry(void) {
    return &qv::shell::library_module;
}

namespace {

__attribute__((constructor)) void attach_module() {
    qv_module_attach(&qv::shell::library_module);
}

__attribute__((destructor)) void detach_module() {
    qv_module_detach(&qv::shell::library_module);
}

}  // namespace
