// png_api.h - the libpng functions the platform calls, found when a
// picture is first written (see lazy_library.h). png_calls.h makes the
// usual names call through this table.
#pragma once

#include <png.h>

namespace qvp {

// The function lists keep their line breaks as written.
// clang-format off
#define QV_PNG_FUNCTIONS(X)                                                                             \
    X(png_create_write_struct) X(png_create_info_struct) X(png_destroy_write_struct) X(png_error)       \
    X(png_get_io_ptr) X(png_set_longjmp_fn) X(png_longjmp) X(png_set_write_fn) X(png_set_IHDR)          \
    X(png_write_info) X(png_write_row) X(png_write_end)
// clang-format on

struct PngApi {
#define QV_PNG_SLOT(name) decltype(&::name) name;
    QV_PNG_FUNCTIONS(QV_PNG_SLOT)
#undef QV_PNG_SLOT
};

// The table, or nullptr when libpng cannot be loaded.
const PngApi *png_api();

}  // namespace qvp
