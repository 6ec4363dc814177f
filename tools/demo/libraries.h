// libraries.h - the three qv libraries as the demo host reaches them: by
// module name through LoadLibrary, each function through GetProcAddress,
// some by ordinal and some by name, as a host program of the platform
// would import them.
#ifndef QV_TOOLS_DEMO_LIBRARIES_H
#define QV_TOOLS_DEMO_LIBRARIES_H

#include <cstddef>
#include <qv/qvplatform.h>
#include <qv/qvtypes.h>

namespace qv::demo {

struct DateLibrary {
    HINSTANCE instance = 0;
    int32_t (*date_jd)(int16_t, int16_t, int16_t) = nullptr;  // ordinal 9
    int32_t (*makejds)(const qv_short_string *) = nullptr;    // ordinal 11
    qv_bool (*getdatum)(const qv_short_string *, int16_t *, int16_t *, int16_t *) = nullptr;
    void (*dbtopasdatum)(qv_short_string *) = nullptr;
    char *(*jd_datestr)(char *, int32_t, int16_t) = nullptr;
    qv_short_string (*makedatestring)(int16_t, int16_t, int16_t) = nullptr;
};

struct CalcLibrary {
    HINSTANCE instance = 0;
    int16_t (*laufzeitfehler)() = nullptr;  // ordinal 2
    qv_real48 (*log)(qv_real48) = nullptr;  // ordinal 4
    qv_real48 (*power)(qv_real48, qv_real48) = nullptr;
    void (*setlaufzeitfehler)(uint16_t) = nullptr;
};

struct BarLibrary {
    HINSTANCE instance = 0;
    WNDPROC window_procedure = nullptr;  // ordinal 2
};

struct Libraries {
    DateLibrary date;
    CalcLibrary calc;
    BarLibrary bar;
};

// Loads the three libraries and resolves every function; on failure writes
// what was missing into error and returns false.
bool load_libraries(Libraries *libs, char *error, std::size_t size);
void free_libraries(Libraries *libs);

// One line naming the imports by ordinal and by name, for the report.
extern const char *const kImportSummary;

}  // namespace qv::demo

#endif
