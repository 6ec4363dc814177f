// module_shell.h - what each qv library's shared object gives the
// platform's loader: one module descriptor.
//
// A library defines qv::shell::library_module (its name, export table,
// resources, initialisation and exit entry) in its own module.cpp;
// module_shell.cpp, compiled into every library by qv_add_library
// (MODULE_SHELL), exports the loader's entry qv_module_entry and attaches
// the module when the shared object is mapped, detaches it when unmapped.
#ifndef QV_PLATFORM_SHELL_MODULE_SHELL_H
#define QV_PLATFORM_SHELL_MODULE_SHELL_H

#include <qv/qvplatform.h>

namespace qv::shell {

// The library's descriptor; constant-initialised, so that it is complete
// before any load-time hook runs.
extern const qv_module library_module;

// An export table entry's procedure: any function as the loader's FARPROC.
template <typename F>
inline FARPROC proc(F *f) {
    return reinterpret_cast<FARPROC>(f);
}

}  // namespace qv::shell

#endif
