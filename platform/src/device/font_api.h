// font_api.h - the FreeType and fontconfig functions the platform calls,
// found when text is first drawn or measured (see lazy_library.h).
// font_calls.h makes the usual names call through these tables.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace qvp {

// The function lists keep their line breaks as written.
// clang-format off
#define QV_FT_FUNCTIONS(X)                                                                               \
    X(FT_Init_FreeType) X(FT_Done_FreeType) X(FT_New_Face) X(FT_Done_Face) X(FT_Set_Pixel_Sizes)         \
    X(FT_Load_Char) X(FT_Render_Glyph)
// clang-format on
// The function lists keep their line breaks as written.
// clang-format off
#define QV_FC_FUNCTIONS(X)                                                                               \
    X(FcInit) X(FcFini) X(FcPatternCreate) X(FcPatternAddString) X(FcPatternAddInteger)                  \
    X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontMatch) X(FcPatternDestroy) X(FcPatternGetString) \
    X(FcPatternGetInteger)
// clang-format on

#define QV_FONT_SLOT(name) decltype(&::name) name;
struct FreeTypeApi {
    QV_FT_FUNCTIONS(QV_FONT_SLOT)
};
struct FontconfigApi {
    QV_FC_FUNCTIONS(QV_FONT_SLOT)
};
#undef QV_FONT_SLOT

// The tables, or nullptr when either library cannot be loaded.
const FreeTypeApi *freetype_api();
const FontconfigApi *fontconfig_api();

}  // namespace qvp
