// dialog_test.cpp - the dialog manager on the headless devices: dialog
// units against pixels, the controls by identifier and their numbers, Tab
// and group order, the edit field's keys, and templates that must make
// nothing (every window and drawing object given back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qv/qvplatform.h>

#include "platform/src/user/dialog_writer.h"
#include "platform/test_hooks.h"

namespace {

using qv::dialog::kButton;
using qv::dialog::kEdit;
using qv::dialog::kStatic;
using Bytes = std::vector<uint8_t>;

// WS_VISIBLE makes each control show along with its dialog; form() and with_control() add the
// per-control bits to this pair.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

// Label, edit 101, check box 102, radio group 103..105 (104 disabled), Ok, Cancel.
Bytes form() {
    qv::dialog::Writer<512> w;
    // The 9 is the number of controls that follow and has to match the w.control calls below.
    // Adding a control means raising it here and raising the 10 in BadTemplatesMakeNothing as
    // well.
    w.header(WS_POPUP | WS_CAPTION | DS_SETFONT, 9, 10, 10, 180, 90, "", "Form");
    w.font(8, "Helv");
    // The label stands directly before edit 101 because its mnemonic, the N of "&Name:", hands the
    // focus to the next control that can take it. Moving it would break the Alt+N step of the tab
    // test.
    w.control(4, 4, 40, 8, -1, kChild | WS_GROUP, kStatic, "&Name:");
    w.control(50, 4, 60, 12, 101, kChild | WS_BORDER | WS_TABSTOP, kEdit, "");
    w.control(4, 20, 80, 10, 102, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, kButton, "&Loud");
    // WS_GROUP here opens the radio group and the WS_GROUP on the Ok button closes it, so 103 to
    // 105 form one group. Only 103 carries WS_TABSTOP, which makes Tab enter the group at one
    // place while the arrow keys move inside it.
    w.control(4, 34, 60, 10, 103, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, kButton, "&Red");
    w.control(4, 44, 60, 10, 104, kChild | WS_DISABLED | BS_AUTORADIOBUTTON, kButton, "&Green");
    w.control(4, 54, 60, 10, 105, kChild | BS_AUTORADIOBUTTON, kButton, "&Blue");
    w.control(100, 70, 36, 14, IDOK, kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, kButton, "Ok");
    w.control(140, 70, 36, 14, IDCANCEL, kChild | WS_TABSTOP, kButton, "Cancel");
    // The frame shares the identifier -1 with the label and has no WS_TABSTOP, so Tab from Cancel
    // must pass over it before wrapping.
    w.control(100, 20, 60, 30, -1, kChild | SS_GRAYFRAME, kStatic, "");
    // Only the first n bytes of the writer's buffer belong to the template. The truncation tests
    // need a vector that ends exactly there, with no spare zeros behind it.
    return Bytes(w.bytes.begin(), w.bytes.begin() + static_cast<long>(w.n));
}

// A null procedure leaves the dialog to the default handling alone. The caller has to destroy the
// returned window, or the counts in TearDown no longer match.
HWND make(const Bytes &b, DLGPROC proc = nullptr) {
    return qv_create_dialog_bytes(0, b.data(), b.size(), 0, proc, 0);
}

// Takes and dispatches what is waiting, as a loop would.
void pump(HWND dialog) {
    MSG m;
    // The zero filters take messages for whichever window they are addressed to, and PeekMessage
    // returns at once on an empty queue, so the loop ends instead of waiting for input.
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        if (!IsDialogMessage(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
}

// Takes the number of live windows and drawing objects before each test and compares it
// afterwards. The check is relative, so objects alive beforehand do not matter, but a test must
// destroy each dialog it makes.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        windows_ = qv_user_live_windows();
        objects_ = qv_gdi_live_objects();
    }
    void TearDown() override {
        EXPECT_EQ(qv_user_live_windows(), windows_) << "every window went";
        EXPECT_EQ(qv_gdi_live_objects(), objects_) << "every drawing object went";
    }
    // BadTemplatesMakeNothing also reads these in the middle of its loop, to tie a leak to the
    // template that caused it.
    int windows_ = 0, objects_ = 0;
};

TEST_F(Dialogs, DialogUnitsComeFromTheDialogFont) {
    const Bytes b = form();
    HWND d = make(b);
    ASSERT_NE(d, 0) << qv_dialog_error();
    // The base units measured again with the font the dialog hands its controls.
    HDC dc = GetDC(d);
    // GetTextExtent measures with the font selected in the context, so the dialog's own font has
    // to be selected before the measurement.
    SelectObject(dc, static_cast<HFONT>(SendMessage(d, WM_GETFONT, 0, 0)));
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const DWORD extent = GetTextExtent(dc, letters, 52);
    ReleaseDC(d, dc);
    // The width is the average over the 52 letters, and adding 26, half of 52, rounds it to the
    // nearest pixel: an extent of 390 gives 416 / 52 = 8, while 380 gives 406 / 52 = 7. The height
    // is taken as it is.
    const int bx = (LOWORD(extent) + 26) / 52, by = HIWORD(extent);
    ASSERT_GT(bx, 0);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height, so a 4 by 8 rectangle maps to exactly one base unit each way, without rounding.
    RECT r{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(d, &r));
    EXPECT_EQ(r.right, bx);
    EXPECT_EQ(r.bottom, by);
    LOGFONT lf{};
    ASSERT_GT(GetObject(static_cast<HFONT>(SendMessage(d, WM_GETFONT, 0, 0)), sizeof lf, &lf), 0);
    // 8 * 96 / 72 is 10.67, which rounds to 11; the minus sign means character height rather than
    // cell height.
    EXPECT_EQ(lf.lfHeight, -11) << "8 points at 96 pixels an inch";
    // The template asks for "Helv", and the description reports the face that stands in for it.
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
    // The dialog and a control are their template sizes in pixels.
    RECT client;
    GetClientRect(d, &client);
    // The size given in form()'s header. It is compared with the client area, so the caption has
    // to lie outside the template's size.
    RECT units{0, 0, 180, 90};
    MapDialogRect(d, &units);
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);
    // The edit has WS_BORDER, yet its client area is expected to be the whole 60 by 12 units, so
    // the border must not be taken off the client size.
    GetClientRect(GetDlgItem(d, 101), &client);
    units = RECT{0, 0, 60, 12};  // each of x, y, cx, cy is mapped on its own
    MapDialogRect(d, &units);
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);
    // A point size beyond what can be drawn is drawn at the largest size.
    for (const uint16_t points : {750, 65535}) {
        qv::dialog::Writer<64> big;
        big.header(WS_POPUP | DS_SETFONT, 0, 0, 0, 4, 4, "", "");
        big.font(points, "Helv");
        HWND huge = qv_create_dialog_bytes(0, big.bytes.data(), big.n, 0, nullptr, 0);
        ASSERT_NE(huge, 0) << points << ": " << qv_dialog_error();
        LOGFONT hf{};
        GetObject(static_cast<HFONT>(SendMessage(huge, WM_GETFONT, 0, 0)), sizeof hf, &hf);
        EXPECT_EQ(hf.lfHeight, -1000) << points;
        DestroyWindow(huge);
    }
    // Without DS_SETFONT the dialog uses the system font's base units.
    qv::dialog::Writer<64> w;
    w.header(WS_POPUP, 0, 0, 0, 40, 16, "", "");
    HWND plain = qv_create_dialog_bytes(0, w.bytes.data(), w.n, 0, nullptr, 0);
    ASSERT_NE(plain, 0);
    RECT p{0, 0, 4, 8};
    MapDialogRect(plain, &p);
    // GetDialogBaseUnits packs the width into the low word and the height into the high word,
    // which the 4 by 8 rectangle has to reproduce.
    EXPECT_EQ(p.right, LOWORD(GetDialogBaseUnits()));
    EXPECT_EQ(p.bottom, HIWORD(GetDialogBaseUnits()));
    DestroyWindow(plain);
    DestroyWindow(d);
}

