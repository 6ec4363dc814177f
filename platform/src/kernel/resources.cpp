// resources.cpp - a module's resources, found by integer type and id.
//
// A resource handle names one entry of one module's resource table; the
// memory handle of a loaded resource is the same number. Handles are
// handed out once per distinct resource and stay valid while the process
// runs; a handle whose module is no longer attached yields nothing.
#include <qv/qvplatform.h>

#include <mutex>
#include <vector>

#include "kernel/modules.h"

namespace {

struct Found {
    const qv_module *module;
    const qv_resource *resource;
};

std::mutex &table_mutex() {
    static std::mutex m;
    return m;
}
std::vector<Found> &found() {
    static auto *v = new std::vector<Found>;
    return *v;
}

// The resource behind a handle, if its module is still attached.
const qv_resource *resource_of(uint16_t handle) {
    Found f{};
    {
        std::lock_guard<std::mutex> lock(table_mutex());
        if (handle == 0 || handle > found().size()) return nullptr;
        f = found()[handle - 1];
    }
    return qv::kernel::module_is_attached(f.module) ? f.resource : nullptr;
}

}  // namespace

extern "C" HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    const qv_module *m = qv::kernel::module_by_instance(instance);
    if (m == nullptr || !IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return 0;
    uint16_t id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    uint16_t ty = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(type));
    for (uint16_t i = 0; i < m->resource_count; ++i) {
        const qv_resource *r = &m->resources[i];
        if (r->id != id || r->type != ty) continue;
        std::lock_guard<std::mutex> lock(table_mutex());
        auto &v = found();
        for (size_t k = 0; k < v.size(); ++k)
            if (v[k].resource == r) return static_cast<HRSRC>(k + 1);
        if (v.size() >= 0xFFFF) return 0;
        v.push_back(Found{m, r});
        return static_cast<HRSRC>(v.size());
    }
    return 0;
}

extern "C" HGLOBAL LoadResource(HINSTANCE, HRSRC resource) {
    return resource_of(resource) ? resource : 0;
}

extern "C" const void *LockResource(HGLOBAL memory) {
    const qv_resource *r = resource_of(memory);
    return r ? r->data : nullptr;
}

extern "C" DWORD SizeofResource(HINSTANCE, HRSRC resource) {
    const qv_resource *r = resource_of(resource);
    return r ? r->size : 0;
}

extern "C" BOOL FreeResource(HGLOBAL memory) { return resource_of(memory) ? TRUE : FALSE; }
