// dialog_picture_test.cpp - dialogs in pixels: template 100 of the
// progress bar library with the custom-control module loaded, a host
// dialog with a bar at 37 % (control style 1 and 0), and the predefined
// controls, each drawn headless and compared pixel for pixel with the
// expected PNG files in data/. Each picture is also written to the build
// tree, to look at when a comparison fails.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include <qv/qvbar.h>
#include <qv/qvctl.h>
#include <qv/qvplatform.h>

#include "platform/src/user/dialog_writer.h"
#include "platform/test_hooks.h"

namespace {

using qv::dialog::kButton;
using qv::dialog::kEdit;
using qv::dialog::kStatic;
// ORed into the style of each control below. A template control without WS_VISIBLE is created
// hidden and would be missing from the picture.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

// Three bytes per pixel, rows packed without padding, so rgb holds width * height * 3 bytes.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Returns false for a file that can't be opened or decoded. After a failed decode *out already has
// its size but no usable pixels, so callers must check the result first.
bool read_png(const std::string &path, Picture *out) {
    png_image image;
    // libpng's simplified API needs a zeroed structure with the version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Must come before PNG_IMAGE_SIZE, which works from the format: a 2 x 2 picture takes 12 bytes
    // as RGB. libpng converts the file's own colour type to this one while reading.
    image.format = PNG_FORMAT_RGB;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Handles the waiting messages and returns once there are none, where GetMessage would block.
// Painting asked for by ShowWindow has been done when this returns.
void pump() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Shows the dialog, lets it paint, and compares its picture with data/NAME.png.
void expect_picture(HWND dialog, const std::string &name) {
    ShowWindow(dialog, SW_SHOW);
    pump();
    RECT r;
    GetClientRect(dialog, &r);
    Picture p;
    p.width = r.right;
    p.height = r.bottom;
    // The cast makes the product size_t arithmetic from the first factor on, not int.
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    // A failed ASSERT in here leaves only this helper; the calling test goes on and still destroys
    // its dialog.
    ASSERT_EQ(qv_window_picture(dialog, p.rgb.data(), p.width, p.height), 1);
    const std::string actual = std::string(QV_DIALOG_ACTUAL_DIR) + "/" + name + ".png";
    // Written before the expected file is read, so there is a picture to look at even when that
    // file is missing.
    qv_write_png(actual.c_str(), p.rgb.data(), p.width, p.height);
    Picture expected;
    ASSERT_TRUE(read_png(std::string(QV_DIALOG_DATA_DIR) + "/" + name + ".png", &expected))
        << "no expected picture; this run's is " << actual;
    // Both sizes must agree before the loop below, which indexes both buffers with the same
    // offset.
    ASSERT_EQ(expected.width, p.width);
    ASSERT_EQ(expected.height, p.height);
    size_t differ = 0;
    // Steps by whole pixels: one that is wrong in all three channels counts once.
    for (size_t i = 0; i < p.rgb.size(); i += 3)
        differ += std::memcmp(&p.rgb[i], &expected.rgb[i], 3) != 0;
    EXPECT_EQ(differ, 0u) << name << ": pixels differ; this run's picture is " << actual;
}

class DialogPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bar_ = LoadLibrary("QVBAR");
        // The loader has to know which shared object stands behind the module name before
        // LoadLibrary asks for it.
        qv_loader_add_module(QVCTL_MODULE, "libqvctl.so.1");
        ctl_ = LoadLibrary(QVCTL_MODULE);
    }
    void SetUp() override {
        ASSERT_NE(bar_, 0);
        ASSERT_NE(ctl_, 0);
        // Taken after both libraries are loaded, so whatever they hold for the whole run is part
        // of the baseline and TearDown sees just what the test left behind.
        windows_ = qv_user_live_windows();
        objects_ = qv_gdi_live_objects();
    }
    void TearDown() override {
        EXPECT_EQ(qv_user_live_windows(), windows_);
        EXPECT_EQ(qv_gdi_live_objects(), objects_);
    }
    static HINSTANCE bar_, ctl_;
    int windows_ = 0, objects_ = 0;
};

HINSTANCE DialogPictures::bar_ = 0;
HINSTANCE DialogPictures::ctl_ = 0;

