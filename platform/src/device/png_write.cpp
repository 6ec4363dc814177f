// png_write.cpp - writes 24-bit RGB pixels as an 8-bit RGB PNG file with
// libpng. libpng reports errors by longjmp; nothing with a destructor
// lives across the setjmp.
#include <png.h>

#include <cstdio>

#include "qv/qvplatform.h"

namespace {

int write_rows(FILE *file, const uint8_t *rgb, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return 0;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return 0;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 1;
}

}  // namespace

extern "C" int qv_write_png(const char *path, const uint8_t *rgb, int width, int height) {
    if (path == nullptr || rgb == nullptr || width <= 0 || height <= 0)
        return 0;
    FILE *file = std::fopen(path, "wb");
    if (file == nullptr)
        return 0;
    int ok = write_rows(file, rgb, width, height);
    if (std::fclose(file) != 0)
        ok = 0;
    if (!ok)
        std::remove(path);
    return ok;
}
