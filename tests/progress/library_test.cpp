// library_test.cpp - the loaded library QVBAR, as a host sees it: this
// program links only the platform (and the template reader) and reaches
// the control through the loader, the class name, the export table and
// the resource.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include <qv/qvbar.h>
#include <qv/qvplatform.h>

#include "platform/src/user/dialog_template.h"
#include "platform/test_hooks.h"

namespace {

LRESULT OtherProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A class "QVBar" that exists before the library loads makes its
// registration fail, which is not reported: the load still succeeds.
// (First in this program, before any test loads the library.)
TEST(BarLibraryLoad, FailedRegistrationStillLoads) {
    WNDCLASS other{};
    other.lpfnWndProc = OtherProc;
    other.cbWndExtra = 4;
    other.lpszClassName = "QVBar";
    ASSERT_NE(RegisterClass(&other), 0);
    HINSTANCE h = LoadLibrary("QVBAR");
    EXPECT_NE(h, 0);
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(0, "QVBar", &wc));
    EXPECT_EQ(wc.lpfnWndProc, OtherProc);
    EXPECT_EQ(wc.cbWndExtra, 4);
    FreeLibrary(h);
    // Leave the name to the library for the tests that follow.
    EXPECT_TRUE(UnregisterClass("QVBar", 0));
}

class BarLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() { instance_ = LoadLibrary("QVBAR"); }
    static HINSTANCE instance_;
};

HINSTANCE BarLibrary::instance_ = 0;

TEST_F(BarLibrary, ClassRegisteredWithTheRecord) {
    ASSERT_NE(instance_, 0);
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(0, "QVBar", &wc));
    EXPECT_EQ(wc.style, 0x4003);
    EXPECT_EQ(wc.cbWndExtra, 24);
    EXPECT_EQ(wc.cbClsExtra, 0);
    EXPECT_EQ(wc.hInstance, instance_);
    EXPECT_EQ(wc.hCursor, LoadCursor(0, IDC_ARROW));
    EXPECT_NE(wc.hCursor, 0);
    EXPECT_EQ(wc.hIcon, 0);
    EXPECT_EQ(wc.hbrBackground, 0);
    EXPECT_EQ(wc.lpszMenuName, nullptr);
    ASSERT_NE(wc.lpszClassName, nullptr);
    EXPECT_STREQ(wc.lpszClassName, "QVBar");
    EXPECT_EQ(reinterpret_cast<FARPROC>(wc.lpfnWndProc), GetProcAddress(instance_, MAKEINTRESOURCE(2)));
}

TEST_F(BarLibrary, ExportTable) {
    ASSERT_NE(instance_, 0);
    EXPECT_NE(GetProcAddress(instance_, MAKEINTRESOURCE(2)), nullptr);
    EXPECT_EQ(GetProcAddress(instance_, "BarWndProc"), nullptr);
    EXPECT_NE(GetProcAddress(instance_, "WEP"), nullptr);
    EXPECT_EQ(GetProcAddress(instance_, MAKEINTRESOURCE(1)), GetProcAddress(instance_, "WEP"));
    EXPECT_EQ(GetProcAddress(instance_, MAKEINTRESOURCE(3)), nullptr);
}

TEST_F(BarLibrary, WepReturnsOneAndTheClassStays) {
    ASSERT_NE(instance_, 0);
    auto wep = reinterpret_cast<int16_t (*)(int16_t)>(GetProcAddress(instance_, "WEP"));
    ASSERT_NE(wep, nullptr);
    for (int16_t reason : {0, 1, -1, 12345}) {
        EXPECT_EQ(wep(reason), 1) << reason;
    }
    WNDCLASS wc{};
    EXPECT_TRUE(GetClassInfo(0, "QVBar", &wc));
}

