// control_draw.cpp - the shared look of the predefined controls (see
// control_draw.h). Pens and brushes are made for the call and deleted
// before it returns.
#include <cstring>

#include "user/control_draw.h"

namespace qvp::look {

void fill(HDC hdc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

// The old pen is selected back before the new one is deleted, as a pen must not be deleted while a
// device context still holds it.
void line(HDC hdc, int x0, int y0, int x1, int y1, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveTo(hdc, static_cast<int16_t>(x0), static_cast<int16_t>(y0));
    LineTo(hdc, static_cast<int16_t>(x1), static_cast<int16_t>(y1));
    SelectObject(hdc, old);
    DeleteObject(pen);
}

namespace {

// Draws the left and top sides with the first colour and the right and bottom with the second. The
// right and bottom of a RECT lie outside it, so 0..13 puts the lines at 0 and 12. A rectangle
// shrunk to nothing draws nothing.
void outline(HDC hdc, RECT r, COLORREF top_left, COLORREF bottom_right, int16_t style) {
    if (r.right - r.left < 1 || r.bottom - r.top < 1)
        return;
    HPEN a = CreatePen(style, 1, top_left);
    HPEN b = CreatePen(style, 1, bottom_right);
    HGDIOBJ old = SelectObject(hdc, a);
    const int16_t l = r.left, t = r.top, rr = static_cast<int16_t>(r.right - 1), bb = static_cast<int16_t>(r.bottom - 1);
    MoveTo(hdc, l, bb);
    LineTo(hdc, l, t);
    LineTo(hdc, rr, t);
    SelectObject(hdc, b);
    LineTo(hdc, rr, bb);
    LineTo(hdc, l, bb);
    SelectObject(hdc, old);
    DeleteObject(a);
    DeleteObject(b);
}

}  // namespace

void frame(HDC hdc, RECT r, COLORREF color) { outline(hdc, r, color, color, PS_SOLID); }

// The light seems to come from the top left: a raised edge is light there and dark opposite, a
// sunken one the reverse.
void edge(HDC hdc, RECT r, bool raised) {
    outline(hdc, r, raised ? kLight : kShadow, raised ? kShadow : kLight, PS_SOLID);
}

void focus_rect(HDC hdc, RECT r) { outline(hdc, r, kFrame, kFrame, PS_DOT); }

// With prefix set, '&' marks the next letter for underlining and "&&" stands for one '&': "Save
// &As" is shown as "Save As" with mark 5.
void label(HDC hdc, const char *text, RECT r, UINT format, COLORREF color, bool prefix) {
    char shown[256];
    int mark = -1;  // index in `shown` of the underlined letter
    int n = 0;
    // Stops at 255 characters to leave room for the terminator.
    for (int i = 0; text[i] != '\0' && n < 255; ++i) {
        if (prefix && text[i] == '&') {
            if (text[i + 1] == '&') {
                shown[n++] = '&';
                ++i;
                continue;
            }
            // Only the first marked letter counts, and an '&' at the very end marks nothing.
            if (text[i + 1] != '\0' && mark < 0)
                mark = n;
            continue;
        }
        shown[n++] = text[i];
    }
    shown[n] = '\0';
    SetBkMode(hdc, TRANSPARENT);
    const COLORREF previous = SetTextColor(hdc, color);
    // DT_VCENTER and DT_BOTTOM take effect only together with DT_SINGLELINE.
    DrawText(hdc, shown, static_cast<int16_t>(n), &r, format | DT_SINGLELINE);
    if (mark >= 0) {
        // Where DrawText put the text: its width, the alignment, the line.
        const DWORD all = GetTextExtent(hdc, shown, static_cast<int16_t>(n));
        const int width = LOWORD(all), height = HIWORD(all);
        const long rw = r.right - r.left, rh = r.bottom - r.top;
        long x = r.left;
        if (format & DT_CENTER)
            x = r.left + (rw - width) / 2;
        else if (format & DT_RIGHT)
            x = r.right - width;
        long y = r.top;
        if (format & DT_VCENTER)
            y = r.top + (rh - height) / 2;
        else if (format & DT_BOTTOM)
            y = r.bottom - height;
        // The underline starts after the text before the letter and is as wide as the letter
        // itself.
        const int before = LOWORD(GetTextExtent(hdc, shown, static_cast<int16_t>(mark)));
        const int letter = LOWORD(GetTextExtent(hdc, shown + mark, 1));
        // Four fifths down the line, so 12 pixels for a height of 15; left out if that falls below
        // the rectangle.
        const long under = y + (height * 4) / 5;
        if (under < r.bottom)
            line(hdc, static_cast<int>(x + before), static_cast<int>(under), static_cast<int>(x + before + letter),
                 static_cast<int>(under), color);
    }
    // The background mode stays TRANSPARENT; a caller that minds must save the device context, as
    // the button's paint does.
    SetTextColor(hdc, previous);
}

// Taking the array by reference keeps sizeof at 256, not the size of a pointer.
void text_of(HWND hwnd, char (&buffer)[256]) { GetWindowText(hwnd, buffer, sizeof buffer); }

// Returns true if the message is dealt with, the answer then being in *result; on false the caller
// must handle it. font_offset says where the class keeps its font among its extra bytes.
bool common_message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, int font_offset, void (*paint)(HWND, HDC),
                    LRESULT *result) {
    *result = 0;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc != 0) {
            paint(hwnd, hdc);
            EndPaint(hwnd, &ps);
        }
        return true;
    }
    case WM_SETFONT:
        // Only the handle is kept and nothing here deletes it, so the font must outlive its use by
        // the control.
        SetWindowWord(hwnd, font_offset, static_cast<WORD>(wParam));
        if (lParam != 0)
            InvalidateRect(hwnd, nullptr, TRUE);
        return true;
    case WM_GETFONT:
        *result = GetWindowWord(hwnd, font_offset);
        return true;
    case WM_SETTEXT:
        *result = DefWindowProc(hwnd, msg, wParam, lParam);
        // The text was stored just before, so the painting forced here reads the new one.
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
        return true;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return true;
    default:
        return false;
    }
}

}  // namespace qvp::look
