// dc.h - device contexts: the registry of open contexts and their state,
// used under the registry lock.
//
// A fresh context has BLACK_PEN, WHITE_BRUSH and SYSTEM_FONT selected,
// background mode OPAQUE, black text on a white background, and the
// current position (0, 0).
#pragma once

#include <vector>

#include "device/device.h"
#include "qv/qvplatform.h"

namespace qvp {

struct Window;

struct DcSaved {
    DcState state;
    HGDIOBJ pen = 0, brush = 0, font = 0;
};

struct DeviceContext {
    HDC handle = 0;
    HWND window = 0;
    bool paint = false;  // from BeginPaint rather than GetDC
    DcState state;
    HGDIOBJ pen = 0, brush = 0, font = 0;
    std::vector<DcSaved> saved;
};

// Opens a context on the window, clipped to `clip`, and tells the devices
// `event`. 0 if no handle is free.
HDC dc_open(Window &window, bool paint, RECT clip, const char *event);
// Closes a context of this window and kind, telling the devices `event`.
bool dc_close(HDC hdc, HWND hwnd, bool paint, const char *event);
// Closes every context of a window that goes away, without events.
void dc_close_all(HWND hwnd);
DeviceContext *dc_find(HDC hdc);

// The context and its window, for a drawing call; false if either is gone.
struct DcTarget {
    DeviceContext *dc = nullptr;
    Window *window = nullptr;
    Device *devices[2] = {nullptr, nullptr};
    int device_count = 0;
};
bool dc_target(HDC hdc, DcTarget &target);

}  // namespace qvp
