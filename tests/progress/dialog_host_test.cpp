// dialog_host_test.cpp - a host dialog that names the class "QVBar": the
// loaded library's control made from a template, with control style 1
// (the percentage shown) and 0 (only the bar), driven with QVBM_ messages
// through SendDlgItemMessage. This program links only the platform and
// reaches the control through the loader and the class name.
#include <gtest/gtest.h>

#include <string>

#include <qv/qvbar.h>
#include <qv/qvplatform.h>

#include "platform/src/user/dialog_writer.h"
#include "platform/test_hooks.h"

namespace {

constexpr int kBarId = 100;

// A dialog of the platform's own class with one bar (style `bar_style`)
// and a Cancel button.
qv::dialog::Writer<256> host_template(uint32_t bar_style) {
    qv::dialog::Writer<256> w;
    w.header(WS_POPUP | WS_CAPTION | DS_SETFONT, 2, 10, 10, 160, 48, "", "Working");
    w.font(8, "Helv");
    w.control(8, 8, 144, 14, kBarId, WS_CHILD | WS_VISIBLE | bar_style, "QVBar", "");
    w.control(60, 28, 40, 14, IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, qv::dialog::kButton, "Cancel");
    return w;
}

class HostDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library_ = LoadLibrary("QVBAR"); }
    void SetUp() override {
        ASSERT_NE(library_, 0);
        objects_ = qv_gdi_live_objects();
        qv_set_default_devices(QV_DEVICE_RECORD | QV_DEVICE_RASTER);
    }
    void TearDown() override {
        qv_set_default_devices(QV_DEVICE_RASTER);
        EXPECT_EQ(qv_gdi_live_objects(), objects_) << "every drawing object was given back";
    }
    static HINSTANCE library_;
    int objects_ = 0;
};

HINSTANCE HostDialog::library_ = 0;

struct BarCase {
    uint32_t style;
    bool shows_text;
};

TEST_F(HostDialog, TemplateNamingQVBarMakesAControlThatAnswersItsMessages) {
    const BarCase cases[] = {{1, true}, {0, false}};
    for (const BarCase &c : cases) {
        SCOPED_TRACE(c.style);
        const auto t = host_template(c.style);
        HWND dialog = qv_create_dialog_bytes(0, t.bytes.data(), t.n, 0, nullptr, 0);
        ASSERT_NE(dialog, 0) << qv_dialog_error();
        HWND bar = GetDlgItem(dialog, kBarId);
        ASSERT_NE(bar, 0);
        char name[16];
        ASSERT_GT(GetClassName(bar, name, sizeof name), 0);
        EXPECT_STREQ(name, "QVBar");
        EXPECT_EQ(GetParent(bar), dialog);
        EXPECT_EQ(GetDlgCtrlID(bar), kBarId);
        EXPECT_EQ(GetWindowWord(bar, QVBW_SHOWTEXT), c.shows_text ? 1 : 0);

        // The bar's size is its template size in dialog units.
        RECT units{8, 8, 8 + 144, 8 + 14};
        ASSERT_TRUE(MapDialogRect(dialog, &units));
        RECT client;
        GetClientRect(bar, &client);
        EXPECT_EQ(client.right, units.right - units.left);
        EXPECT_EQ(client.bottom, units.bottom - units.top);

        qv_record_clear(bar);
        SendDlgItemMessage(dialog, kBarId, QVBM_SETMIN, 0, 0);
        SendDlgItemMessage(dialog, kBarId, QVBM_SETMAX, 0, 8);
        SendDlgItemMessage(dialog, kBarId, QVBM_SETPOS, 0, 3);
        EXPECT_EQ(GetWindowLong(bar, QVBW_MIN), 0);
        EXPECT_EQ(GetWindowLong(bar, QVBW_MAX), 8);
        EXPECT_EQ(GetWindowLong(bar, QVBW_POS), 3);
        SendDlgItemMessage(dialog, kBarId, QVBM_SETPOS, 0, 99);
        EXPECT_EQ(GetWindowLong(bar, QVBW_POS), 8) << "clamped into the range";
        const std::string drawn = qv_record_text(bar);
        EXPECT_NE(drawn.find("LineTo"), std::string::npos) << drawn;
        EXPECT_EQ(drawn.find("DrawText \"100 %\"") != std::string::npos, c.shows_text) << drawn;
        EXPECT_EQ(drawn.find("DrawText") != std::string::npos, c.shows_text) << drawn;
        DestroyWindow(dialog);
        EXPECT_FALSE(IsWindow(bar));
    }
}

