// control_edit.cpp - the predefined class "Edit", one line: typing
// replaces the selection, Backspace and Delete remove it or one
// character, Left, Right, Home and End move the caret (with Shift they
// extend the selection), the mouse places the caret and drags a
// selection (Shift with a click extends it). EM_GETSEL answers the
// selection's start in the low word and end in the high word; EM_SETSEL
// takes them in lParam the same way (an end of 0xFFFF is the text's end, a
// start of 0xFFFF removes the selection); EM_LIMITTEXT caps the length
// (0: 30000). Each change of the text sends the parent WM_COMMAND with
// EN_CHANGE; gaining and losing the focus, EN_SETFOCUS and EN_KILLFOCUS.
// The text is the window's text; WM_SETTEXT puts the caret at its start.
//
// Extra bytes: 0 the selection's anchor, 2 the caret (the selection's
// other end), 4 the length limit, 6 the first character shown, 8 the
// font, 10 flags (1 focused, 2 dragging). It draws a white field with a
// one-pixel black frame (WS_BORDER), the selection in white on dark blue
// and the caret as a one-pixel line while it has the focus.
#include <algorithm>
#include <string>

#include "user/control_draw.h"
#include "user/controls.h"
#include "user/window.h"

namespace qvp {

namespace {

// Each slot is one 16-bit word, so offsets go in steps of two, and a new slot needs two more extra
// bytes in the class.
constexpr int kAnchor = 0, kCaret = 2, kLimit = 4, kScroll = 6, kFont = 8, kFlags = 10;
constexpr WORD kFocused = 1, kDragging = 2;
constexpr WORD kDefaultLimit = 30000;
constexpr int kPad = 2;

// Reads the whole text, where look::text_of stops at 255 bytes. The string gets one byte more for
// the closing zero and is then cut to the count copied. That count is an int16_t, hence the cap at
// 0x7FFF.
std::string text_of(HWND hwnd) {
    const LRESULT n = DefWindowProc(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    const int got = GetWindowText(hwnd, s.data(), static_cast<int16_t>(std::min<LRESULT>(n + 1, 0x7FFF)));
    s.resize(static_cast<size_t>(got));
    return s;
}

int word(HWND hwnd, int offset) { return GetWindowWord(hwnd, offset); }

void set(HWND hwnd, int offset, int value) { SetWindowWord(hwnd, offset, static_cast<WORD>(value)); }

void redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

// SendMessage returns only after the parent has handled the message, so callers store and draw
// their state first. The control goes in the low word of lParam and the code in the high word:
// window 0x1234 with code 0x0300 gives 0x03001234.
void notify(HWND hwnd, UINT code) {
    if (const HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(static_cast<uint16_t>(GetDlgCtrlID(hwnd))),
                    static_cast<LPARAM>(hwnd) | (static_cast<LPARAM>(code) << 16));
}

// Painting, hit testing and scrolling all take the text area from here, so they agree on where the
// text starts. With WS_BORDER a client width of 100 leaves 94: one pixel of frame and two of
// padding on each side.
RECT field_of(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    if (window_style(hwnd) & WS_BORDER)
        InflateRect(&c, -1, -1);
    c.left = static_cast<int16_t>(c.left + kPad);
    c.right = static_cast<int16_t>(c.right - kPad);
    return c;
}

// Measures with the control's font in a context of its own.
struct Measure {
    HWND hwnd;
    HDC hdc;
    explicit Measure(HWND h) : hwnd(h), hdc(GetDC(h)) {
        // The font is chosen by the same rule as in paint; with another one, measured positions
        // would not match the drawn text.
        const HFONT font = static_cast<HFONT>(word(h, kFont));
        SelectObject(hdc, font != 0 ? font : GetStockObject(ANSI_VAR_FONT));
    }
    ~Measure() { ReleaseDC(hwnd, hdc); }
    Measure(const Measure &) = delete;
    Measure &operator=(const Measure &) = delete;
    int width(const std::string &s, size_t from, size_t to) const {
        return to <= from ? 0 : LOWORD(GetTextExtent(hdc, s.data() + from, static_cast<int16_t>(to - from)));
    }
};

// Keeps the caret inside the field: the first character shown moves.
void scroll_to_caret(HWND hwnd, const std::string &text) {
    const RECT f = field_of(hwnd);
    const int room = std::max(1, f.right - f.left);
    size_t first = std::min<size_t>(static_cast<size_t>(word(hwnd, kScroll)), text.size());
    const size_t caret = std::min<size_t>(static_cast<size_t>(word(hwnd, kCaret)), text.size());
    if (caret < first)
        first = caret;
    Measure m(hwnd);
    // The >= leaves a pixel column for the caret. With 7-pixel characters and room for 50, eight
    // characters (56) are too wide, so first moves on by one and seven (49) fit.
    while (first < caret && m.width(text, first, caret) >= room)
        ++first;
    set(hwnd, kScroll, static_cast<int>(first));
}

// The character boundary nearest to x (client coordinates).
size_t hit(HWND hwnd, int x) {
    const std::string text = text_of(hwnd);
    const RECT f = field_of(hwnd);
    const size_t first = std::min<size_t>(static_cast<size_t>(word(hwnd, kScroll)), text.size());
    Measure m(hwnd);
    // Each character is split at its middle: one spanning 10 to 17 gives (10 + 17 + 1) / 2 = 14,
    // so x = 13 answers the boundary before it and x = 14 goes on to the next character.
    for (size_t i = first; i < text.size(); ++i) {
        const int left = f.left + m.width(text, first, i), right = f.left + m.width(text, first, i + 1);
        if (x < (left + right + 1) / 2)
            return i;
    }
    return text.size();
}

// The words are stored first because scroll_to_caret and paint read them back from the window.
void select(HWND hwnd, size_t anchor, size_t caret) {
    set(hwnd, kAnchor, static_cast<int>(anchor));
    set(hwnd, kCaret, static_cast<int>(caret));
    scroll_to_caret(hwnd, text_of(hwnd));
    redraw(hwnd);
}

// Typing passes the new character; Backspace and Delete first widen an empty selection to one
// character, then pass nothing.
void replace_selection(HWND hwnd, std::string insert) {
    std::string text = text_of(hwnd);
    size_t a = std::min<size_t>(static_cast<size_t>(word(hwnd, kAnchor)), text.size());
    size_t b = std::min<size_t>(static_cast<size_t>(word(hwnd, kCaret)), text.size());
    if (a > b)
        std::swap(a, b);
    const size_t limit = static_cast<size_t>(word(hwnd, kLimit));
    // What lies outside the selection counts against the limit. With limit 10, nine characters and
    // two of them selected, 7 are kept and the insertion is cut to 3. When nothing fits, the
    // selection is still removed.
    const size_t kept = text.size() - (b - a);
    if (kept + insert.size() > limit)
        insert.resize(limit > kept ? limit - kept : 0);
    // Backspace at the start, Delete at the end and typing at the limit change nothing, so the
    // parent gets no EN_CHANGE.
    if (insert.empty() && a == b)
        return;
    text.replace(a, b - a, insert);
    // Goes straight to DefWindowProc, since this control's own WM_SETTEXT would put the caret and
    // the scroll position back to 0.
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    set(hwnd, kAnchor, static_cast<int>(a + insert.size()));
    set(hwnd, kCaret, static_cast<int>(a + insert.size()));
    scroll_to_caret(hwnd, text);
    redraw(hwnd);
    notify(hwnd, EN_CHANGE);
}

void key(HWND hwnd, WPARAM vk) {
    const std::string text = text_of(hwnd);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    size_t anchor = std::min<size_t>(static_cast<size_t>(word(hwnd, kAnchor)), text.size());
    size_t caret = std::min<size_t>(static_cast<size_t>(word(hwnd, kCaret)), text.size());
    const size_t lo = std::min(anchor, caret), hi = std::max(anchor, caret);
    switch (vk) {
    // With a selection and no Shift, the arrows only drop it at one of its edges: anchor 5 and
    // caret 2 give 2 for Left and 5 for Right. Otherwise the caret moves by one and stops at the
    // text's ends.
    case VK_LEFT: caret = !shift && lo != hi ? lo : (caret > 0 ? caret - 1 : 0); break;
    case VK_RIGHT: caret = !shift && lo != hi ? hi : std::min(caret + 1, text.size()); break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = text.size(); break;
    case VK_DELETE:
        // replace_selection reads the selection from the extra bytes, so the character after the
        // caret has to be selected there first.
        if (lo == hi && caret < text.size())
            set(hwnd, kCaret, static_cast<int>(caret + 1));
        replace_selection(hwnd, "");
        return;
    default: return;
    }
    if (!shift)
        anchor = caret;
    select(hwnd, anchor, caret);
}

void paint(HWND hwnd, HDC hdc) {
    RECT c;
    GetClientRect(hwnd, &c);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const bool focused = (word(hwnd, kFlags) & kFocused) != 0;
    SaveDC(hdc);
    look::fill(hdc, c, enabled ? look::kWindow : look::kFace);
    if (window_style(hwnd) & WS_BORDER)
        look::frame(hdc, c, look::kFrame);
    const HFONT font = static_cast<HFONT>(word(hwnd, kFont));
    SelectObject(hdc, font != 0 ? font : GetStockObject(ANSI_VAR_FONT));
    SetBkMode(hdc, TRANSPARENT);
    const std::string text = text_of(hwnd);
    const RECT f = field_of(hwnd);
    const size_t first = std::min<size_t>(static_cast<size_t>(word(hwnd, kScroll)), text.size());
    const size_t anchor = std::min<size_t>(static_cast<size_t>(word(hwnd, kAnchor)), text.size());
    const size_t caret = std::min<size_t>(static_cast<size_t>(word(hwnd, kCaret)), text.size());
    auto x_at = [&](size_t i) {
        // Measured from first because the drawn string begins there; a position scrolled off to
        // the left lands on the field's left edge.
        return f.left + (i <= first ? 0 : LOWORD(GetTextExtent(hdc, text.data() + first, static_cast<int16_t>(i - first))));
    };
    RECT line = f;
    SetTextColor(hdc, enabled ? look::kFrame : look::kGrayText);
    DrawText(hdc, text.data() + first, static_cast<int16_t>(text.size() - first), &line,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // Starting no earlier than first leaves out the scrolled-off part: with first 4, a selection
    // from 2 to 7 is highlighted from 4 to 7. One wholly to the left gives hi <= lo and draws
    // nothing.
    const size_t lo = std::max(first, std::min(anchor, caret)), hi = std::max(anchor, caret);
    if (focused && hi > lo) {
        const int height = HIWORD(GetTextExtent(hdc, "X", 1));
        const int top = f.top + (f.bottom - f.top - height) / 2;
        RECT sel{static_cast<int16_t>(x_at(lo)), static_cast<int16_t>(std::max<int>(top, f.top)),
                 static_cast<int16_t>(std::min<int>(x_at(hi), f.right)),
                 static_cast<int16_t>(std::min<int>(top + height, f.bottom))};
        look::fill(hdc, sel, look::kSelection);
        SetTextColor(hdc, look::kLight);
        RECT part{sel.left, f.top, f.right, f.bottom};
        DrawText(hdc, text.data() + lo, static_cast<int16_t>(hi - lo), &part, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    if (focused) {
        const int x = std::min<int>(x_at(caret), f.right);
        look::line(hdc, x, c.top + 3, x, c.bottom - 3, look::kFrame);
    }
    RestoreDC(hdc, -1);
}

}  // namespace

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // With a limit of 0, replace_selection would cut each insertion to nothing.
    case WM_CREATE:
        set(hwnd, kLimit, kDefaultLimit);
        return 0;

    case WM_ERASEBKGND:
        // paint fills the whole client area itself, so a separate erase would only add flicker.
        return 1;

    case WM_GETDLGCODE:
        // DLGC_HASSETSEL makes dialog_create select the whole text when it gives this control the
        // first focus; DLGC_WANTARROWS keeps the arrow keys for the caret instead of dialog
        // navigation.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR: {
        const unsigned ch = static_cast<unsigned>(wParam) & 0xFFu;
        if (ch == VK_BACK) {
            const size_t caret = static_cast<size_t>(word(hwnd, kCaret));
            // With the caret at 3 and no selection, the anchor becomes 2 and replace_selection
            // removes the character between them.
            if (word(hwnd, kAnchor) == word(hwnd, kCaret) && caret > 0)
                set(hwnd, kAnchor, static_cast<int>(caret - 1));
            replace_selection(hwnd, "");
        } else if (ch >= 0x20 && ch != 0x7F) {
            replace_selection(hwnd, std::string(1, static_cast<char>(ch)));
        }
        return 0;
    }
    case WM_KEYDOWN:
        key(hwnd, wParam);
        return 0;
    case WM_LBUTTONDOWN: {
        // Focus comes first: WM_SETFOCUS changes the flags, which are read again below before
        // kDragging is added.
        SetFocus(hwnd);
        const size_t at = hit(hwnd, static_cast<int16_t>(LOWORD(lParam)));
        const size_t anchor = (wParam & MK_SHIFT) ? static_cast<size_t>(word(hwnd, kAnchor)) : at;
        set(hwnd, kFlags, word(hwnd, kFlags) | kDragging);
        select(hwnd, anchor, at);
        return 0;
    }
    case WM_MOUSEMOVE:
        // The drag must have begun in this control and the button must still be down. x is taken
        // as signed, so 0xFFFE is -2, left of the control.
        if ((word(hwnd, kFlags) & kDragging) && (wParam & MK_LBUTTON))
            select(hwnd, static_cast<size_t>(word(hwnd, kAnchor)), hit(hwnd, static_cast<int16_t>(LOWORD(lParam))));
        return 0;
    case WM_LBUTTONUP:
        set(hwnd, kFlags, word(hwnd, kFlags) & ~kDragging);
        return 0;
    case EM_GETSEL: {
        const int a = word(hwnd, kAnchor), b = word(hwnd, kCaret);
        // The order is by position, not by direction: anchor 5 and caret 2 answer 0x00050002.
        return static_cast<LRESULT>(static_cast<uint16_t>(std::min(a, b))) |
               (static_cast<LRESULT>(static_cast<uint16_t>(std::max(a, b))) << 16);
    }
    case EM_SETSEL: {
        const size_t size = text_of(hwnd).size();
        const WORD start = LOWORD(lParam), end = HIWORD(lParam);
        if (start == 0xFFFF) {
            select(hwnd, static_cast<size_t>(word(hwnd, kCaret)), static_cast<size_t>(word(hwnd, kCaret)));
            return 0;
        }
        // start becomes the anchor and end the caret, so start may be the larger. On five
        // characters 0xFFFF0000 gives anchor 0 and caret 5.
        select(hwnd, std::min<size_t>(start, size), end == 0xFFFF ? size : std::min<size_t>(end, size));
        return 0;
    }
    // Text already longer than the new limit stays; only later insertions are cut. A wParam of
    // 40000 becomes 30000.
    case EM_LIMITTEXT:
        set(hwnd, kLimit, wParam == 0 || wParam > kDefaultLimit ? kDefaultLimit : static_cast<int>(wParam));
        return 0;
    // The positions are reset before the text changes, because common_message redraws at once and
    // would paint with the old ones.
    case WM_SETTEXT: {
        set(hwnd, kAnchor, 0);
        set(hwnd, kCaret, 0);
        set(hwnd, kScroll, 0);
        LRESULT r = 0;
        look::common_message(hwnd, msg, wParam, lParam, kFont, paint, &r);
        return r;
    }
    case WM_SETFOCUS:
        set(hwnd, kFlags, word(hwnd, kFlags) | kFocused);
        redraw(hwnd);
        notify(hwnd, EN_SETFOCUS);
        return 0;
    // Losing the focus also ends a drag, so later mouse moves leave the selection alone.
    case WM_KILLFOCUS:
        set(hwnd, kFlags, word(hwnd, kFlags) & ~(kFocused | kDragging));
        redraw(hwnd);
        notify(hwnd, EN_KILLFOCUS);
        return 0;

    default: {
        LRESULT r = 0;
        return look::common_message(hwnd, msg, wParam, lParam, kFont, paint, &r)
                   ? r
                   : DefWindowProc(hwnd, msg, wParam, lParam);
    }
    }
}

}  // namespace qvp
