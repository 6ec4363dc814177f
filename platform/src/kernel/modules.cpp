// modules.cpp - module lifecycle and the loader.
//
// A library announces itself from its load-time constructor with
// qv_module_attach. The first attach of a load runs the common start-up
// (instance handle, local heap of 8192 bytes, processor class, load result
// 1) and then the library's own initialisation, exactly once per load.
//
// Users of a module are counted: a program that links the library directly
// is one user for the life of the process; every successful LoadLibrary is
// one more. When the last user goes (FreeLibrary, or process exit for
// direct users) the module's WEP runs once. A library is mapped once per
// process, so LoadLibrary of a library that the program already links
// finds the same copy and runs no second start-up.
//
// A start-up that fails inside LoadLibrary fails the load: the library is
// unmapped again and LoadLibrary returns 0. A start-up that fails for a
// library the program links directly ends the program with a message. An
// exception thrown inside a start-up is such a failure; none reaches the
// host.
//
// A LoadLibrary that fails leaves its reason, as one line of text, for
// qv_loader_last_error on the same thread; one that succeeds clears it.
//
// A module's tables live in its shared object. They are read only under
// the registry lock, and the last FreeLibrary marks the module gone under
// the same lock before it unmaps it, so no reader meets an unmapped table.
#include <qv/qvplatform.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/modules.h"
#include "kernel/startup.h"

#ifndef QV_SOVERSION
#define QV_SOVERSION "1"
#endif

namespace {

constexpr UINT kLocalHeapSize = 8192;  // bytes of every library's local heap
constexpr int16_t kWepFreeDll = 0;     // WEP reason: the last user freed it
constexpr int16_t kWepSystemExit = 1;  // WEP reason: the process ends

struct Record {
    const qv_module *module = nullptr;
    HINSTANCE instance = 0;
    bool direct_user = false;     // linked into the program
    int loader_refs = 0;          // successful LoadLibrary calls not yet freed
    bool started = false;         // start-up and init succeeded
    bool exited = false;          // WEP has run since the last start-up
    bool load_failed = false;     // the start-up inside LoadLibrary failed
    std::vector<void *> handles;  // dlopen handles, one per loader reference
};

std::recursive_mutex &registry_mutex() {
    static std::recursive_mutex m;
    return m;
}

// Never destroyed: library destructors reach it during process exit.
std::vector<Record> &records() {
    static auto *r = new std::vector<Record>;
    return *r;
}

thread_local bool t_loading = false;  // inside LoadLibrary's dlopen
// Why this thread's last LoadLibrary failed; empty after a success.
thread_local char t_load_error[512];

void load_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
void load_error(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(t_load_error, sizeof t_load_error, format, ap);
    va_end(ap);
}

HINSTANCE next_instance() {
    static HINSTANCE next = 0x0100;
    for (;;) {
        HINSTANCE h = next++;
        if (next == 0) next = 0x0100;
        bool used = false;
        for (const Record &r : records()) used = used || r.instance == h;
        if (!used && h != 0) return h;
    }
}

Record *find(const qv_module *m) {
    for (Record &r : records())
        if (r.module == m) return &r;
    return nullptr;
}

Record *find(HINSTANCE h) {
    if (h == 0) return nullptr;
    for (Record &r : records())
        if (r.instance == h) return &r;
    return nullptr;
}

void erase(const Record *rec) {
    auto &v = records();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (&*it == rec) {
            v.erase(it);
            return;
        }
}

// The common start-up of every library, then the library's own
// initialisation. Returns the load result.
int start(Record &rec) {
    rec.exited = false;
    rec.started = false;
    if (!LocalInit(rec.instance, kLocalHeapSize)) return 0;
    (void)GetWinFlags();  // the processor class, recorded by the runtime
    int result = 1;
    try {
        if (rec.module->init != nullptr && rec.module->init(rec.instance) == 0) result = 0;
    } catch (...) {
        result = 0;
    }
    if (result == 0) {
        qv::kernel::release_local_heap(rec.instance);
        return 0;
    }
    rec.started = true;
    return 1;
}

void run_wep(Record &rec, int16_t reason) {
    if (!rec.started || rec.exited) return;
    rec.exited = true;
    if (rec.module->wep != nullptr) rec.module->wep(reason);
    qv::kernel::release_local_heap(rec.instance);
}

struct NameEntry {
    std::string module, soname;
};

// The module names the loader knows; the libraries of the system first.
std::vector<NameEntry> &name_map() {
    static auto *v = new std::vector<NameEntry>{
        {"QVDATE", "libqvdate.so." QV_SOVERSION},
        {"QVCALC", "libqvcalc.so." QV_SOVERSION},
        {"QVBAR", "libqvbar.so." QV_SOVERSION},
    };
    return *v;
}

// Called with the registry lock held.
std::string soname_of(const char *name) {
    for (const NameEntry &e : name_map())
        if (strcasecmp(e.module.c_str(), name) == 0) return e.soname;
    return {};
}

// The directory of this platform library, with a trailing slash.
std::string own_directory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&GetProcAddress), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

