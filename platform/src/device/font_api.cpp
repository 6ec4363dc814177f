// font_api.cpp - FreeType and fontconfig, opened when text is first drawn
// or measured.
#include "device/font_api.h"
#include "device/lazy_library.h"

#ifndef QV_SONAME_FREETYPE
#define QV_SONAME_FREETYPE "libfreetype.so.6"
#endif
#ifndef QV_SONAME_FONTCONFIG
#define QV_SONAME_FONTCONFIG "libfontconfig.so.1"
#endif

namespace qvp {

namespace {

// The same list expands here into names and in font_api.h into struct members, so entry i of the
// array names the function held in slot i.
#define QV_FONT_NAME(name) #name,
const char *const kFreeTypeNames[] = {QV_FT_FUNCTIONS(QV_FONT_NAME)};
const char *const kFontconfigNames[] = {QV_FC_FUNCTIONS(QV_FONT_NAME)};
#undef QV_FONT_NAME

// lazy_load fills the struct as a plain array of void *, so its size must be exactly one pointer
// per name: seven FreeType names, seven pointers.
static_assert(sizeof(FreeTypeApi) == sizeof kFreeTypeNames / sizeof kFreeTypeNames[0] * sizeof(void *),
              "one pointer a function");
static_assert(sizeof(FontconfigApi) == sizeof kFontconfigNames / sizeof kFontconfigNames[0] * sizeof(void *),
              "one pointer a function");

FreeTypeApi g_freetype;
FontconfigApi g_fontconfig;
LazyLibrary g_freetype_library{QV_SONAME_FREETYPE, kFreeTypeNames, reinterpret_cast<void **>(&g_freetype),
                               static_cast<int>(sizeof kFreeTypeNames / sizeof kFreeTypeNames[0])};
LazyLibrary g_fontconfig_library{QV_SONAME_FONTCONFIG, kFontconfigNames, reinterpret_cast<void **>(&g_fontconfig),
                                 static_cast<int>(sizeof kFontconfigNames / sizeof kFontconfigNames[0])};

}  // namespace

// Asking again after a failure does not retry: the first answer holds for the life of the process.
// The two libraries load independently, so one table can be present while the other is nullptr.
const FreeTypeApi *freetype_api() { return lazy_load(g_freetype_library) ? &g_freetype : nullptr; }

const FontconfigApi *fontconfig_api() { return lazy_load(g_fontconfig_library) ? &g_fontconfig : nullptr; }

}  // namespace qvp