TEST_F(BarLibrary, DialogTemplateResource) {
    ASSERT_NE(instance_, 0);
    HRSRC r = FindResource(instance_, MAKEINTRESOURCE(QVBAR_DIALOG_ID), RT_DIALOG);
    ASSERT_NE(r, 0);
    ASSERT_EQ(SizeofResource(instance_, r), 256u);
    HGLOBAL g = LoadResource(instance_, r);
    ASSERT_NE(g, 0);
    const auto *bytes = static_cast<const uint8_t *>(LockResource(g));
    ASSERT_NE(bytes, nullptr);

    auto t = std::make_unique<qv::dialog::Template>();
    ASSERT_EQ(qv::dialog::Parse({bytes, 256}, t.get()), qv::dialog::Status::kOk);
    EXPECT_EQ(t->header.style, 0x80C800C0u);
    EXPECT_EQ(t->header.caption, "Eigenschaften des Fortschrittsbalkens");
    ASSERT_EQ(t->header.count, 7);
    const char *classes[] = {"BorShade", "Static", "Edit", "BorCheck", "BorShade", "BorBtn", "BorBtn"};
    const char *texts[] = {"", "&ID-Wert:", "", "&Textausgabe", "", "O&k", "&Abbruch"};
    const int16_t ids[] = {-1, -1, 101, 102, 103, 1, 2};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(t->controls[i].class_name, classes[i]) << i;
        EXPECT_EQ(t->controls[i].text.text, texts[i]) << i;
        EXPECT_EQ(t->controls[i].id, ids[i]) << i;
    }
    EXPECT_EQ(t->end, 253u);
    EXPECT_EQ(bytes[253] | bytes[254] | bytes[255], 0);

    EXPECT_EQ(FindResource(instance_, MAKEINTRESOURCE(101), RT_DIALOG), 0);
    FreeResource(g);
}

// A host creates progress bars by class name: with control style 1 it
// shows its percentage, with style 0 only the bar.
TEST_F(BarLibrary, HostCreatesWindowsByClassName) {
    ASSERT_NE(instance_, 0);
    qv_set_default_devices(QV_DEVICE_RECORD);
    HWND shown = CreateWindow("QVBar", "", WS_CHILD | WS_VISIBLE | 1, 0, 0, 200, 20, 0, 0, 0, nullptr);
    HWND bare = CreateWindow("QVBar", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, 0, 0, 0, nullptr);
    qv_set_default_devices(0);
    ASSERT_NE(shown, 0);
    ASSERT_NE(bare, 0);
    for (HWND h : {shown, bare}) {
        qv_record_clear(h);
        EXPECT_EQ(SendMessage(h, QVBM_SETPOS, 0, 37), 0);
        EXPECT_EQ(GetWindowLong(h, QVBW_POS), 37);
    }
    const std::string with_text = qv_record_text(shown);
    const std::string without_text = qv_record_text(bare);
    EXPECT_NE(with_text.find("LineTo 75 4\n"), std::string::npos);
    EXPECT_NE(with_text.find("DrawText \"37 %\" -1 0 0 200 20 0x25\n"), std::string::npos);
    EXPECT_NE(without_text.find("LineTo 75 4\n"), std::string::npos);
    EXPECT_EQ(without_text.find("DrawText"), std::string::npos);
    EXPECT_EQ(GetWindowWord(shown, QVBW_LASTPCT), 37);
    EXPECT_EQ(GetWindowWord(bare, QVBW_LASTPCT), 0);
    DestroyWindow(shown);
    DestroyWindow(bare);
}

// Freeing the last user runs WEP, but the registration stays and the
// library stays mapped, so windows of the class still work.
TEST_F(BarLibrary, ClassOutlivesFreeLibrary) {
    ASSERT_NE(instance_, 0);
    FreeLibrary(instance_);
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(0, "QVBar", &wc));
    const int live = qv_gdi_live_objects();
    HWND h = CreateWindow("QVBar", "", WS_CHILD | 1, 0, 0, 200, 20, 0, 0, 0, nullptr);
    ASSERT_NE(h, 0);
    EXPECT_EQ(SendMessage(h, QVBM_SETPOS, 0, 50), 0);
    EXPECT_EQ(GetWindowLong(h, QVBW_POS), 50);
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, 0), -1);
    DestroyWindow(h);
    EXPECT_EQ(qv_gdi_live_objects(), live);
    // Loading it again works as before.
    instance_ = LoadLibrary("QVBAR");
    EXPECT_NE(instance_, 0);
    EXPECT_NE(GetProcAddress(instance_, MAKEINTRESOURCE(2)), nullptr);
}

}  // namespace
