// png_calls.h - the libpng names, redirected through png_api() (include
// after png_api.h, in the one file that writes PNG).
#pragma once

#include "device/png_api.h"

#define QV_PNG_REDIRECT(name) ::qvp::png_api()->name
#define png_create_write_struct QV_PNG_REDIRECT(png_create_write_struct)
#define png_create_info_struct QV_PNG_REDIRECT(png_create_info_struct)
#define png_destroy_write_struct QV_PNG_REDIRECT(png_destroy_write_struct)
#define png_error QV_PNG_REDIRECT(png_error)
#define png_get_io_ptr QV_PNG_REDIRECT(png_get_io_ptr)
#define png_set_longjmp_fn QV_PNG_REDIRECT(png_set_longjmp_fn)
#define png_longjmp QV_PNG_REDIRECT(png_longjmp)
#define png_set_write_fn QV_PNG_REDIRECT(png_set_write_fn)
#define png_set_IHDR QV_PNG_REDIRECT(png_set_IHDR)
#define png_write_info QV_PNG_REDIRECT(png_write_info)
#define png_write_row QV_PNG_REDIRECT(png_write_row)
#define png_write_end QV_PNG_REDIRECT(png_write_end)
