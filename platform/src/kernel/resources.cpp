// resources.cpp - a module's resources, found by integer type and id.
//
// A resource handle names one entry of one module's resource table; the
// memory handle of a loaded resource is the same number. Handles are
// handed out once per distinct resource and stay valid while the process
// runs; a handle whose module is no longer attached yields nothing. The
// tables are read under the loader's lock, so a concurrent last
// FreeLibrary cannot unmap them in between; lock order: the loader's lock,
// then this file's.
#include <qv/qvplatform.h>

#include <mutex>
#include <vector>

#include "kernel/modules.h"
#include "kernel/resource_extent.h"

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

// A copy of the resource behind a handle, if its module is still attached.
bool resource_of(uint16_t handle, qv_resource *out) {
    std::lock_guard<std::recursive_mutex> modules(qv::kernel::module_registry_mutex());
    Found f{};
    {
        std::lock_guard<std::mutex> lock(table_mutex());
        if (handle == 0 || handle > found().size()) return false;
        f = found()[handle - 1];
    }
    if (!qv::kernel::module_is_attached(f.module)) return false;
    if (out != nullptr) *out = *f.resource;
    return true;
}

}  // namespace

namespace qv::kernel {

size_t resource_extent(const void *p) {
    std::lock_guard<std::recursive_mutex> modules(module_registry_mutex());
    std::lock_guard<std::mutex> lock(table_mutex());
    const auto *byte = static_cast<const uint8_t *>(p);
    for (const Found &f : found()) {
        const auto *start = static_cast<const uint8_t *>(f.resource->data);
        if (start == nullptr || byte < start || byte >= start + f.resource->size || !module_is_attached(f.module))
            continue;
        return static_cast<size_t>(start + f.resource->size - byte);
    }
    return 0;
}

}  // namespace qv::kernel

extern "C" HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    std::lock_guard<std::recursive_mutex> modules(qv::kernel::module_registry_mutex());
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
    return resource_of(resource, nullptr) ? resource : 0;
}

extern "C" const void *LockResource(HGLOBAL memory) {
    qv_resource r{};
    return resource_of(memory, &r) ? r.data : nullptr;
}

extern "C" DWORD SizeofResource(HINSTANCE, HRSRC resource) {
    qv_resource r{};
    return resource_of(resource, &r) ? r.size : 0;
}

extern "C" BOOL FreeResource(HGLOBAL memory) { return resource_of(memory, nullptr) ? TRUE : FALSE; }