TEST_F(Dialogs, ItemsByIdentifierTextAndNumbers) {
    const Bytes b = form();
    HWND d = make(b);
    ASSERT_NE(d, 0);
    EXPECT_EQ(GetDlgItem(d, 999), 0);
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(d, 101)), 101);
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(d, -1)), -1);
    char name[16];
    GetClassName(d, name, sizeof name);
    EXPECT_STREQ(name, "#32770");
    struct IntCase {
        const char *text;
        BOOL is_signed;
        bool ok;
        UINT value;
    };
    // The rows stand on both sides of the 16-bit limits: 65535 passes unsigned and 65536 does not,
    // 32767 passes signed and 32768 does not. A minus sign is refused when an unsigned number is
    // asked for, blanks around the digits are skipped, and trailing letters spoil the whole
    // number.
    const IntCase cases[] = {
        {"42", FALSE, true, 42},
        {"  7 ", FALSE, true, 7},
        {"-5", TRUE, true, static_cast<UINT>(-5)},
        {"-5", FALSE, false, 0},
        {"65535", FALSE, true, 65535},
        {"65536", FALSE, false, 0},
        {"32767", TRUE, true, 32767},
        {"32768", TRUE, false, 0},
        {"-32768", TRUE, true, static_cast<UINT>(-32768)},
        {"", FALSE, false, 0},
        {"12a", FALSE, false, 0},
        {"+3", TRUE, true, 3},
        {"99999999999", FALSE, false, 0},
    };
    for (const IntCase &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(SetDlgItemText(d, 101, c.text));
        // Starts as TRUE so that a failing row passes only if the call really writes FALSE.
        BOOL ok = TRUE;
        const UINT v = GetDlgItemInt(d, 101, &ok, c.is_signed);
        EXPECT_EQ(ok != FALSE, c.ok);
        // Only the low 16 bits are compared, where -5 is 0xFFFB, so the result does not depend on
        // the width of UINT.
        EXPECT_EQ(static_cast<uint16_t>(v), static_cast<uint16_t>(c.value));
    }
    SetDlgItemInt(d, 101, static_cast<UINT>(-12), TRUE);
    char text[16];
    // The returned length leaves out the terminating zero: "-12" counts 3.
    EXPECT_EQ(GetDlgItemText(d, 101, text, sizeof text), 3);
    EXPECT_STREQ(text, "-12");
    // As a signed 16-bit number 65000 would read -536; FALSE asks for the unsigned form.
    SetDlgItemInt(d, 101, 65000, FALSE);
    GetDlgItemText(d, 101, text, sizeof text);
    EXPECT_STREQ(text, "65000");
    EXPECT_EQ(IsDlgButtonChecked(d, 102), 0u);
    CheckDlgButton(d, 102, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, 102), 1u);
    EXPECT_EQ(SendDlgItemMessage(d, 102, BM_GETCHECK, 0, 0), 1);
    // The low word is the default button's identifier and the high word says that there is one.
    // IDOK comes from BS_DEFPUSHBUTTON in form().
    EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), (static_cast<LRESULT>(DC_HASDEFID) << 16) | IDOK);
    SendMessage(d, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(LOWORD(SendMessage(d, DM_GETDEFID, 0, 0)), IDCANCEL);
    // Moving the default changes two buttons: the new one now reports itself as default, and the
    // old one must have lost the mark, or two buttons would claim Enter.
    EXPECT_TRUE(SendDlgItemMessage(d, IDCANCEL, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    EXPECT_TRUE(SendDlgItemMessage(d, IDOK, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
    DestroyWindow(d);
}

TEST_F(Dialogs, TabAndGroupOrderPassOverDisabledAndUnmarkedControls) {
    const Bytes b = form();
    HWND d = make(b);
    ASSERT_NE(d, 0);
    const HWND edit = GetDlgItem(d, 101), check = GetDlgItem(d, 102), red = GetDlgItem(d, 103),
               blue = GetDlgItem(d, 105), ok = GetDlgItem(d, IDOK), cancel = GetDlgItem(d, IDCANCEL);
    EXPECT_EQ(GetFocus(), edit) << "the first WS_TABSTOP control";
    EXPECT_EQ(GetNextDlgTabItem(d, edit, FALSE), check);
    // 104 and 105 lie between but have no WS_TABSTOP, so Tab leaves the radio group in one step.
    EXPECT_EQ(GetNextDlgTabItem(d, red, FALSE), ok);
    EXPECT_EQ(GetNextDlgTabItem(d, cancel, FALSE), edit) << "wraps";
    EXPECT_EQ(GetNextDlgTabItem(d, edit, TRUE), cancel);
    EXPECT_EQ(GetNextDlgGroupItem(d, red, FALSE), blue) << "the disabled one is passed over";
    // Ok comes right after Blue in the template, but its WS_GROUP starts another group, so the
    // search turns back to the first member.
    EXPECT_EQ(GetNextDlgGroupItem(d, blue, FALSE), red) << "wraps inside the group";
    EXPECT_EQ(GetNextDlgGroupItem(d, blue, TRUE), red);
    // Keys through the dialog: Tab twice reaches the radio group, Down checks Blue.
    PostMessage(edit, WM_KEYDOWN, VK_TAB, 0);
    // This Tab is addressed to the edit as well, although the first one has moved the focus to 102
    // by the time it is handled. Ending on 103 shows that the move starts from the focused control
    // and not from the message's target.
    PostMessage(edit, WM_KEYDOWN, VK_TAB, 0);
    pump(d);
    EXPECT_EQ(GetFocus(), red);
    PostMessage(red, WM_KEYDOWN, VK_DOWN, 0);
    pump(d);
    EXPECT_EQ(GetFocus(), blue);
    // The arrow key both moves the focus and checks the button it lands on; as these are automatic
    // radio buttons, Red must be unchecked with it.
    EXPECT_EQ(IsDlgButtonChecked(d, 105), 1u);
    EXPECT_EQ(IsDlgButtonChecked(d, 103), 0u);
    // Shift+Tab goes back over the WS_TABSTOP controls.
    PostMessage(blue, WM_KEYDOWN, VK_SHIFT, 0);
    // From Blue the first Tab goes back to 103 and the second to 102, because 104 and 105 are no
    // tab stops.
    PostMessage(blue, WM_KEYDOWN, VK_TAB, 0);
    PostMessage(blue, WM_KEYDOWN, VK_TAB, 0);
    // The release has to follow, or Shift would still count as held for the keys after it.
    PostMessage(blue, WM_KEYUP, VK_SHIFT, 0);
    pump(d);
    EXPECT_EQ(GetFocus(), check);
    // A label's mnemonic hands the focus to the field after it.
    PostMessage(check, WM_SYSKEYDOWN, 'N', 0);
    pump(d);
    // N belongs to the label "&Name:". A static control takes no focus, so it goes on to edit 101.
    EXPECT_EQ(GetFocus(), edit);
    DestroyWindow(d);
}

// One row of the typing table: the messages are posted in order to the empty edit field of a new
// dialog, and then its text and selection are compared.
struct EditCase {
    const char *what;
    std::vector<std::pair<UINT, WPARAM>> keys;  // WM_CHAR or WM_KEYDOWN/UP
    const char *text;
    // 1 | 1 << 16 is a caret after the first character with nothing selected; 0 | 2 << 16 is the
    // first two characters selected. The shift binds before the |, so no parentheses are needed.
    DWORD selection;  // start | end << 16
};

TEST_F(Dialogs, EditFieldTypingAndSelection) {
    const auto ch = [](char c) { return std::make_pair(static_cast<UINT>(WM_CHAR), static_cast<WPARAM>(c)); };
    const auto down = [](WPARAM vk) { return std::make_pair(static_cast<UINT>(WM_KEYDOWN), vk); };
    const auto up = [](WPARAM vk) { return std::make_pair(static_cast<UINT>(WM_KEYUP), vk); };
    // Take the replacing row: after "abc" the caret is at 3, Shift with Left twice selects 1 to 3,
    // and X replaces "bc". That leaves "aX" with the caret at 2.
    const EditCase cases[] = {
        {"typing", {ch('a'), ch('b'), ch('c')}, "abc", 3 | 3 << 16},
        {"backspace", {ch('a'), ch('b'), ch(VK_BACK)}, "a", 1 | 1 << 16},
        {"home, insert", {ch('b'), ch('c'), down(VK_HOME), ch('a')}, "abc", 1 | 1 << 16},
        {"left, delete", {ch('a'), ch('b'), ch('c'), down(VK_LEFT), down(VK_LEFT), down(VK_DELETE)}, "ac", 1 | 1 << 16},
        {"shift selects, typing replaces",
         {ch('a'), ch('b'), ch('c'), down(VK_SHIFT), down(VK_LEFT), down(VK_LEFT), up(VK_SHIFT), ch('X')},
         "aX",
         2 | 2 << 16},
        {"shift+home selects all", {ch('a'), ch('b'), down(VK_SHIFT), down(VK_HOME), up(VK_SHIFT)}, "ab", 0 | 2 << 16},
        {"end after home", {ch('a'), ch('b'), down(VK_HOME), down(VK_END), ch('c')}, "abc", 3 | 3 << 16},
        {"backspace at the start", {ch(VK_BACK), down(VK_DELETE)}, "", 0},
        {"control characters are not text", {ch('\t'), ch('\r'), ch(27), ch('z')}, "z", 1 | 1 << 16},
    };
    const Bytes b = form();
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each row keeps text, caret and selection from carrying over into the
        // next one.
        HWND d = make(b);
        ASSERT_NE(d, 0);
        HWND edit = GetDlgItem(d, 101);
        for (const auto &k : c.keys)
            PostMessage(edit, k.first, k.second, 0);
        // The keys were posted and not sent, so they pass through IsDialogMessage first, as typed
        // keys do in a message loop.
        pump(d);
        char text[32];
        GetWindowText(edit, text, sizeof text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0)), c.selection);
        DestroyWindow(d);
    }
}

TEST_F(Dialogs, EditFieldSelectionByMouse) {
    const Bytes b = form();
    HWND d = make(b);
    ASSERT_NE(d, 0);
    HWND edit = GetDlgItem(d, 101);
    SetWindowText(edit, "abcdef");
    // Packs x into the low word and a fixed y of 5 into the high word. The cast to 16 bits keeps a
    // negative x from spilling into y.
    const auto at = [](int x) { return static_cast<LPARAM>(static_cast<uint16_t>(x)) | (5 << 16); };
    struct Step {
        UINT msg;
        WPARAM keys;
        int x;
        DWORD selection;
    };
    // The rows are one continuous sequence, and each expectation builds on the anchor left by the
    // rows before it. The last one works only because the click at 1000 put the anchor at 6:
    // Shift+click at 0 then selects 0 to 6.
    const Step steps[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, 0, 0},                       // the caret before the first character
        {WM_MOUSEMOVE, MK_LBUTTON, 1000, 0 | 6 << 16},            // dragged past the end
        {WM_LBUTTONUP, 0, 1000, 0 | 6 << 16},                     //
        {WM_MOUSEMOVE, 0, 0, 0 | 6 << 16},                        // no button held: nothing changes
        {WM_LBUTTONDOWN, MK_LBUTTON, 1000, 6 | 6 << 16},          // a click puts the caret at the end
        {WM_LBUTTONUP, 0, 1000, 6 | 6 << 16},                     //
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 0, 0 | 6 << 16},  // Shift+click extends from it
    };
    for (const Step &st : steps) {
        SendMessage(edit, st.msg, st.keys, at(st.x));
        EXPECT_EQ(static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0)), st.selection) << st.msg << " at " << st.x;
    }
    EXPECT_EQ(GetFocus(), edit) << "a click gives the field the focus";
    // The last step left the six characters selected, so a single typed character replaces the
    // whole text.
    SendMessage(edit, WM_CHAR, 'Z', 0);
    char text[16];
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "Z");
    DestroyWindow(d);
}

