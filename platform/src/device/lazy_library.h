// lazy_library.h - a library the platform opens only when it first needs
// it (dlopen by SONAME), with a table of its functions found by name.
//
// The drawing libraries (libpng for pictures, FreeType and fontconfig for
// text) are opened this way, so a program that draws nothing never maps
// them.
#pragma once

#include <mutex>

namespace qvp {

// Opens the library named `soname` and fills slots[i] with the address of
// names[i], once, whichever thread asks first; true when the library and
// every name were found. Later calls give the first answer at the cost of
// one check, so callers ask before every use and need no lock of their own.
struct LazyLibrary {
    LazyLibrary(const char *soname_, const char *const *names_, void **slots_, int count_)
        : soname(soname_), names(names_), slots(slots_), count(count_) {}
    const char *soname;
    const char *const *names;
    void **slots;
    int count;
    bool loaded = false;  // written once, inside `once`
    std::once_flag once;
};
bool lazy_load(LazyLibrary &library);

}  // namespace qvp
