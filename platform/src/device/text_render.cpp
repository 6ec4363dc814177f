// text_render.cpp - DrawText on the raster device: glyphs from FreeType,
// monochrome (FT_LOAD_TARGET_MONO, FT_RENDER_MODE_MONO), so pictures are
// the same on every machine with the same fonts.
//
// The face is found through fontconfig by the font's family name (bold
// from weight 600 on, italic when asked). The pixel size follows the
// platform's reading of lfHeight: a positive height is the line (cell)
// height, a negative one the character (em) height, 0 means 13. The text
// is one line; its box is the line height tall and the sum of the hinted
// advances wide, placed by DT_CENTER/DT_RIGHT and, for DT_SINGLELINE,
// DT_VCENTER/DT_BOTTOM, and clipped to the rectangle unless DT_NOCLIP.
// Bytes are read as Windows-1252. Runs under the registry lock, which
// also serialises FreeType. FreeType and fontconfig are opened when text
// is first measured or drawn (font_api.h).
//
// The last font's face and metrics are kept, and every glyph once
// rendered is kept per face, size and byte as its advance and its rows of
// set pixels as spans, so that drawing known text asks FreeType nothing
// and fills spans.
#include "device/font_calls.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "device/raster_device.h"

namespace qvp {

namespace {

constexpr int kMaxEm = 1000;

struct FontKey {
    std::string family;
    bool bold;
    bool italic;
    bool operator<(const FontKey &o) const {
        if (family != o.family)
            return family < o.family;
        if (bold != o.bold)
            return bold < o.bold;
        return italic < o.italic;
    }
};

struct Fonts {
    FT_Library library = nullptr;
    bool library_failed = false;
    bool fontconfig_started = false;
    std::map<FontKey, FT_Face> faces;  // nullptr: not found (said once)

    // At exit: give back the faces, FreeType and fontconfig's own data.
    ~Fonts() {
        for (auto &entry : faces)
            if (entry.second != nullptr)
                FT_Done_Face(entry.second);
        if (library != nullptr)
            FT_Done_FreeType(library);
        if (fontconfig_started)
            FcFini();
    }
};

Fonts &fonts() {
    static Fonts f;
    return f;
}

std::string family_of(const LOGFONT &lf) {
    std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    return face.empty() ? std::string("DejaVu Sans") : face;
}

FT_Face open_face(Fonts &f, const FontKey &key) {
    if (!f.fontconfig_started) {
        if (!FcInit())
            return nullptr;
        f.fontconfig_started = true;
    }
    FcPattern *pattern = FcPatternCreate();
    if (pattern == nullptr)
        return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(key.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, key.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return nullptr;
    FcChar8 *file = nullptr;
    int index = 0;
    FT_Face face = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FT_New_Face(f.library, reinterpret_cast<const char *>(file), index, &face) != 0)
            face = nullptr;
    }
    FcPatternDestroy(match);
    if (face != nullptr && !FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        face = nullptr;
    }
    return face;
}

FT_Face face_for(const LOGFONT &lf) {
    Fonts &f = fonts();
    if (f.library == nullptr && !f.library_failed) {
        if (freetype_api() == nullptr || fontconfig_api() == nullptr || FT_Init_FreeType(&f.library) != 0) {
            f.library = nullptr;
            f.library_failed = true;
            std::fprintf(stderr, "qvplatform: FreeType and fontconfig could not be loaded and started; text is not drawn\n");
        }
    }
    if (f.library == nullptr)
        return nullptr;
    FontKey key{family_of(lf), lf.lfWeight >= 600, lf.lfItalic != 0};
    auto it = f.faces.find(key);
    if (it != f.faces.end())
        return it->second;
    FT_Face face = open_face(f, key);
    if (face == nullptr)
        std::fprintf(stderr, "qvplatform: font \"%s\"%s was not found; its text is not drawn\n",
                     key.family.c_str(), key.bold ? " (bold)" : "");
    f.faces[key] = face;
    return face;
}

struct Metrics {
    int em;           // pixel size given to FreeType
    int line_height;  // height of the text box
    int ascent;       // baseline below the box's top
};

Metrics metrics_for(FT_Face face, const LOGFONT &lf) {
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    double asc = face->ascender, desc = -face->descender;
    if (asc + desc <= 0) {
        asc = units * 0.8;
        desc = units * 0.2;
    }
    const double cell_per_em = (asc + desc) / units;
    const int height = lf.lfHeight == 0 ? 13 : lf.lfHeight;
    Metrics m{};
    if (height > 0) {
        m.line_height = std::min(height, static_cast<int>(kMaxEm * cell_per_em));
        m.em = static_cast<int>(std::lround(m.line_height / cell_per_em));
    } else {
        m.em = std::min(-height, kMaxEm);
        m.line_height = static_cast<int>(std::lround(m.em * cell_per_em));
    }
    m.em = std::clamp(m.em, 1, kMaxEm);
    m.ascent = static_cast<int>(std::lround(m.line_height * asc / (asc + desc)));
    return m;
}

// Windows-1252 to Unicode.
FT_ULong code_point(unsigned char c) {
    static const uint16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c;
}

constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO;

// One rendered glyph: its advance and its set pixels as spans, relative
// to the pen position on the baseline.
struct Span {
    int16_t y, x0, x1;
};
struct Glyph {
    int advance = 0;
    std::vector<Span> spans;
};

struct GlyphCache {
    std::unordered_map<uint64_t, Glyph> glyphs;
    // The font asked for last, with its face and metrics.
    bool last_valid = false;
    LOGFONT last{};
    FT_Face last_face = nullptr;
    Metrics last_metrics{};
};

GlyphCache &cache() {
    static GlyphCache c;
    return c;
}

// The face and metrics of a font; nullptr if it has no face.
FT_Face font_of(const LOGFONT &lf, Metrics *m) {
    GlyphCache &c = cache();
    if (!c.last_valid || std::memcmp(&c.last, &lf, sizeof lf) != 0) {
        c.last = lf;
        c.last_face = face_for(lf);
        if (c.last_face != nullptr)
            c.last_metrics = metrics_for(c.last_face, lf);
        c.last_valid = true;
    }
    *m = c.last_metrics;
    return c.last_face;
}

const Glyph &glyph_of(FT_Face face, int em, unsigned char byte) {
    GlyphCache &c = cache();
    // Faces live as long as the process; their addresses tell them apart.
    const uint64_t key = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(face)) << 20) ^
                         (static_cast<uint64_t>(em) << 8) ^ byte;
    auto it = c.glyphs.find(key);
    if (it != c.glyphs.end())
        return it->second;
    Glyph &g = c.glyphs[key];
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0 ||
        FT_Load_Char(face, code_point(byte), FT_LOAD_RENDER | kLoadFlags) != 0)
        return g;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            return g;
    }
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap &b = slot->bitmap;
    for (unsigned row = 0; row < b.rows; ++row) {
        const unsigned char *bits = b.buffer + static_cast<long>(row) * b.pitch;
        for (unsigned col = 0; col < b.width;) {
            if (!(bits[col >> 3] & (0x80 >> (col & 7)))) {
                ++col;
                continue;
            }
            unsigned end = col;
            while (end < b.width && (bits[end >> 3] & (0x80 >> (end & 7))))
                ++end;
            g.spans.push_back(Span{static_cast<int16_t>(static_cast<int>(row) - slot->bitmap_top),
                                   static_cast<int16_t>(slot->bitmap_left + static_cast<int>(col)),
                                   static_cast<int16_t>(slot->bitmap_left + static_cast<int>(end))});
            col = end;
        }
    }
    return g;
}

}  // namespace