// Kept at namespace scope because a dialog procedure is a plain function and cannot capture a
// test's local counter.
int g_changes = 0;
BOOL CountChanges(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    // In this message layout wParam is the control's identifier and the notice code sits in the
    // high word of lParam.
    if (msg == WM_COMMAND && wParam == 101 && HIWORD(lParam) == EN_CHANGE)
        ++g_changes;
    // FALSE says the message was not handled, so the default handling still runs for it.
    return FALSE;
}

TEST_F(Dialogs, EditLimitSelectionMessagesAndChangeNotices) {
    const Bytes b = form();
    HWND d = make(b, CountChanges);
    ASSERT_NE(d, 0);
    HWND edit = GetDlgItem(d, 101);
    // Cleared after the dialog is made, so that only the changes made below are counted.
    g_changes = 0;
    // With room for three characters, d, e and f are refused and must send no EN_CHANGE.
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    for (char c : std::string("abcdef"))
        SendMessage(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
    char text[16];
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(g_changes, 3) << "one notice a change, none for refused characters";
    // The range travels in lParam, start in the low word and end in the high word: 1 to 2 selects
    // the b, which Z then replaces to give "aZc".
    SendMessage(edit, EM_SETSEL, 0, 1 | (2 << 16));
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), 1 | (2 << 16));
    SendMessage(edit, WM_CHAR, 'Z', 0);
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "aZc");
    // Start 0 and end 0xFFFF: the end is cut to the text's length, which is 3 here.
    SendMessage(edit, EM_SETSEL, 0, static_cast<LPARAM>(0xFFFF0000u));
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), 0 | (3 << 16)) << "0xFFFF is the end";
    DestroyWindow(d);
}

