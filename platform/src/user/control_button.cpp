// control_button.cpp - the predefined class "Button": push buttons (the
// default one with a second frame), check boxes and radio buttons (plain
// and automatic) and group boxes.
//
// Extra bytes: 0 the state word (check 0/1, BST_PUSHED, BST_FOCUS), 2 the
// font. A click (the left button released over it, or Space) toggles an
// automatic check box, checks an automatic radio button and unchecks the
// other automatic radio buttons of its group, then sends the parent
// WM_COMMAND with the identifier and BN_CLICKED. A group box takes no
// input. Changes repaint at once.
#include "user/control_draw.h"
#include "user/controls.h"
#include "user/window.h"

namespace qvp {

namespace {

constexpr int kState = 0;
constexpr int kFont = 2;
constexpr int kBox = 13;  // the check box's side in pixels

// Read from the window style at every use rather than kept, because BM_SETSTYLE can change the
// type while the window lives.
UINT type_of(HWND hwnd) { return static_cast<UINT>(window_style(hwnd)) & BS_TYPEMASK; }

bool is_push(UINT type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

// Sets or clears the bits of mask in the state word and leaves the others alone. An unchanged word
// returns early, so repeated messages cause no repaint. The new word must be stored before
// UpdateWindow, since the painting it forces reads the word back.
void set_state(HWND hwnd, WORD mask, bool on) {
    const WORD s = GetWindowWord(hwnd, kState);
    const WORD next = on ? static_cast<WORD>(s | mask) : static_cast<WORD>(s & ~mask);
    if (next == s)
        return;
    SetWindowWord(hwnd, kState, next);
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

void notify(HWND hwnd, UINT code) {
    const HWND parent = GetParent(hwnd);
    // The identifier is cut to 16 bits so that a negative one is not sign-extended: -1 arrives as
    // 0xFFFF. lParam carries the window in its low half and the code above it, so window 0x0123
    // with code 5 gives 0x00050123.
    if (parent != 0)
        SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(static_cast<uint16_t>(GetDlgCtrlID(hwnd))),
                    static_cast<LPARAM>(hwnd) | (static_cast<LPARAM>(code) << 16));
}

// Types other than the two automatic ones only notify; their check mark changes when someone sends
// BM_SETCHECK.
void click(HWND hwnd) {
    const UINT type = type_of(hwnd);
    if (type == BS_AUTOCHECKBOX) {
        set_state(hwnd, BST_CHECKED, (GetWindowWord(hwnd, kState) & BST_CHECKED) == 0);
    } else if (type == BS_AUTORADIOBUTTON) {
        const HWND parent = GetParent(hwnd);
        // The group is walked as a ring, so the walk ends on coming back to hwnd, or at 0 when
        // there is no next item. Members of other types are passed over. The others are unchecked
        // before this button is checked, so two marks never show together, and BM_SETCHECK sends
        // the parent no notification.
        for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other != 0 && other != hwnd;
             other = GetNextDlgGroupItem(parent, other, FALSE))
            if ((static_cast<UINT>(window_style(other)) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        set_state(hwnd, BST_CHECKED, true);
    }
    // Comes last: the parent handles the message before SendMessage returns and may read the new
    // check state, or even destroy this window.
    notify(hwnd, BN_CLICKED);
}

void paint(HWND hwnd, HDC hdc) {
    RECT c;
    GetClientRect(hwnd, &c);
    const UINT type = type_of(hwnd);
    const WORD state = GetWindowWord(hwnd, kState);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    char text[256];
    look::text_of(hwnd, text);
    // Paired with RestoreDC at the end, which puts back the font, text colour and background mode
    // changed in between.
    SaveDC(hdc);
    // A font word of 0 means that none was set. The font has to be selected before the text is
    // measured further down, or the extents would belong to another font.
    if (HFONT font = GetWindowWord(hwnd, kFont))
        SelectObject(hdc, font);
    else
        SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    const COLORREF ink = enabled ? look::kFrame : look::kGrayText;
    if (is_push(type)) {
        look::fill(hdc, c, look::kFace);
        RECT r = c;
        look::frame(hdc, r, look::kFrame);
        // Each outline is one pixel wide, so shrinking r by one puts the next one just inside it.
        // A default button does this twice: a client area 0..50 leaves 2..48 for the edge and
        // label.
        InflateRect(&r, -1, -1);
        if (type == BS_DEFPUSHBUTTON) {
            look::frame(hdc, r, look::kFrame);
            InflateRect(&r, -1, -1);
        }
        const bool pushed = (state & BST_PUSHED) != 0;
        look::edge(hdc, r, !pushed);
        // Only the label's copy moves one pixel right and down while pushed; the focus rectangle
        // below is built from r and stays put.
        RECT t = r;
        if (pushed) {
            t.left = static_cast<int16_t>(t.left + 1);
            t.top = static_cast<int16_t>(t.top + 1);
            t.right = static_cast<int16_t>(t.right + 1);
            t.bottom = static_cast<int16_t>(t.bottom + 1);
        }
        look::label(hdc, text, t, DT_CENTER | DT_VCENTER, ink, true);
        if (state & BST_FOCUS) {
            RECT f = r;
            InflateRect(&f, -3, -3);
            look::focus_rect(hdc, f);
        }
    } else if (type == BS_GROUPBOX) {
        look::fill(hdc, c, look::kFace);
        // Half a text line, so that the border runs through the middle of the caption. With a
        // height of 16, half is 8: the box starts 8 pixels down and the gap covers rows 0 to 16.
        const int half = HIWORD(GetTextExtent(hdc, "X", 1)) / 2;
        RECT box{c.left, static_cast<int16_t>(c.top + half), c.right, c.bottom};
        // A sunken outline with a raised one just inside it gives the look of a groove.
        look::edge(hdc, box, false);
        InflateRect(&box, -1, -1);
        look::edge(hdc, box, true);
        char shown[256];
        int n = 0;
        // Strips the prefixes as look::label does, so that the gap fits what is drawn: "&File"
        // counts as 4 characters, "A&&B" as the 3 of "A&B", and a lone '&' at the end is dropped.
        for (int i = 0; text[i] != '\0'; ++i)
            if (text[i] != '&' || text[i + 1] == '&')
                shown[n++] = text[i] == '&' ? text[++i] : text[i];
        const int width = LOWORD(GetTextExtent(hdc, shown, static_cast<int16_t>(n)));
        // Without a caption the border stays unbroken. Otherwise the gap reaches two pixels beyond
        // the text on either side: the text starts at 8, the gap runs from 6 to 10 + width.
        if (n > 0) {
            RECT gap{static_cast<int16_t>(c.left + 6), c.top, static_cast<int16_t>(c.left + 10 + width),
                     static_cast<int16_t>(c.top + 2 * half + 1)};
            look::fill(hdc, gap, look::kFace);
            RECT t{static_cast<int16_t>(c.left + 8), c.top, c.right, gap.bottom};
            look::label(hdc, text, t, DT_LEFT | DT_TOP, ink, true);
        }
    } else {  // check box or radio button
        look::fill(hdc, c, look::kFace);
        // Centres the box vertically: in a client height of 20, (20 - 13) / 2 puts it 3 pixels
        // down.
        const int top = c.top + (c.bottom - c.top - kBox) / 2;
        RECT box{c.left, static_cast<int16_t>(top), static_cast<int16_t>(c.left + kBox),
                 static_cast<int16_t>(top + kBox)};
        look::fill(hdc, box, enabled ? look::kWindow : look::kFace);
        look::edge(hdc, box, false);
        RECT inner = box;
        InflateRect(&inner, -1, -1);
        look::frame(hdc, inner, look::kFrame);
        if (state & BST_CHECKED) {
            if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
                RECT dot = box;
                // Leaves a 5 by 5 square in the middle of the 13-pixel box.
                InflateRect(&dot, -4, -4);
                look::fill(hdc, dot, ink);
            } else {  // a tick of two strokes, two pixels thick
                const int x = box.left, y = box.top;
                for (int d = 0; d < 2; ++d) {
                    look::line(hdc, x + 3, y + 6 + d, x + 5, y + 8 + d, ink);
                    look::line(hdc, x + 5, y + 8 + d, x + 10, y + 3 + d, ink);
                }
            }
        }
        RECT t{static_cast<int16_t>(c.left + kBox + 4), c.top, c.right, c.bottom};
        look::label(hdc, text, t, DT_LEFT | DT_VCENTER, ink, true);
        if (state & BST_FOCUS) {
            const int width = LOWORD(GetTextExtent(hdc, text, -1));
            RECT f{static_cast<int16_t>(t.left - 2), static_cast<int16_t>(c.top), static_cast<int16_t>(t.left + width + 2),
                   c.bottom};
            if (f.right > c.right)
                f.right = c.right;
            look::focus_rect(hdc, f);
        }
    }
    RestoreDC(hdc, -1);
}

}  // namespace

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Painting, font, text and enabling are answered by the shared code, which calls back paint;
    // only what it declines reaches the switch.
    if (LRESULT r = 0; look::common_message(hwnd, msg, wParam, lParam, kFont, paint, &r))
        return r;
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;  // painting covers the whole button

