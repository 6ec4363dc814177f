// objects.cpp - pens, brushes and fonts: creation, stock objects,
// descriptions, deletion, the live count and the process-wide object log.
//
// Objects live in one table keyed by their 16-bit handle. The stock
// objects are made on first use and are never freed; they are not counted
// as live objects.
//
// The object log is kept only while a test or a tool asks for it, and
// holds at most QV_GDI_OBJECT_LOG_MAX bytes of whole lines: a line that
// does not fit is counted as dropped instead, so a long-running process
// never grows through it.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gdi/objects.h"
#include "kernel/handle_pool.h"
#include "kernel/lock.h"
#include "test_hooks.h"

// CreateFontIndirect and GetObject copy LOGFONT as raw bytes, so padding added by the compiler
// would shift the fields that callers see.
static_assert(sizeof(LOGFONT) == 50, "LOGFONT is the platform's 50-byte record");

namespace qvp {

namespace {

// The state shared by the functions below, read and changed under the registry lock. Only
// add_object raises live and only DeleteObject lowers it.
struct ObjectTable {
    HandlePool handles;
    std::unordered_map<uint16_t, GdiObject> objects;
    // Indexed by stock number; an entry that make_stock does not fill stays 0, which gdi_stock
    // passes on as "none".
    HGDIOBJ stock[SYSTEM_FONT + 1] = {};
    bool stock_made = false;
    int live = 0;
    bool log_kept = false;
    std::string log;
    // The copy that qv_gdi_object_log hands out, so lines added to log later cannot move the text
    // under the caller.
    std::string log_snapshot;
    long log_dropped = 0;
};

ObjectTable &table() {
    static ObjectTable t;
    return t;
}

LOGFONT stock_font(int16_t height, int16_t weight) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = 0;
    lf.lfPitchAndFamily = 0x22;  // variable pitch, swiss family
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    return lf;
}

// Takes the object by value to mark its own copy with the stock number, the mark that makes
// DeleteObject refuse it. It bypasses add_object, so neither live nor the log changes.
void add_stock(ObjectTable &t, int index, GdiObject object) {
    object.stock = index;
    HGDIOBJ handle = t.handles.allocate();
    t.objects[handle] = object;
    t.stock[index] = handle;
}

// Runs once, before any other handle is drawn from this pool, so the stock objects take the first
// fresh handles: 1 to 6 for the brushes, 7 to 9 for the pens, 10 and 11 for the fonts. The first
// created object therefore gets 12.
void make_stock(ObjectTable &t) {
    if (t.stock_made)
        return;
    t.stock_made = true;
    const COLORREF brushes[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                RGB(64, 64, 64), RGB(0, 0, 0)};
    // The stock number is also the index into brushes, so the colours must stay in the order of
    // the constants.
    for (int i = WHITE_BRUSH; i <= BLACK_BRUSH; ++i) {
        GdiObject o;
        o.kind = GdiKind::Brush;
        o.brush_color = brushes[i];
        add_stock(t, i, o);
    }
    GdiObject null_brush;
    null_brush.kind = GdiKind::Brush;
    null_brush.brush_null = true;
    add_stock(t, NULL_BRUSH, null_brush);
    const struct {
        int index;
        UINT style;
        COLORREF color;
    } pens[] = {
        {WHITE_PEN, PS_SOLID, RGB(255, 255, 255)},
        {BLACK_PEN, PS_SOLID, RGB(0, 0, 0)},
        {NULL_PEN, PS_NULL, RGB(0, 0, 0)},
    };
    for (const auto &p : pens) {
        GdiObject o;
        o.kind = GdiKind::Pen;
        o.pen.lopnStyle = p.style;
        o.pen.lopnWidth.x = 1;
        o.pen.lopnColor = p.color;
        add_stock(t, p.index, o);
    }
    GdiObject var_font;
    var_font.kind = GdiKind::Font;
    var_font.font = stock_font(13, FW_NORMAL);
    add_stock(t, ANSI_VAR_FONT, var_font);
    GdiObject system_font;
    system_font.kind = GdiKind::Font;
    system_font.font = stock_font(16, FW_BOLD);
    add_stock(t, SYSTEM_FONT, system_font);
}

// Does not lock. The caller must hold the registry lock, which is not recursive, so locking again
// here would hang.
ObjectTable &ready_table() {
    ObjectTable &t = table();
    make_stock(t);
    return t;
}

void log_line(ObjectTable &t, const char *call, const GdiObject *object) {
    if (!t.log_kept)
        return;
    std::string name = gdi_object_name(object);
    // Counts the call, a space, the name and the newline, so the limit is tested against the whole
    // line before any of it is added. A line that fills the log exactly still fits, and a short
    // line may fit after a longer one was dropped.
    size_t length = std::strlen(call) + 1 + name.size() + 1;
    if (t.log.size() + length > QV_GDI_OBJECT_LOG_MAX) {
        ++t.log_dropped;
        return;
    }
    t.log += call;
    t.log += ' ';
    t.log += name;
    t.log += '\n';
}

// Takes the lock itself, so callers must not hold it. If the pool has no handle left it returns 0,
// with the count and the log unchanged.
HGDIOBJ add_object(const char *call, const GdiObject &object) {
    RegistryLock lock(registry_mutex());
    ObjectTable &t = ready_table();
    HGDIOBJ handle = t.handles.allocate();
    if (handle == 0)
        return 0;
    t.objects[handle] = object;
    ++t.live;
    log_line(t, call, &object);
    return handle;
}

}  // namespace