// Notices that arrive while the procedure handles a message reach it too;
// a procedure that hands its own messages to DefDlgProc gets the default
// handling once, not itself again.
int g_nested_changes = 0;
// Handling the click changes the edit field, whose EN_CHANGE re-enters this procedure before
// SendDlgItemMessage returns. The count reaches 1 only if such a nested call is not held back.
BOOL TypeOnClick(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && wParam == 102 && HIWORD(lParam) == BN_CLICKED) {
        SendDlgItemMessage(dialog, 101, WM_CHAR, 'x', 0);  // EN_CHANGE comes back in here
        return TRUE;
    }
    if (msg == WM_COMMAND && wParam == 101 && HIWORD(lParam) == EN_CHANGE)
        ++g_nested_changes;
    return FALSE;
}

int g_calls = 0;
// DefDlgProc normally calls the dialog procedure first, so handing a message on could come
// straight back here without end. g_calls shows how often the procedure was entered.
BOOL HandsOn(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    ++g_calls;
    return static_cast<BOOL>(DefDlgProc(dialog, msg, wParam, lParam));
}

TEST_F(Dialogs, NestedNoticesReachTheProcedureAndHandingOnDoesNotRecurse) {
    const Bytes b = form();
    HWND d = make(b, TypeOnClick);
    ASSERT_NE(d, 0);
    g_nested_changes = 0;
    SendDlgItemMessage(d, 102, WM_CHAR, ' ', 0);  // Space clicks the check box
    EXPECT_EQ(g_nested_changes, 1);
    char text[8];
    GetDlgItemText(d, 101, text, sizeof text);
    EXPECT_STREQ(text, "x");
    DestroyWindow(d);

    g_calls = 0;
    d = make(b, HandsOn);
    ASSERT_NE(d, 0);
    // Making the dialog already sends messages through the procedure, so the count so far is the
    // base for the check below.
    const int made = g_calls;
    EXPECT_GT(made, 0);
    EXPECT_EQ(LOWORD(SendMessage(d, DM_GETDEFID, 0, 0)), IDOK) << "the default handling, reached from the procedure";
    // One message sent must mean one more call; a second would be DefDlgProc calling the procedure
    // back.
    EXPECT_EQ(g_calls, made + 1);
    DestroyWindow(d);
}