int text_height(const LOGFONT &font) {
    Metrics m{};
    FT_Face face = font_of(font, &m);
    if (face == nullptr)
        return font.lfHeight > 0 ? font.lfHeight : (font.lfHeight < 0 ? -font.lfHeight : 13);
    return m.line_height;
}

int text_width(const LOGFONT &font, const char *text, int length) {
    Metrics m{};
    FT_Face face = font_of(font, &m);
    if (face == nullptr || text == nullptr)
        return 0;
    long width = 0;
    for (int i = 0; i < length; ++i)
        width += glyph_of(face, m.em, static_cast<unsigned char>(text[i])).advance;
    return static_cast<int>(std::min<long>(width, 0x7FFF));
}

void render_text(RasterDevice &raster, const DcState &state, const char *text, int length, RECT rect,
                 UINT format) {
    if (length <= 0)
        return;
    Metrics m{};
    FT_Face face = font_of(state.font.font, &m);
    if (face == nullptr)
        return;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
    long width = 0;
    for (int i = 0; i < length; ++i)
        width += glyph_of(face, m.em, bytes[i]).advance;
    const long rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    long x = rect.left;
    if (format & DT_CENTER)
        x = rect.left + (rw - width) / 2;
    else if (format & DT_RIGHT)
        x = rect.right - width;
    long y = rect.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect.top + (rh - m.line_height) / 2;
        else if (format & DT_BOTTOM)
            y = rect.bottom - m.line_height;
    }
    RECT clip = state.clip;
    if (!(format & DT_NOCLIP)) {
        clip.left = std::max(clip.left, rect.left);
        clip.top = std::max(clip.top, rect.top);
        clip.right = std::min(clip.right, rect.right);
        clip.bottom = std::min(clip.bottom, rect.bottom);
    }
    if (state.bk_mode == OPAQUE)
        raster.fill(clip, static_cast<int>(std::clamp<long>(x, -100000, 100000)),
                    static_cast<int>(std::clamp<long>(y, -100000, 100000)),
                    static_cast<int>(std::clamp<long>(x + width, -100000, 100000)),
                    static_cast<int>(std::clamp<long>(y + m.line_height, -100000, 100000)), state.bk_color);
    const long baseline = y + m.ascent;
    long pen_x = x;
    for (int i = 0; i < length; ++i) {
        if (pen_x > 100000)
            break;
        const Glyph &g = glyph_of(face, m.em, bytes[i]);
        for (const Span &sp : g.spans) {
            const int row = static_cast<int>(baseline + sp.y);
            raster.fill(clip, static_cast<int>(pen_x + sp.x0), row, static_cast<int>(pen_x + sp.x1), row + 1,
                        state.text_color);
        }
        pen_x += g.advance;
    }
}

}  // namespace qvp