// The pointer leads into the table itself. Adding other objects does not move it, but deleting
// this one ends it, so use it only while the lock is held.
const GdiObject *gdi_find(HGDIOBJ handle) {
    ObjectTable &t = ready_table();
    auto it = t.objects.find(handle);
    return it == t.objects.end() ? nullptr : &it->second;
}

HGDIOBJ gdi_stock(int index) {
    ObjectTable &t = ready_table();
    if (index < 0 || index > SYSTEM_FONT)
        return 0;
    return t.stock[index];
}

}  // namespace qvp

using namespace qvp;

extern "C" {

HPEN CreatePen(int16_t style, int16_t width, COLORREF color) {
    GdiObject o;
    o.kind = GdiKind::Pen;
    o.pen.lopnStyle = static_cast<UINT>(style);
    o.pen.lopnWidth.x = width;
    o.pen.lopnWidth.y = 0;
    o.pen.lopnColor = color;
    return add_object("CreatePen", o);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObject o;
    o.kind = GdiKind::Brush;
    o.brush_color = color;
    return add_object("CreateSolidBrush", o);
}

HFONT CreateFontIndirect(const LOGFONT *lf) {
    if (lf == nullptr)
        return 0;
    GdiObject o;
    o.kind = GdiKind::Font;
    std::memcpy(&o.font, lf, sizeof(LOGFONT));
    // A name that fills the whole field without a zero is cut by one character, so later string
    // reads stop inside the field.
    o.font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return add_object("CreateFontIndirect", o);
}

HGDIOBJ GetStockObject(int16_t index) {
    RegistryLock lock(registry_mutex());
    return gdi_stock(index);
}

// Returns the number of bytes copied, or 0 for an unknown handle. A short buffer gets the front of
// the record: a font asked for with size 20 copies 20 of its 50 bytes and returns 20.
int16_t GetObject(HGDIOBJ object, int16_t size, void *buffer) {
    RegistryLock lock(registry_mutex());
    const GdiObject *o = gdi_find(object);
    if (o == nullptr)
        return 0;
    // Brushes are not stored as a LOGBRUSH, so one is built here. It is declared outside the
    // switch because source still points to it at the copy.
    LOGBRUSH brush{};
    const void *source = nullptr;
    size_t full = 0;
    switch (o->kind) {
    case GdiKind::Pen:
        source = &o->pen;
        full = sizeof(LOGPEN);
        break;
    case GdiKind::Brush:
        brush.lbStyle = o->brush_null ? BS_NULL : BS_SOLID;
        brush.lbColor = o->brush_color;
        source = &brush;
        full = sizeof(LOGBRUSH);
        break;
    case GdiKind::Font:
        source = &o->font;
        full = sizeof(LOGFONT);
        break;
    default:
        return 0;
    }
    // A null buffer asks for the full size, so this comes before the size test and size is
    // ignored.
    if (buffer == nullptr)
        return static_cast<int16_t>(full);
    // A negative size would turn into a huge size_t below and let the whole record be copied.
    if (size <= 0)
        return 0;
    size_t n = std::min(full, static_cast<size_t>(size));
    std::memcpy(buffer, source, n);
    return static_cast<int16_t>(n);
}

BOOL DeleteObject(HGDIOBJ object) {
    RegistryLock lock(registry_mutex());
    ObjectTable &t = ready_table();
    auto it = t.objects.find(object);
    if (it == t.objects.end()) {
        log_line(t, "DeleteObject", nullptr);
        return FALSE;
    }
    // Logged before the erase, because the line is made from the object itself. Refused deletions
    // of stock objects are logged too.
    log_line(t, "DeleteObject", &it->second);
    if (it->second.stock >= 0)
        return FALSE;
    t.objects.erase(it);
    t.handles.release(object);
    --t.live;
    return TRUE;
}

// Uses table() rather than ready_table(), so asking for the count does not create the stock
// objects.
int qv_gdi_live_objects(void) {
    RegistryLock lock(registry_mutex());
    return table().live;
}

// The text stays valid until the next call of this function or until keeping is switched off;
// clearing the log leaves it alone.
const char *qv_gdi_object_log(void) {
    RegistryLock lock(registry_mutex());
    ObjectTable &t = table();
    t.log_snapshot = t.log;
    return t.log_snapshot.c_str();
}

void qv_gdi_object_log_clear(void) {
    RegistryLock lock(registry_mutex());
    table().log.clear();
    table().log_dropped = 0;
}

// Returns the previous setting so a caller can restore it. Switching on keeps lines already held.
int qv_gdi_object_log_keep(int on) {
    RegistryLock lock(registry_mutex());
    ObjectTable &t = table();
    int was = t.log_kept ? 1 : 0;
    t.log_kept = on != 0;
    if (!t.log_kept) {
        // Swapping with an empty string gives the memory back, which clear() need not do.
        std::string().swap(t.log);
        std::string().swap(t.log_snapshot);
        t.log_dropped = 0;
    }
    return was;
}

long qv_gdi_object_log_dropped(void) {
    RegistryLock lock(registry_mutex());
    return table().log_dropped;
}

}  // extern "C"
