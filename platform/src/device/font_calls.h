// font_calls.h - the FreeType and fontconfig names, redirected through
// their tables (include after font_api.h, in the one file that renders
// text, once both tables were found).
#pragma once

#include "device/font_api.h"

#define FT_Init_FreeType ::qvp::freetype_api()->FT_Init_FreeType
#define FT_Done_FreeType ::qvp::freetype_api()->FT_Done_FreeType
#define FT_New_Face ::qvp::freetype_api()->FT_New_Face
#define FT_Done_Face ::qvp::freetype_api()->FT_Done_Face
#define FT_Set_Pixel_Sizes ::qvp::freetype_api()->FT_Set_Pixel_Sizes
#define FT_Load_Char ::qvp::freetype_api()->FT_Load_Char
#define FT_Render_Glyph ::qvp::freetype_api()->FT_Render_Glyph
#define FcInit ::qvp::fontconfig_api()->FcInit
#define FcFini ::qvp::fontconfig_api()->FcFini
#define FcPatternCreate ::qvp::fontconfig_api()->FcPatternCreate
#define FcPatternAddString ::qvp::fontconfig_api()->FcPatternAddString
#define FcPatternAddInteger ::qvp::fontconfig_api()->FcPatternAddInteger
#define FcConfigSubstitute ::qvp::fontconfig_api()->FcConfigSubstitute
#define FcDefaultSubstitute ::qvp::fontconfig_api()->FcDefaultSubstitute
#define FcFontMatch ::qvp::fontconfig_api()->FcFontMatch
#define FcPatternDestroy ::qvp::fontconfig_api()->FcPatternDestroy
#define FcPatternGetString ::qvp::fontconfig_api()->FcPatternGetString
#define FcPatternGetInteger ::qvp::fontconfig_api()->FcPatternGetInteger