    case WM_GETDLGCODE: {
        const UINT type = type_of(hwnd);
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        // Makes the dialog code treat a group box as static text, not as a button.
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    case BM_GETCHECK:
        return GetWindowWord(hwnd, kState) & BST_CHECKED;
    case BM_SETCHECK:
        // Push buttons and group boxes have no check mark, so the message leaves them alone. Any
        // nonzero wParam counts as checked.
        if (!is_push(type_of(hwnd)) && type_of(hwnd) != BS_GROUPBOX)
            set_state(hwnd, BST_CHECKED, wParam != 0);
        return 0;
    case BM_GETSTATE:
        return GetWindowWord(hwnd, kState);
    case BM_SETSTATE:
        set_state(hwnd, BST_PUSHED, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        const DWORD style = window_style(hwnd);
        // Replaces the type bits only; the rest of the style, such as visibility, is kept.
        window_set_style(hwnd, (style & ~static_cast<DWORD>(BS_TYPEMASK)) | (wParam & BS_TYPEMASK));
        InvalidateRect(hwnd, nullptr, TRUE);
        if (lParam != 0)
            UpdateWindow(hwnd);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (type_of(hwnd) == BS_GROUPBOX)
            return 0;
        // The focus change brings WM_SETFOCUS back to this procedure, which sets BST_FOCUS.
        SetFocus(hwnd);
        set_state(hwnd, BST_PUSHED, true);
        return 0;
    case WM_LBUTTONUP: {
        // A release counts only after a press here. Losing the focus in between clears BST_PUSHED,
        // so that release does not click either.
        if (!(GetWindowWord(hwnd, kState) & BST_PUSHED))
            return 0;
        // Cleared before the click, so the button already looks released while the parent handles
        // the command.
        set_state(hwnd, BST_PUSHED, false);
        RECT c;
        GetClientRect(hwnd, &c);
        // Coordinates are signed: 0xFFFF is -1, left of or above the window, and must fail the
        // test below.
        const int16_t x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom)
            click(hwnd);
        return 0;
    }
    case WM_CHAR:
        if (wParam == ' ' && type_of(hwnd) != BS_GROUPBOX)
            click(hwnd);
        return 0;
    case WM_SETFOCUS:
        set_state(hwnd, BST_FOCUS, true);
        return 0;
    case WM_KILLFOCUS:
        // Both bits go in one call, hence one repaint at most.
        set_state(hwnd, BST_FOCUS | BST_PUSHED, false);
        return 0;

    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace qvp
