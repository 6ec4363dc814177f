// dc.cpp - the device-context registry and dc_dispatch: one lock, one
// lookup, the devices, then the state change and the call's result.
#include <unordered_map>
#include <vector>

#include "device/raster_device.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/surface.h"
#include "kernel/handle_pool.h"
#include "kernel/lock.h"

namespace qvp {

namespace {

// One SaveDC level. Handles are kept beside the state because the state holds copies of the
// objects, not the handles that SelectObject has to return.
struct DcSaved {
    DcState state;
    HGDIOBJ pen = 0, brush = 0, font = 0;
};

struct DeviceContext {
    HWND window = 0;
    Surface *surface = nullptr;
    bool paint = false;  // from BeginPaint rather than GetDC
    DcState state;
    // These name the same objects as the copies in state, so both must change together: callers
    // get the handles back, devices read the copies.
    HGDIOBJ pen = 0, brush = 0, font = 0;
    // saved[i] is level i + 1, the number SaveDC returned for it.
    std::vector<DcSaved> saved;
};

struct DcTable {
    HandlePool handles;
    std::unordered_map<uint16_t, DeviceContext> contexts;
};

DcTable &table() {
    static DcTable t;
    return t;
}

// The pointer stays good while other contexts are added, but not once this one is erased.
DeviceContext *find(HDC hdc) {
    auto &contexts = table().contexts;
    auto it = contexts.find(hdc);
    return it == contexts.end() ? nullptr : &it->second;
}

// The command points at the live state, not a copy, so the state must not change until the devices
// have run.
void send(DeviceContext &dc, Command &c) {
    c.state = &dc.state;
    surface_run(*dc.surface, c);
}

// Swaps in the object for its kind and returns the handle it replaces. An unknown handle arrives
// as a null object and yields 0 with nothing changed. The object is copied, so the context does
// not depend on the pointer afterwards.
intptr_t select(DeviceContext &dc, const GdiObject *o, HGDIOBJ handle) {
    if (o == nullptr)
        return 0;
    HGDIOBJ previous = 0;
    switch (o->kind) {
    case GdiKind::Pen:
        previous = dc.pen;
        dc.pen = handle;
        dc.state.pen = *o;
        break;
    case GdiKind::Brush:
        previous = dc.brush;
        dc.brush = handle;
        dc.state.brush = *o;
        break;
    case GdiKind::Font:
        previous = dc.font;
        dc.font = handle;
        dc.state.font = *o;
        break;
    default:
        break;
    }
    return previous;
}

intptr_t restore(DeviceContext &dc, int16_t saved) {
    const int depth = static_cast<int>(dc.saved.size());
    // A positive index names the level SaveDC returned; a negative one
    // counts back from the last save.
    int level = saved > 0 ? saved : depth + 1 + saved;
    // With three levels saved, -1 gives level 3 and -3 gives level 1, while -4 gives 0 and is
    // refused.
    if (saved == 0 || level < 1 || level > depth)
        return FALSE;
    // Copied out first, since the resize destroys this entry.
    const DcSaved s = dc.saved[level - 1];
    // Drops the restored level and those above it: restoring level 2 of 3 leaves one.
    dc.saved.resize(level - 1);
    const RECT clip = dc.state.clip;  // the clip belongs to the context, not to its saved state
    dc.state = s.state;
    dc.state.clip = clip;
    dc.pen = s.pen;
    dc.brush = s.brush;
    dc.font = s.font;
    return TRUE;
}

// The state change of a command that the devices have seen, and its
// result.
intptr_t apply(DeviceContext &dc, const Command &c) {
    DcState &st = dc.state;
    switch (c.op) {
    case Op::Select:
        return select(dc, c.object, c.handle);
    case Op::Save:
        // SaveDC returns the depth as int16_t, so 32767 is the highest level it can report.
        if (dc.saved.size() >= 0x7FFF)
            return 0;
        dc.saved.push_back(DcSaved{st, dc.pen, dc.brush, dc.font});
        return static_cast<intptr_t>(dc.saved.size());
    case Op::Restore:
        return restore(dc, c.value);
    case Op::BkMode: {
        // An unknown mode leaves the state alone and returns 0, though the devices have already
        // been sent the command.
        if (c.value != TRANSPARENT && c.value != OPAQUE)
            return 0;
        const int16_t previous = st.bk_mode;
        st.bk_mode = c.value;
        return previous;
    }
    case Op::TextColor: {
        const COLORREF previous = st.text_color;
        st.text_color = c.color;
        return static_cast<intptr_t>(previous);
    }
    case Op::MoveTo: {
        const POINT previous = st.position;
        st.position = c.to;
        // x goes in the low word and y in the high word. The uint16_t casts keep a negative x from
        // spreading into y: (-1, 2) gives 0x0002FFFF.
        return static_cast<intptr_t>(static_cast<DWORD>(static_cast<uint16_t>(previous.x)) |
                                     (static_cast<DWORD>(static_cast<uint16_t>(previous.y)) << 16));
    }
    case Op::LineTo:
        st.position = c.to;
        return TRUE;
    case Op::Rectangle:
        return TRUE;
    case Op::Text:
        return text_height(st.font.font);
    default:
        return 0;
    }
}

}  // namespace

HDC dc_open(Surface &surface, HWND window, bool paint, RECT clip, const char *event) {
    DcTable &t = table();
    HDC handle = t.handles.allocate();
    if (handle == 0)
        return 0;
    // Creates a new entry whose default state supplies the mode, colours and position; only the
    // objects and the clip are set here.
    DeviceContext &dc = t.contexts[handle];
    dc.window = window;
    dc.surface = &surface;
    dc.paint = paint;
    dc.pen = gdi_stock(BLACK_PEN);
    dc.brush = gdi_stock(WHITE_BRUSH);
    dc.font = gdi_stock(SYSTEM_FONT);
    dc.state.pen = *gdi_find(dc.pen);
    dc.state.brush = *gdi_find(dc.brush);
    dc.state.font = *gdi_find(dc.font);
    dc.state.clip = clip;
    Command c;
    c.op = Op::Open;
    c.event = event;
    send(dc, c);
    return handle;
}

bool dc_close(HDC hdc, HWND window, bool paint, const char *event) {
    DcTable &t = table();
    auto it = t.contexts.find(hdc);
    // Window and kind must both match, so a context from BeginPaint cannot be closed as one from
    // GetDC.
    if (it == t.contexts.end() || it->second.window != window || it->second.paint != paint)
        return false;
    Command c;
    c.op = Op::Close;
    c.event = event;
    c.value = paint ? 1 : 0;
    // Sent before the erase, because the command points into the entry's state.
    send(it->second, c);
    t.contexts.erase(it);
    t.handles.release(hdc);
    return true;
}

void dc_close_all(HWND window) {
    DcTable &t = table();
    for (auto it = t.contexts.begin(); it != t.contexts.end();) {
        // The handle is released before the erase, which invalidates the iterator and returns the
        // next one.
        if (it->second.window == window) {
            t.handles.release(it->first);
            it = t.contexts.erase(it);
        } else {
            ++it;
        }
    }
}

// The order matters: inputs are taken from the old state, the devices see that state, and only
// then does apply change it.
bool dc_dispatch(HDC hdc, Command &c) {
    RegistryLock lock(registry_mutex());
    DeviceContext *dc = find(hdc);
    if (dc == nullptr)
        return false;
    // Must be read before apply moves the position to the line's end.
    if (c.op == Op::LineTo)
        c.from = dc->state.position;
    else if (c.op == Op::Select || c.op == Op::FillRect)
        c.object = gdi_find(c.handle);
    // The devices are skipped and the result stays 0, yet the call counts as handled because the
    // context exists.
    if (c.op == Op::FillRect && (c.object == nullptr || c.object->kind != GdiKind::Brush))
        return true;  // only a brush fills
    send(*dc, c);
    c.result = apply(*dc, c);
    return true;
}

bool dc_font(HDC hdc, LOGFONT *font) {
    DeviceContext *dc = find(hdc);
    if (dc == nullptr)
        return false;
    *font = dc->state.font.font;
    return true;
}

// dc_dispatch takes the registry lock itself, so a caller already holding it relies on that lock
// being re-entrant. An unknown context is silently ignored.
void dc_fill_rect(HDC hdc, RECT rect, HBRUSH brush) {
    Command c;
    c.op = Op::FillRect;
    c.rect = rect;
    c.handle = brush;
    dc_dispatch(hdc, c);
}

}  // namespace qvp
