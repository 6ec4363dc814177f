// png_api.cpp - libpng, opened when the first picture is written.
#include "device/lazy_library.h"
#include "device/png_api.h"

#ifndef QV_SONAME_PNG
#define QV_SONAME_PNG "libpng16.so.16"
#endif

namespace qvp {

const PngApi *png_api() {
    // Zeroed before the first load. The table, its names and the loader state are all static
    // because the loader keeps pointers to them between calls.
    static PngApi api;
    static const char *const names[] = {
#define QV_PNG_NAME(name) #name,
        QV_PNG_FUNCTIONS(QV_PNG_NAME)
#undef QV_PNG_NAME
    };
    static_assert(sizeof(PngApi) == sizeof names / sizeof names[0] * sizeof(void *), "one pointer a function");
    static LazyLibrary library{QV_SONAME_PNG, names, reinterpret_cast<void **>(&api),
                               static_cast<int>(sizeof names / sizeof names[0])};
    // A missing name can leave earlier slots filled, so the table is handed out only when
    // complete.
    return lazy_load(library) ? &api : nullptr;
}

}  // namespace qvp