// The procedure destroys its dialog while it is being made.
BOOL DestroyAtInit(HWND dialog, UINT msg, WPARAM, LPARAM) {
    // The window is gone when this returns, so the creating call must not touch it again; it has
    // to return 0 and name WM_INITDIALOG in its error.
    if (msg == WM_INITDIALOG)
        DestroyWindow(dialog);
    return FALSE;
}

BOOL EndAtInit(HWND dialog, UINT msg, WPARAM, LPARAM) {
    // For a modeless dialog EndDialog only hides the window and does not destroy it, so the caller
    // still gets a handle and must destroy it.
    if (msg == WM_INITDIALOG)
        EndDialog(dialog, 7);
    return FALSE;
}

struct BadCase {
    const char *what;
    Bytes bytes;
    const char *reason;  // a part of qv_dialog_error
};

// A code other than zero picks the predefined class and leaves cls unused; zero writes the class
// by name. cx can be widened to push the control out of the pixel range.
Bytes with_control(uint8_t code_or_zero, const char *cls, int cx = 10) {
    qv::dialog::Writer<128> w;
    w.header(WS_POPUP, 1, 0, 0, 40, 20, "", "x");
    if (code_or_zero != 0)
        w.control(0, 0, cx, 10, 5, kChild, code_or_zero, "");
    else
        w.control(0, 0, cx, 10, 5, kChild, cls, "");
    return Bytes(w.bytes.begin(), w.bytes.begin() + static_cast<long>(w.n));
}

