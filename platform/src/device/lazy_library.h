// lazy_library.h - a library the platform opens only when it first needs
// it (dlopen by SONAME), with a table of its functions found by name.
//
// The drawing libraries (libpng for pictures, FreeType and fontconfig for
// text) are opened this way, so a program that draws nothing never maps
// them.
#pragma once

namespace qvp {

// Opens the library named `soname` and fills slots[i] with the address of
// names[i], once; true when the library and every name were found. Later
// calls give the first answer. Not thread-safe: callers hold the registry
// lock or a lock of their own.
struct LazyLibrary {
    const char *soname;
    const char *const *names;
    void **slots;
    int count;
    int state = 0;  // 0 not tried, 1 loaded, -1 failed
};
bool lazy_load(LazyLibrary &library);

}  // namespace qvp