TEST_F(DialogPictures, Template100) {
    HWND d = CreateDialog(bar_, MAKEINTRESOURCE(QVBAR_DIALOG_ID), 0, nullptr);
    ASSERT_NE(d, 0) << qv_dialog_error();
    char name[16];
    GetClassName(d, name, sizeof name);
    EXPECT_STREQ(name, "bordlg");
    char caption[64];
    GetWindowText(d, caption, sizeof caption);
    EXPECT_STREQ(caption, "Eigenschaften des Fortschrittsbalkens");
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 101)) << "the entry field, the first WS_TABSTOP control";
    expect_picture(d, "dialog-100");
    DestroyWindow(d);
}

TEST_F(DialogPictures, HostDialogWithABar) {
    for (const uint32_t style : {1u, 0u}) {
        qv::dialog::Writer<256> w;
        // The count, 3 here, must match the number of control() calls, and DS_SETFONT must be
        // paired with the font() call that follows.
        w.header(WS_POPUP | WS_CAPTION | DS_SETFONT, 3, 0, 0, 160, 52, "", "Working");
        w.font(8, "Helv");
        w.control(6, 4, 148, 10, -1, kChild | SS_LEFT, kStatic, "Working through 8 accounts ...");
        w.control(6, 16, 148, 14, 100, kChild | style, QVBAR_CLASS, "");
        w.control(60, 34, 40, 14, IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, kButton, "Cancel");
        HWND d = qv_create_dialog_bytes(0, w.bytes.data(), w.n, 0, nullptr, 0);
        ASSERT_NE(d, 0) << qv_dialog_error();
        // The maximum goes first because setting a position clamps it to the current range.
        SendDlgItemMessage(d, 100, QVBM_SETMAX, 0, 100);
        SendDlgItemMessage(d, 100, QVBM_SETPOS, 0, 37);
        expect_picture(d, style == 1 ? "dialog-host-text" : "dialog-host");
        DestroyWindow(d);
    }
}

TEST_F(DialogPictures, PredefinedControls) {
    qv::dialog::Writer<1024> w;
    w.header(WS_POPUP | DS_SETFONT, 11, 0, 0, 150, 96, "", "");
    w.font(8, "Helv");
    w.control(4, 4, 70, 44, -1, kChild | BS_GROUPBOX, kButton, "&Group");
    w.control(8, 14, 60, 10, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, kButton, "&Check");
    // WS_GROUP starts the radio group that "Two" then belongs to, so checking one automatically
    // clears the other.
    w.control(8, 24, 60, 10, 11, kChild | WS_GROUP | BS_AUTORADIOBUTTON, kButton, "&One");
    w.control(8, 34, 60, 10, 12, kChild | BS_AUTORADIOBUTTON, kButton, "&Two");
    w.control(80, 4, 66, 8, -1, kChild | SS_LEFT, kStatic, "&Left");
    w.control(80, 14, 66, 8, -1, kChild | SS_CENTER, kStatic, "Centre");
    w.control(80, 24, 66, 8, -1, kChild | SS_RIGHT | WS_DISABLED, kStatic, "Right");
    w.control(80, 34, 30, 12, -1, kChild | SS_BLACKFRAME, kStatic, "");
    w.control(4, 54, 142, 12, 20, kChild | WS_BORDER | WS_TABSTOP, kEdit, "Text in a field");
    w.control(4, 76, 60, 16, IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, kButton, "&Ok");
    w.control(86, 76, 60, 16, IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, kButton, "Cancel");
    ASSERT_FALSE(w.overflow);
    HWND d = qv_create_dialog_bytes(0, w.bytes.data(), w.n, 0, nullptr, 0);
    ASSERT_NE(d, 0) << qv_dialog_error();
    CheckDlgButton(d, 10, BST_CHECKED);
    CheckDlgButton(d, 12, BST_CHECKED);
    SetFocus(GetDlgItem(d, 20));
    // The start is in the low word and the end, exclusive, in the high word: 5 to 7 selects "in"
    // from "Text in a field".
    SendDlgItemMessage(d, 20, EM_SETSEL, 0, 5 | (7 << 16));
    expect_picture(d, "dialog-controls");
    SetFocus(GetDlgItem(d, IDOK));
    // Draws Cancel pressed without a click, so no command is sent and the dialog stays up for the
    // second picture.
    SendDlgItemMessage(d, IDCANCEL, BM_SETSTATE, TRUE, 0);
    expect_picture(d, "dialog-buttons-focus");
    DestroyWindow(d);
}

}  // namespace
