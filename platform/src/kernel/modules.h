// modules.h - the registry of loaded modules, shared by the loader and the
// resource functions.
#ifndef QV_KERNEL_MODULES_H
#define QV_KERNEL_MODULES_H

#include <qv/qvplatform.h>

namespace qv::kernel {

// The descriptor of the attached module with this instance handle, or
// NULL.
const qv_module *module_by_instance(HINSTANCE instance);

// Whether the module is attached and started now.
bool module_is_attached(const qv_module *module);

}  // namespace qv::kernel

#endif
