// modules.h - the registry of loaded modules, shared by the loader and the
// resource functions.
#ifndef QV_KERNEL_MODULES_H
#define QV_KERNEL_MODULES_H

#include <qv/qvplatform.h>

#include <mutex>

namespace qv::kernel {

// The loader's lock (recursive). Hold it while reading a module's export or
// resource table: the last FreeLibrary marks a module gone under it before
// unmapping the library, so a table read under it is never unmapped.
std::recursive_mutex &module_registry_mutex();

// The descriptor of the attached module with this instance handle, or
// NULL.
const qv_module *module_by_instance(HINSTANCE instance);

// Whether the module is attached and started now.
bool module_is_attached(const qv_module *module);

}  // namespace qv::kernel

#endif
