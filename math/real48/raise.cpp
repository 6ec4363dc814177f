// raise.cpp - the runtime-error path.
//
// The message template lives in this component's data, so each library that
// carries the component has its own copy. The place of the failing call is
// the return address minus 1 (inside the call instruction), as an offset from
// the load address of the shared object (or program) that contains it, which
// dladdr reports as dli_fbase; its high 16 bits go into the first field and
// its low 16 bits into the second.
//
// No lock is held while an error is raised. Each error's text is filled in a
// buffer of the raising call from the template, so threads that raise at the
// same time never wait for each other. Only ending the process is taken by
// one thread: it claims the end with the id of its process (an atomic
// exchange), and another thread of the same process that raises meanwhile
// waits for the end. A child forked while a thread of its parent was ending
// or raising finds its parent's id there, not its own, and raises freely:
// nothing it inherits can hold it up. Every output stream is flushed before
// the message is shown, so the host's last output comes first. Without a
// hook the process ends through _exit, so no destructor runs in a state the
// failing call left half done. The hook is the tests' own (set_raise_hook)
// or else the guard library's, when a host has loaded it
// (include/qv/qvguard.h).
#include "math/real48/raise.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <qv/qvplatform.h>

namespace qv::real48 {
namespace {

// The template, and this component's copy of it that holds the text of the
// error that ends the process (written only by the thread that ends it).
constexpr char kTemplate[] = "Runtime error 000 at 0000:0000.";
char g_message[sizeof kTemplate];
// Offsets of the last digit of each field in the template.
constexpr int kCodeEnd = 16;     // "000"
constexpr int kSegmentEnd = 24;  // first "0000"
constexpr int kOffsetEnd = 29;   // second "0000"

std::atomic<RaiseHook> g_hook{nullptr};
// The process that is ending through a runtime error, 0 before any.
std::atomic<pid_t> g_ending{0};

// Writes `value` right-aligned over `width` template digits ending at `end`.
void put_digits(char *text, int end, int width, uint32_t value, uint32_t base) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < width; ++i) {
        text[end - i] = kDigits[value % base];
        value /= base;
    }
}

// The template with the error number and the place written over its zeros.
void fill(char *text, int code, uint32_t place) {
    std::memcpy(text, kTemplate, sizeof kTemplate);
    put_digits(text, kCodeEnd, 3, static_cast<uint32_t>(code), 10);
    put_digits(text, kSegmentEnd, 4, place >> 16, 16);
    put_digits(text, kOffsetEnd, 4, place & 0xFFFFu, 16);
}

// The hook of a host that must not end on a runtime error: the guard
// library's qv_guard_runtime_error, when that library is in the process
// (RTLD_NOLOAD: looked up, never loaded). Hosts without it are unchanged.
// The guard library stays mapped once loaded (it is linked nodelete), so
// the hook, once found, is kept: later errors, and children forked after
// one, reach it without calling the dynamic loader.
std::atomic<RaiseHook> g_host_hook{nullptr};

RaiseHook host_hook() {
    RaiseHook hook = g_host_hook.load(std::memory_order_acquire);
    if (hook != nullptr) return hook;
    void *guard = dlopen("libqvguard.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (guard == nullptr) return nullptr;
    hook = reinterpret_cast<RaiseHook>(dlsym(guard, "qv_guard_runtime_error"));
    dlclose(guard);  // drops only the reference that the lookup added
    g_host_hook.store(hook, std::memory_order_release);
    return hook;
}

uint32_t place_of(const void *return_address) {
    auto call = reinterpret_cast<uintptr_t>(return_address) - 1;
    Dl_info info{};
    uintptr_t base = 0;
    if (dladdr(reinterpret_cast<const void *>(call), &info) != 0 && info.dli_fbase != nullptr)
        base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    return static_cast<uint32_t>(call - base);
}

}  // namespace

RaiseHook set_raise_hook(RaiseHook hook) {
    return g_hook.exchange(hook, std::memory_order_acq_rel);
}

void raise_error(int code, const void *return_address) {
    const uint32_t place = place_of(return_address);
    char text[sizeof kTemplate];
    RaiseHook hook = g_hook.load(std::memory_order_acquire);
    if (hook == nullptr) hook = host_hook();
    if (hook != nullptr) {
        // The hook may leave by an exception or a jump; nothing is held.
        fill(text, code, place);
        hook(code, text);
    }
    // One thread ends the process; another of the same process waits for it.
    const pid_t self = getpid();
    pid_t seen = g_ending.load(std::memory_order_acquire);
    do {
        if (seen == self)
            for (;;) pause();
    } while (!g_ending.compare_exchange_weak(seen, self, std::memory_order_acq_rel));
    fill(g_message, code, place);
    // The host's pending output first, so that its last partial line comes
    // before the message on a shared terminal; then again for what a host's
    // message box handler wrote.
    std::fflush(nullptr);
    MessageBox(0, g_message, nullptr, MB_ICONHAND | MB_SYSTEMMODAL);
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace qv::real48