TEST_F(Dialogs, BadTemplatesMakeNothing) {
    Bytes good = form();
    Bytes count_beyond = good;
    // The control count is the single byte after the 32-bit style, hence index 4; form() wrote 9
    // there.
    count_beyond[4] = 10;  // one control more than the bytes hold
    Bytes unterminated = with_control(kStatic, "");
    unterminated.resize(unterminated.size() - 2);  // the text's zero and the data count
    Bytes caption_cut{0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0, 0, 'a', 'b'};
    Bytes big;
    {
        qv::dialog::Writer<64> w;
        // Dialog units grow when mapped to pixels: with a base width of 8, 32767 units become
        // 65534 pixels, more than a signed 16-bit coordinate holds.
        w.header(WS_POPUP, 0, 0, 0, 32767, 20, "", "x");
        big.assign(w.bytes.begin(), w.bytes.begin() + static_cast<long>(w.n));
    }
    // Each reason is a part of the expected message, which shows that the template failed for the
    // intended cause. Codes 0x83 to 0x85 are known but have no registered class, while 0x86 is not
    // a known code at all, so their messages differ.
    const BadCase cases[] = {
        {"empty", {}, "no dialog template"},
        {"truncated header", Bytes(good.begin(), good.begin() + 9), "truncated"},
        {"count beyond the size", count_beyond, "truncated"},
        {"string without its zero", unterminated, "at byte"},
        {"caption without its zero", caption_cut, "unterminated"},
        {"unknown class code", with_control(0x86, ""), "unknown predefined class"},
        {"list box", with_control(0x83, ""), "\"ListBox\" is not registered"},
        {"scroll bar", with_control(0x84, ""), "\"ScrollBar\" is not registered"},
        {"combo box", with_control(0x85, ""), "\"ComboBox\" is not registered"},
        {"unregistered class", with_control(0, "NoSuchClass"), "\"NoSuchClass\" is not registered"},
        {"unregistered dialog class", Bytes{0, 0, 0, 0x80, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 'Z', 'q', 0, 0}, "dialog class"},
        {"dialog beyond 16 bits", big, "16-bit range"},
        {"control beyond 16 bits", with_control(kStatic, "", 32000), "16-bit range"},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A copy of exactly the bytes, so a read past them is caught.
        std::vector<uint8_t> exact(c.bytes);
        // data() of an empty vector may or may not be null, so the empty row passes null
        // explicitly.
        HWND d = qv_create_dialog_bytes(0, exact.empty() ? nullptr : exact.data(), exact.size(), 0, nullptr, 0);
        EXPECT_EQ(d, 0);
        EXPECT_NE(std::string(qv_dialog_error()).find(c.reason), std::string::npos) << qv_dialog_error();
        // Checked for each row as well as in TearDown, so that a leak is reported under the
        // template that caused it.
        EXPECT_EQ(qv_user_live_windows(), windows_);
        EXPECT_EQ(qv_gdi_live_objects(), objects_);
    }
    // Every cut of a good template fails cleanly.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_EQ(qv_create_dialog_bytes(0, cut.data(), cut.size(), 0, nullptr, 0), 0) << n;
    }
    // The bytes are good here; creation fails only because the procedure destroys the window.
    HWND d = qv_create_dialog_bytes(0, good.data(), good.size(), 0, DestroyAtInit, 0);
    EXPECT_EQ(d, 0);
    EXPECT_NE(std::string(qv_dialog_error()).find("WM_INITDIALOG"), std::string::npos);
    EXPECT_EQ(DialogBoxIndirect(0, 0, 0, nullptr), -1) << "no template";
    EXPECT_EQ(qv_dialog_error(), std::string("no dialog template"));
    // A modeless dialog ended at once is made, hidden.
    d = qv_create_dialog_bytes(0, good.data(), good.size(), 0, EndAtInit, 0);
    ASSERT_NE(d, 0);
    // The failed call just before left "no dialog template" behind, so a successful creation has
    // to clear the message.
    EXPECT_STREQ(qv_dialog_error(), "");
    EXPECT_FALSE(IsWindowVisible(d));
    DestroyWindow(d);
}

}  // namespace
