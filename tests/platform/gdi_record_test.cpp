// The recording device's lines and the process-wide object log.
#include <gtest/gtest.h>

#include <string>

#include "qv/qvplatform.h"
#include "platform/test_hooks.h"

namespace {

// Runs its tests on a window whose drawing calls are written down as text. The class is registered
// once, the window made anew for each test, so each record starts empty.
class Record : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "RecordWindow";
        RegisterClass(&wc);
    }
    void SetUp() override {
        // Set before the window is made, because a new window takes the default devices.
        qv_set_default_devices(QV_DEVICE_RECORD);
        hwnd = CreateWindow("RecordWindow", "", 0, 0, 0, 200, 20, 0, 0, 0, nullptr);
        ASSERT_NE(hwnd, 0);
    }
    void TearDown() override {
        DestroyWindow(hwnd);
        // Put back so that windows made by later tests in this process draw on the raster device
        // again.
        qv_set_default_devices(QV_DEVICE_RASTER);
    }
    HWND hwnd = 0;
};

TEST_F(Record, LinesOfAPaintingSequence) {
    HPEN frame = CreatePen(PS_SOLID, 1, RGB(64, 64, 64));
    LOGFONT lf{};
    // Starting from the stock font and changing only the weight gives a record line that differs
    // from it in one number, 700.
    GetObject(GetStockObject(ANSI_VAR_FONT), 50, &lf);
    lf.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirect(&lf);
    HDC dc = GetDC(hwnd);
    SaveDC(dc);
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, 0, 0, 200, 20);
    SelectObject(dc, frame);
    MoveTo(dc, 4, 16);
    LineTo(dc, 4, 4);
    // Selecting null has no effect on the context but is recorded all the same, as is the unknown
    // mode 9 below: the record shows the calls made, not what they changed.
    SelectObject(dc, 0);
    SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    SetBkMode(dc, 9);
    SetTextColor(dc, RGB(0x12, 0xAB, 0xEF));
    RECT r{0, 0, 200, 20};
    DrawText(dc, "37 %", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    // The length 6 takes in a, the quote, b, the backslash, c and the byte 1, so the last two
    // characters must not appear in the record. Quote, backslash and control byte come out
    // escaped.
    DrawText(dc, "a\"b\\c\x01\xE9z", 6, &r, DT_CENTER);
    RestoreDC(dc, -1);
    ReleaseDC(hwnd, dc);
    // Deleted only after RestoreDC took both out of the context. Creating and deleting objects
    // leaves no line here; those go to the separate object log.
    DeleteObject(frame);
    DeleteObject(bold);
    // A pen is written as style, width and colour, a font as height, weight and face. 0x25 is
    // DT_SINGLELINE 0x20, DT_VCENTER 4 and DT_CENTER 1 together.
    EXPECT_EQ(std::string(qv_record_text(hwnd)),
              "GetDC\n"
              "SaveDC\n"
              "SelectObject LTGRAY_BRUSH\n"
              "SelectObject BLACK_PEN\n"
              "Rectangle 0 0 200 20\n"
              "SelectObject pen(0,1,#404040)\n"
              "MoveTo 4 16\n"
              "LineTo 4 4\n"
              "SelectObject null\n"
              "SelectObject font(13,700,DejaVu Sans)\n"
              "SetBkMode TRANSPARENT\n"
              "SetBkMode 9\n"
              "SetTextColor #12ABEF\n"
              "DrawText \"37 %\" -1 0 0 200 20 0x25\n"
              "DrawText \"a\\\"b\\\\c\\x01\" 6 0 0 200 20 0x1\n"
              "RestoreDC -1\n"
              "ReleaseDC\n");
    qv_record_clear(hwnd);
    EXPECT_STREQ(qv_record_text(hwnd), "");
}

TEST_F(Record, OnlyWindowsWithTheRecordDeviceRecord) {
    // Devices can be changed on a window that already exists; the next GetDC must follow the new
    // choice.
    qv_window_set_devices(hwnd, QV_DEVICE_RASTER);
    HDC dc = GetDC(hwnd);
    Rectangle(dc, 0, 0, 1, 1);
    ReleaseDC(hwnd, dc);
    EXPECT_STREQ(qv_record_text(hwnd), "");
    qv_window_set_devices(hwnd, 0);
    EXPECT_EQ(qv_raster_pixels(hwnd, nullptr, nullptr), nullptr) << "no raster without the raster device";
    qv_window_set_devices(hwnd, QV_DEVICE_RECORD);
    dc = GetDC(hwnd);
    ReleaseDC(hwnd, dc);
    // Just the calls made after the switch back appear; the earlier Rectangle on the raster device
    // is not added later.
    EXPECT_STREQ(qv_record_text(hwnd), "GetDC\nReleaseDC\n");
}

TEST(ObjectLog, CreationAndDeletionLines) {
    qv_gdi_object_log_keep(1);
    // The log is shared by the whole process, so lines from earlier tests have to go before the
    // exact comparison below.
    qv_gdi_object_log_clear();
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
    LOGFONT lf{};
    GetObject(GetStockObject(ANSI_VAR_FONT), 50, &lf);
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirect(&lf);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(font);
    // Deleting null or a stock object fails, but the attempt is logged like the others.
    DeleteObject(0);
    DeleteObject(GetStockObject(WHITE_PEN));
    EXPECT_EQ(std::string(qv_gdi_object_log()),
              "CreatePen pen(0,3,#000000)\n"
              "CreateSolidBrush brush(#C0C0C0)\n"
              "CreateFontIndirect font(13,700,DejaVu Sans)\n"
              "DeleteObject pen(0,3,#000000)\n"
              "DeleteObject brush(#C0C0C0)\n"
              "DeleteObject font(13,700,DejaVu Sans)\n"
              "DeleteObject null\n"
              "DeleteObject WHITE_PEN\n");
    qv_gdi_object_log_clear();
    EXPECT_STREQ(qv_gdi_object_log(), "");
}

}  // namespace
