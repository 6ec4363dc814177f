// control_draw.h - the look the predefined controls share, in the
// progress bar's own style: a light grey face, one-pixel black frames,
// raised and sunken one-pixel edges (white against dark grey), and the
// focus as a dotted rectangle. Everything is drawn with the ordinary
// device-context calls, so it goes through the command stream like any
// window's drawing.
#pragma once

#include "qv/qvplatform.h"

namespace qvp::look {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(64, 64, 64);
constexpr COLORREF kLight = RGB(255, 255, 255);
constexpr COLORREF kFrame = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(128, 128, 128);
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kSelection = RGB(0, 0, 128);

void fill(HDC hdc, RECT r, COLORREF color);
// One-pixel outline along the inside of r.
void frame(HDC hdc, RECT r, COLORREF color);
// One-pixel edge along the inside of r: raised is light at the top and
// left, dark at the bottom and right; sunken the other way round.
void edge(HDC hdc, RECT r, bool raised);
void focus_rect(HDC hdc, RECT r);
// A line from (x0, y0) to (x1, y1), the end point excluded.
void line(HDC hdc, int x0, int y0, int x1, int y1, COLORREF color);

// Text with '&' marking the next letter (underlined; "&&" is one '&'),
// one line in r as DrawText lays it out with `format`, transparent.
// With prefix false the text is drawn as it is.
void label(HDC hdc, const char *text, RECT r, UINT format, COLORREF color, bool prefix);

// The window's text (at most 255 bytes) into buffer.
void text_of(HWND hwnd, char (&buffer)[256]);

// The messages every predefined control answers alike: WM_PAINT through
// `paint`, WM_SETFONT (redrawn when lParam says so) and WM_GETFONT with the
// font in the extra bytes at `font_offset`, WM_SETTEXT (the text kept, the
// control redrawn at once) and WM_ENABLE (redrawn). True, with *result,
// when msg is one of them.
bool common_message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, int font_offset, void (*paint)(HWND, HDC),
                    LRESULT *result);

}  // namespace qvp::look
