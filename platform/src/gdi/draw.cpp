// draw.cpp - the device-context calls: each becomes one command for
// dc_dispatch.
#include <cstring>

#include "gdi/dc.h"

using namespace qvp;

namespace {

// The failure value is returned only when the context does not exist; otherwise the result is
// whatever apply computed, which can itself be 0.
intptr_t run(HDC hdc, Command &c, intptr_t failed) { return dc_dispatch(hdc, c) ? c.result : failed; }

Command command(Op op) {
    Command c;
    c.op = op;
    return c;
}

}  // namespace

extern "C" {

// Returns the handle previously selected for the same kind of object, so a caller can select it
// again later.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    Command c = command(Op::Select);
    c.handle = object;
    return static_cast<HGDIOBJ>(run(hdc, c, 0));
}

int16_t SaveDC(HDC hdc) {
    Command c = command(Op::Save);
    return static_cast<int16_t>(run(hdc, c, 0));
}

BOOL RestoreDC(HDC hdc, int16_t saved) {
    Command c = command(Op::Restore);
    c.value = saved;
    return static_cast<BOOL>(run(hdc, c, FALSE));
}

int16_t SetBkMode(HDC hdc, int16_t mode) {
    Command c = command(Op::BkMode);
    c.value = mode;
    return static_cast<int16_t>(run(hdc, c, 0));
}

// A return of 0 is ambiguous: it means either no such context or that the previous colour was
// black.
COLORREF SetTextColor(HDC hdc, COLORREF color) {
    Command c = command(Op::TextColor);
    c.color = color;
    return static_cast<COLORREF>(run(hdc, c, 0));
}

DWORD MoveTo(HDC hdc, int16_t x, int16_t y) {
    Command c = command(Op::MoveTo);
    c.to = POINT{x, y};
    return static_cast<DWORD>(run(hdc, c, 0));
}

BOOL LineTo(HDC hdc, int16_t x, int16_t y) {
    Command c = command(Op::LineTo);
    c.to = POINT{x, y};
    return static_cast<BOOL>(run(hdc, c, FALSE));
}

BOOL Rectangle(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    Command c = command(Op::Rectangle);
    c.rect = RECT{left, top, right, bottom};
    return static_cast<BOOL>(run(hdc, c, FALSE));
}

// Answers from dc_dispatch rather than c.result, because apply has no case for FillRect and leaves
// 0 there. TRUE therefore means that the context exists, even if the handle names no brush.
BOOL FillRect(HDC hdc, const RECT *rect, HBRUSH brush) {
    if (rect == nullptr)
        return FALSE;
    Command c = command(Op::FillRect);
    c.rect = *rect;
    c.handle = brush;
    return dc_dispatch(hdc, c) ? TRUE : FALSE;
}

int16_t DrawText(HDC hdc, LPCSTR text, int16_t count, RECT *rect, UINT format) {
    if (text == nullptr || rect == nullptr)
        return 0;
    Command c = command(Op::Text);
    // A count of -1 means zero-terminated; a count beyond the text's
    // terminating zero stops at it.
    c.text = text;
    // For "abc", a count of -1 or 10 gives length 3 and a count of 2 gives 2. With a count,
    // strnlen reads no further than that many bytes, so the text need not be terminated.
    c.length = count < 0 ? static_cast<int>(std::strlen(text))
                         : static_cast<int>(strnlen(text, static_cast<size_t>(count)));
    c.count = count;
    // A copy, so the caller's rectangle is not modified.
    c.rect = *rect;
    c.format = format;
    if (!dc_dispatch(hdc, c))
        return 0;
    return static_cast<int16_t>(c.result);
}

}  // extern "C"
