// dc.h - device contexts: the registry of open contexts, their state, and
// the one dispatch routine that every drawing call goes through.
//
// A fresh context has BLACK_PEN, WHITE_BRUSH and SYSTEM_FONT selected,
// background mode OPAQUE, black text on a white background, and the
// current position (0, 0).
#pragma once

#include "gdi/command.h"

namespace qvp {

struct Surface;

// Opens a context on a window's surface, clipped to `clip`, and sends the
// Open command with `event`. 0 if no handle is free. Caller holds the lock.
HDC dc_open(Surface &surface, HWND window, bool paint, RECT clip, const char *event);
// Closes a context of this window and kind, sending the Close command
// with `event`. Caller holds the lock.
bool dc_close(HDC hdc, HWND window, bool paint, const char *event);
// Forgets every context of a window that goes away, without commands.
// Caller holds the lock.
void dc_close_all(HWND window);

// Takes the lock, finds the context, fills in what the command needs of
// the context's state, hands it to the surface's devices, applies it to
// the state and sets command.result. False if there is no such context.
bool dc_dispatch(HDC hdc, Command &command);

// The font selected into a context. False if there is no such context.
// Caller holds the lock.
bool dc_font(HDC hdc, LOGFONT *font);

// Fills a rectangle of the context with a brush (the default erase).
void dc_fill_rect(HDC hdc, RECT rect, HBRUSH brush);

}  // namespace qvp