// Opens a library by SONAME: the copy already mapped into the process if
// there is one, else the one beside this platform library (where the build
// tree and an install put them), else through the normal library search.
void *open_shared_object(const std::string &soname) {
    constexpr int kFlags = RTLD_NOW | RTLD_LOCAL;
    if (void *h = dlopen(soname.c_str(), kFlags | RTLD_NOLOAD)) return h;
    if (soname.find('/') == std::string::npos) {
        std::string dir = own_directory();
        if (!dir.empty()) {
            std::string beside = dir + soname;
            if (access(beside.c_str(), F_OK) == 0)
                if (void *h = dlopen(beside.c_str(), kFlags)) return h;
        }
    }
    return dlopen(soname.c_str(), kFlags);
}

// A start-up that failed: inside LoadLibrary the load fails (0); for a
// library the program links directly the program ends with a message.
int attach_failed(const qv_module *module) {
    if (t_loading) return 0;
    std::fprintf(stderr, "qv: the start-up of module %s failed; the program cannot run.\n",
                 module->name ? module->name : "?");
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace

namespace qv::kernel {

std::recursive_mutex &module_registry_mutex() { return registry_mutex(); }

const qv_module *module_by_instance(HINSTANCE instance) {
    std::lock_guard<std::recursive_mutex> lock(registry_mutex());
    Record *rec = find(instance);
    return (rec != nullptr && rec->started && !rec->exited) ? rec->module : nullptr;
}

bool module_is_attached(const qv_module *module) {
    std::lock_guard<std::recursive_mutex> lock(registry_mutex());
    Record *rec = find(module);
    return rec != nullptr && rec->started && !rec->exited;
}

}  // namespace qv::kernel

extern "C" int qv_module_attach(const qv_module *module) {
    if (module == nullptr) return 0;
    std::lock_guard<std::recursive_mutex> lock(registry_mutex());
    Record *rec = find(module);
    if (rec == nullptr) {
        try {
            records().push_back(Record{});
        } catch (...) {
            return attach_failed(module);
        }
        rec = &records().back();
        rec->module = module;
        rec->instance = next_instance();
    }
    if (!t_loading) rec->direct_user = true;
    if (rec->started && !rec->exited) return 1;
    int result = start(*rec);
    if (result == 0 && t_loading) rec->load_failed = true;
    if (result == 0) return attach_failed(module);
    return result;
}

extern "C" void qv_module_detach(const qv_module *module) {
    std::lock_guard<std::recursive_mutex> lock(registry_mutex());
    Record *rec = find(module);
    if (rec == nullptr) return;
    run_wep(*rec, kWepSystemExit);
    erase(rec);
}

extern "C" HINSTANCE qv_module_instance(const qv_module *module) {
    std::lock_guard<std::recursive_mutex> lock(registry_mutex());
    Record *rec = find(module);
    return (rec != nullptr && rec->started && !rec->exited) ? rec->instance : 0;
}

namespace {

// LoadLibrary with the registry lock held; it may throw only before the
// library is opened or while the opened handle is still its own.
HINSTANCE load_library(LPCSTR moduleName) {
    std::string soname = soname_of(moduleName);
    if (soname.empty()) {
        load_error(
            "'%.200s' is not a module name the loader knows (QVDATE, QVCALC, QVBAR, or one added with "
            "qv_loader_add_module)",
            moduleName);
        return 0;
    }
    bool was_loading = t_loading;
    t_loading = true;
    dlerror();  // only the open's own error is reported
    void *handle = open_shared_object(soname);
    t_loading = was_loading;
    if (handle == nullptr) {
        const char *why = dlerror();
        load_error("module %.100s: cannot open %.150s: %.200s", moduleName, soname.c_str(),
                   why ? why : "not found");
        return 0;
    }
    auto entry = reinterpret_cast<qv_module_entry_fn>(dlsym(handle, QV_MODULE_ENTRY_SYMBOL));
    const qv_module *module = entry ? entry() : nullptr;
    if (module == nullptr) {
        load_error("module %.100s: %.200s has no module entry (%s)", moduleName, soname.c_str(),
                   QV_MODULE_ENTRY_SYMBOL);
        dlclose(handle);
        return 0;
    }
    Record *rec = find(module);
    try {
        if (rec == nullptr) {
            records().push_back(Record{});
            rec = &records().back();
            rec->module = module;
            rec->instance = next_instance();
        }
        rec->handles.reserve(rec->handles.size() + 1);  // the push below cannot fail
    } catch (...) {
        dlclose(handle);
        throw;
    }
    auto fail = [&]() -> HINSTANCE {
        load_error("module %.100s: its start-up failed (the local heap or the library's initialisation)",
                   moduleName);
        rec->load_failed = false;
        if (!rec->direct_user && rec->loader_refs == 0) erase(rec);
        dlclose(handle);
        return 0;
    };
    if (rec->load_failed) return fail();
    if (!rec->started || rec->exited) {
        // Start it again, as a fresh load would.
        if (!start(*rec)) return fail();
    }
    rec->loader_refs++;
    rec->handles.push_back(handle);
    return rec->instance;
}

}  // namespace

// A record is made here for a library that was mapped without running its
// constructor now: one that stays mapped after its last user freed it.
// Running out of memory fails the load; no exception leaves the loader.
extern "C" HINSTANCE LoadLibrary(LPCSTR moduleName) {
    t_load_error[0] = '\0';
    if (moduleName == nullptr) {
        load_error("no module name (a null pointer)");
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(registry_mutex());
    try {
        return load_library(moduleName);
    } catch (...) {
        load_error("module %.100s: out of memory", moduleName);
        return 0;
    }
}

extern "C" const char *qv_loader_last_error(void) { return t_load_error; }

extern "C" int qv_loader_add_module(LPCSTR moduleName, const char *sharedObject) {
    if (moduleName == nullptr || sharedObject == nullptr || *moduleName == '\0' || *sharedObject == '\0')
        return 0;
    std::lock_guard<std::recursive_mutex> lock(registry_mutex());
    try {
        if (!soname_of(moduleName).empty()) return 0;
        name_map().push_back(NameEntry{moduleName, sharedObject});
    } catch (...) {
        return 0;
    }
    return 1;
}

// dlclose runs under the registry lock, as dlopen does in LoadLibrary: the
// loader's own lock is always taken after the registry lock (a library's
// destructor takes the registry lock inside dlclose), so threads that load
// and free at once cannot wait on each other.
extern "C" void FreeLibrary(HINSTANCE instance) {
    std::lock_guard<std::recursive_mutex> lock(registry_mutex());
    Record *rec = find(instance);
    if (rec == nullptr || rec->loader_refs == 0) return;
    rec->loader_refs--;
    void *handle = rec->handles.back();
    rec->handles.pop_back();
    if (rec->loader_refs == 0 && !rec->direct_user) run_wep(*rec, kWepFreeDll);
    dlclose(handle);
}

extern "C" HMODULE GetModuleHandle(LPCSTR moduleName) {
    if (moduleName == nullptr) return 0;
    std::lock_guard<std::recursive_mutex> lock(registry_mutex());
    for (const Record &r : records())
        if (r.started && !r.exited && r.module->name && strcasecmp(r.module->name, moduleName) == 0)
            return r.instance;
    return 0;
}

extern "C" FARPROC GetProcAddress(HINSTANCE instance, LPCSTR name) {
    std::lock_guard<std::recursive_mutex> lock(registry_mutex());
    const qv_module *m = qv::kernel::module_by_instance(instance);
    if (m == nullptr || name == nullptr) return nullptr;
    bool by_ordinal = IS_INTRESOURCE(name);
    uint16_t ordinal = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    for (uint16_t i = 0; i < m->export_count; ++i) {
        const qv_export &e = m->exports[i];
        if (by_ordinal ? e.ordinal == ordinal : (e.name != nullptr && std::strcmp(e.name, name) == 0))
            return e.proc;
    }
    return nullptr;
}
