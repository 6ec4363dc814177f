// dc.cpp - the device-context registry and the state calls: SelectObject,
// SaveDC, RestoreDC, SetBkMode, SetTextColor, MoveTo.
//
// Each call updates the context's state and is then handed to every
// device of the context's window.
#include <unordered_map>

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "user/handle_pool.h"
#include "user/registry.h"
#include "user/window.h"

namespace qvp {

namespace {

struct DcTable {
    HandlePool handles;
    std::unordered_map<uint16_t, DeviceContext> contexts;
};

DcTable &table() {
    static DcTable t;
    return t;
}

void tell(Window &window, const char *event) {
    Device *devices[2];
    int n = window_devices(window, devices);
    for (int i = 0; i < n; ++i)
        devices[i]->dc_event(event);
}

}  // namespace

HDC dc_open(Window &window, bool paint, RECT clip, const char *event) {
    DcTable &t = table();
    HDC handle = t.handles.allocate();
    if (handle == 0)
        return 0;
    DeviceContext &dc = t.contexts[handle];
    dc.handle = handle;
    dc.window = window.handle;
    dc.paint = paint;
    dc.pen = gdi_stock(BLACK_PEN);
    dc.brush = gdi_stock(WHITE_BRUSH);
    dc.font = gdi_stock(SYSTEM_FONT);
    dc.state.pen = *gdi_find(dc.pen);
    dc.state.brush = *gdi_find(dc.brush);
    dc.state.font = *gdi_find(dc.font);
    dc.state.clip = clip;
    tell(window, event);
    return handle;
}

bool dc_close(HDC hdc, HWND hwnd, bool paint, const char *event) {
    DcTable &t = table();
    auto it = t.contexts.find(hdc);
    if (it == t.contexts.end() || it->second.window != hwnd || it->second.paint != paint)
        return false;
    if (Window *w = window_find(hwnd))
        tell(*w, event);
    t.contexts.erase(it);
    t.handles.release(hdc);
    return true;
}

void dc_close_all(HWND hwnd) {
    DcTable &t = table();
    for (auto it = t.contexts.begin(); it != t.contexts.end();) {
        if (it->second.window == hwnd) {
            t.handles.release(it->first);
            it = t.contexts.erase(it);
        } else {
            ++it;
        }
    }
}

DeviceContext *dc_find(HDC hdc) {
    auto &contexts = table().contexts;
    auto it = contexts.find(hdc);
    return it == contexts.end() ? nullptr : &it->second;
}

bool dc_target(HDC hdc, DcTarget &target) {
    target.dc = dc_find(hdc);
    if (target.dc == nullptr)
        return false;
    target.window = window_find(target.dc->window);
    if (target.window == nullptr)
        return false;
    target.device_count = window_devices(*target.window, target.devices);
    return true;
}

}  // namespace qvp

using namespace qvp;

extern "C" {

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    RegistryLock lock(registry_mutex());
    DcTarget t;
    if (!dc_target(hdc, t))
        return 0;
    const GdiObject *o = gdi_find(object);
    for (int i = 0; i < t.device_count; ++i)
        t.devices[i]->select_object(o);
    if (o == nullptr)
        return 0;
    DeviceContext &dc = *t.dc;
    HGDIOBJ previous = 0;
    switch (o->kind) {
    case GdiKind::Pen:
        previous = dc.pen;
        dc.pen = object;
        dc.state.pen = *o;
        break;
    case GdiKind::Brush:
        previous = dc.brush;
        dc.brush = object;
        dc.state.brush = *o;
        break;
    case GdiKind::Font:
        previous = dc.font;
        dc.font = object;
        dc.state.font = *o;
        break;
    default:
        break;
    }
    return previous;
}

int16_t SaveDC(HDC hdc) {
    RegistryLock lock(registry_mutex());
    DcTarget t;
    if (!dc_target(hdc, t))
        return 0;
    for (int i = 0; i < t.device_count; ++i)
        t.devices[i]->save_dc();
    DeviceContext &dc = *t.dc;
    if (dc.saved.size() >= 0x7FFF)
        return 0;
    dc.saved.push_back(DcSaved{dc.state, dc.pen, dc.brush, dc.font});
    return static_cast<int16_t>(dc.saved.size());
}

BOOL RestoreDC(HDC hdc, int16_t saved) {
    RegistryLock lock(registry_mutex());
    DcTarget t;
    if (!dc_target(hdc, t))
        return FALSE;
    for (int i = 0; i < t.device_count; ++i)
        t.devices[i]->restore_dc(saved);
    DeviceContext &dc = *t.dc;
    const int depth = static_cast<int>(dc.saved.size());
    // A positive index names the level SaveDC returned; a negative one
    // counts back from the last save.
    int level = saved > 0 ? saved : depth + 1 + saved;
    if (saved == 0 || level < 1 || level > depth)
        return FALSE;
    const DcSaved s = dc.saved[level - 1];
    dc.saved.resize(level - 1);
    const RECT clip = dc.state.clip;  // the clip belongs to the context, not to its saved state
    dc.state = s.state;
    dc.state.clip = clip;
    dc.pen = s.pen;
    dc.brush = s.brush;
    dc.font = s.font;
    return TRUE;
}

int16_t SetBkMode(HDC hdc, int16_t mode) {
    RegistryLock lock(registry_mutex());
    DcTarget t;
    if (!dc_target(hdc, t))
        return 0;
    for (int i = 0; i < t.device_count; ++i)
        t.devices[i]->set_bk_mode(mode);
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    int16_t previous = t.dc->state.bk_mode;
    t.dc->state.bk_mode = mode;
    return previous;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    RegistryLock lock(registry_mutex());
    DcTarget t;
    if (!dc_target(hdc, t))
        return 0;
    for (int i = 0; i < t.device_count; ++i)
        t.devices[i]->set_text_color(color);
    COLORREF previous = t.dc->state.text_color;
    t.dc->state.text_color = color;
    return previous;
}

DWORD MoveTo(HDC hdc, int16_t x, int16_t y) {
    RegistryLock lock(registry_mutex());
    DcTarget t;
    if (!dc_target(hdc, t))
        return 0;
    for (int i = 0; i < t.device_count; ++i)
        t.devices[i]->move_to(x, y);
    POINT previous = t.dc->state.position;
    t.dc->state.position = POINT{x, y};
    return static_cast<DWORD>(static_cast<uint16_t>(previous.x)) |
           (static_cast<DWORD>(static_cast<uint16_t>(previous.y)) << 16);
}

}  // extern "C"