// Template 100 of the library, run modally with stand-ins for the classes
// it names, registered here: "bordlg" a dialog class, "BorBtn" and
// "BorCheck" buttons, "BorShade" a plain window.
LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void register_stand_ins() {
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASS button{};
    ASSERT_TRUE(GetClassInfo(0, "Button", &button));
    for (const char *name : {"BorBtn", "BorCheck"}) {
        WNDCLASS wc = button;
        wc.lpszClassName = name;
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    WNDCLASS dialog{};
    dialog.lpfnWndProc = DefDlgProc;
    dialog.cbWndExtra = DLGWINDOWEXTRA;
    dialog.lpszClassName = "bordlg";
    ASSERT_NE(RegisterClass(&dialog), 0);
    WNDCLASS shade{};
    shade.lpfnWndProc = PlainProc;
    shade.lpszClassName = "BorShade";
    ASSERT_NE(RegisterClass(&shade), 0);
}

struct Script {
    const char *what;
    MSG keys[4];
    int count;
    int result;  // 1000 * the button's identifier + the number typed + 500 if checked
};

struct ScriptRun {
    const Script *script = nullptr;
    HWND owner = 0;
    bool owner_disabled = false;
    char first_focus[16] = "";  // the class of the control that had the focus first
};
ScriptRun g_run;

constexpr UINT kNextKey = WM_USER + 50;

MSG key(UINT msg, WPARAM wParam) {
    MSG m{};
    m.message = msg;
    m.wParam = wParam;
    return m;
}

BOOL ScriptProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        PostMessage(dialog, kNextKey, 0, 0);
        return TRUE;  // the first WS_TABSTOP control takes the focus
    case kNextKey:
        // Each key goes to the window that has the focus when it is typed,
        // as a display's keys do; the next one follows it.
        if (wParam == 0)
            GetClassName(GetFocus(), g_run.first_focus, sizeof g_run.first_focus);
        if (static_cast<int>(wParam) < g_run.script->count) {
            const MSG &k = g_run.script->keys[wParam];
            PostMessage(GetFocus(), k.message, k.wParam, 0);
            PostMessage(dialog, kNextKey, wParam + 1, 0);
        }
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            g_run.owner_disabled = !IsWindowEnabled(g_run.owner);
            BOOL number = FALSE;
            const UINT typed = GetDlgItemInt(dialog, 101, &number, FALSE);
            EndDialog(dialog, static_cast<int>(wParam) * 1000 + (number ? static_cast<int>(typed) : 0) +
                                  (IsDlgButtonChecked(dialog, 102) ? 500 : 0));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

TEST_F(HostDialog, Template100RunsModallyWithKeysMnemonicsAndTyping) {
    register_stand_ins();
    const Script scripts[] = {
        {"Esc", {key(WM_KEYDOWN, VK_ESCAPE)}, 1, IDCANCEL * 1000},
        {"Enter", {key(WM_KEYDOWN, VK_RETURN)}, 1, IDOK * 1000},
        {"Alt+A", {key(WM_SYSKEYDOWN, 'A')}, 1, IDCANCEL * 1000},
        {"Alt+K", {key(WM_SYSKEYDOWN, 'K')}, 1, IDOK * 1000},
        {"typing 42", {key(WM_CHAR, '4'), key(WM_CHAR, '2'), key(WM_KEYDOWN, VK_RETURN)}, 3, IDOK * 1000 + 42},
        {"typing, Backspace", {key(WM_CHAR, '7'), key(WM_CHAR, '3'), key(WM_CHAR, VK_BACK), key(WM_KEYDOWN, VK_RETURN)}, 4, IDOK * 1000 + 7},
        {"Alt+T checks", {key(WM_SYSKEYDOWN, 'T'), key(WM_KEYDOWN, VK_RETURN)}, 2, IDOK * 1000 + 500},
        {"Alt+T twice", {key(WM_SYSKEYDOWN, 'T'), key(WM_SYSKEYDOWN, 'T'), key(WM_KEYDOWN, VK_RETURN)}, 3, IDOK * 1000},
        {"Tab, Space checks", {key(WM_KEYDOWN, VK_TAB), key(WM_CHAR, ' '), key(WM_KEYDOWN, VK_ESCAPE)}, 3, IDCANCEL * 1000 + 500},
        {"Tab twice, Enter on Ok", {key(WM_KEYDOWN, VK_TAB), key(WM_KEYDOWN, VK_TAB), key(WM_KEYDOWN, VK_RETURN)}, 3, IDOK * 1000},
        {"Tab three times, Enter on Abbruch",
         {key(WM_KEYDOWN, VK_TAB), key(WM_KEYDOWN, VK_TAB), key(WM_KEYDOWN, VK_TAB), key(WM_KEYDOWN, VK_RETURN)},
         4,
         IDCANCEL * 1000},
        {"letter alone outside the edit field", {key(WM_KEYDOWN, VK_TAB), key(WM_CHAR, 'a')}, 2, IDCANCEL * 1000},
    };
    HWND owner = CreateWindow("Static", "owner", WS_VISIBLE, 0, 0, 50, 20, 0, 0, 0, nullptr);
    ASSERT_NE(owner, 0);
    for (const Script &s : scripts) {
        SCOPED_TRACE(s.what);
        g_run = ScriptRun{&s, owner};
        const int result = DialogBox(library_, MAKEINTRESOURCE(QVBAR_DIALOG_ID), owner, ScriptProc);
        EXPECT_EQ(result, s.result) << qv_dialog_error();
        EXPECT_TRUE(g_run.owner_disabled) << "the owner is disabled while the dialog runs";
        EXPECT_TRUE(IsWindowEnabled(owner)) << "and enabled again after";
        EXPECT_STREQ(g_run.first_focus, "Edit") << "the first WS_TABSTOP control has the focus";
    }
    DestroyWindow(owner);
}

}  // namespace
