// startup.cpp - the services of a library's common start-up: the processor
// class and a local heap per module instance.
#include <qv/qvplatform.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <memory>
#include <vector>

#include "kernel/startup.h"
#include "test_hooks.h"

namespace {

std::mutex &heap_mutex() {
    static std::mutex m;
    return m;
}
// A module instance's local heap. (A type of this file's own, so that no
// standard-library instantiation over plain types leaks into the export
// table.)
struct Heap {
    HINSTANCE instance;
    std::unique_ptr<unsigned char[]> memory;
};
std::vector<Heap> &heaps() {
    static auto *h = new std::vector<Heap>;
    return *h;
}

#ifdef QV_PLATFORM_TEST_HOOKS
// Failures still to inject (the test build only); the environment variable
// lets a test make the start-up of a library that a program links
// directly fail.
std::atomic<int> &pending_failures() {
    static std::atomic<int> n{[] {
        const char *s = std::getenv("QV_TEST_FAIL_LOCAL_INIT");
        return s ? std::atoi(s) : 0;
    }()};
    return n;
}
#endif

}  // namespace

extern "C" DWORD GetWinFlags(void) { return WF_PMODE | WF_CPU486 | WF_ENHANCED; }

extern "C" BOOL LocalInit(HINSTANCE instance, UINT size) {
#ifdef QV_PLATFORM_TEST_HOOKS
    int n = pending_failures().load();
    while (n > 0) {
        if (pending_failures().compare_exchange_weak(n, n - 1)) return FALSE;
    }
#endif
    std::lock_guard<std::mutex> lock(heap_mutex());
    std::unique_ptr<unsigned char[]> memory(new (std::nothrow) unsigned char[size ? size : 1]());
    if (!memory) return FALSE;
    for (Heap &h : heaps())
        if (h.instance == instance) {
            h.memory = std::move(memory);
            return TRUE;
        }
    heaps().push_back(Heap{instance, std::move(memory)});
    return TRUE;
}

#ifdef QV_PLATFORM_TEST_HOOKS
extern "C" void qv_platform_fail_local_init(int count) { pending_failures().store(count < 0 ? 0 : count); }
#endif

namespace qv::kernel {

void release_local_heap(HINSTANCE instance) {
    std::lock_guard<std::mutex> lock(heap_mutex());
    auto &v = heaps();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->instance == instance) {
            v.erase(it);
            return;
        }
}

}  // namespace qv::kernel
