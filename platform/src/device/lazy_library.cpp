// lazy_library.cpp - dlopen and dlsym for the libraries loaded on first
// use. A library that cannot be opened, or lacks a function, counts as
// absent; it stays mapped once opened.
#include <dlfcn.h>

#include "device/lazy_library.h"

namespace qvp {

namespace {

bool open_and_find(LazyLibrary &l) {
    void *handle = ::dlopen(l.soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return false;
    for (int i = 0; i < l.count; ++i) {
        l.slots[i] = ::dlsym(handle, l.names[i]);
        if (l.slots[i] == nullptr)
            return false;
    }
    return true;
}

}  // namespace

bool lazy_load(LazyLibrary &l) {
    std::call_once(l.once, [&l] { l.loaded = open_and_find(l); });
    return l.loaded;
}

}  // namespace qvp
