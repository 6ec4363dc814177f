// Drawing objects: stock objects, descriptions, deletion and the live
// count; device-context state: SelectObject, SaveDC/RestoreDC, modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qv/qvplatform.h"
#include "platform/test_hooks.h"

namespace {

TEST(GdiObjects, StockFontDescription) {
    HGDIOBJ font = GetStockObject(ANSI_VAR_FONT);
    ASSERT_NE(font, 0);
    uint8_t raw[60];
    // The fill makes an overrun visible: 50 of the 60 bytes are asked for, so byte 50 has to keep
    // its 0xCC.
    std::memset(raw, 0xCC, sizeof raw);
    EXPECT_EQ(GetObject(font, 50, raw), 50);
    EXPECT_EQ(raw[50], 0xCC) << "nothing beyond the requested size";
    // Copied out of the raw buffer instead of casting the pointer, since a byte array need not be
    // aligned for a LOGFONT.
    LOGFONT lf;
    std::memcpy(&lf, raw, sizeof lf);
    EXPECT_EQ(lf.lfHeight, 13);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfEscapement, 0);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfCharSet, 0);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x22);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(GetObject(font, 4, raw), 4) << "cut to the size given";
}

TEST(GdiObjects, PenDescriptionAndUnknownHandles) {
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    LOGPEN lp{};
    // GetObject returns the number of bytes written, compared here as a signed 16-bit value.
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int16_t>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, PS_SOLID);
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    EXPECT_TRUE(DeleteObject(pen));
    // A deleted handle is answered like the null handle, with 0 bytes.
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), 0);
    EXPECT_EQ(GetObject(0, sizeof lp, &lp), 0);
    // 9 lies between the stock pens and the stock fonts and names no object; the next two lie
    // outside the range on either side.
    EXPECT_EQ(GetStockObject(9), 0);
    EXPECT_EQ(GetStockObject(-1), 0);
    EXPECT_EQ(GetStockObject(100), 0);
}

TEST(GdiObjects, LiveCountAndDeletion) {
    // Other objects may be alive already, so the test counts from this value and not from zero.
    const int start = qv_gdi_live_objects();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(64, 64, 64));
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    LOGFONT lf{};
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirect(&lf);
    EXPECT_EQ(qv_gdi_live_objects(), start + 3);
    // The range also takes in number 9, for which GetStockObject gives 0; deleting that null
    // handle must fail just like deleting a stock object.
    for (int i = WHITE_BRUSH; i <= SYSTEM_FONT; ++i)
        EXPECT_FALSE(DeleteObject(GetStockObject(static_cast<int16_t>(i)))) << i;
    EXPECT_EQ(qv_gdi_live_objects(), start + 3) << "stock objects are not counted";
    EXPECT_NE(GetStockObject(BLACK_PEN), 0) << "stock objects survive DeleteObject";
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen)) << "twice";
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(0));
    EXPECT_EQ(qv_gdi_live_objects(), start);
    EXPECT_EQ(CreateFontIndirect(nullptr), 0);
    EXPECT_EQ(qv_gdi_live_objects(), start);
}

// Gives each test a new window and context, so the expectations can rely on the initial state:
// black pen, white brush, system font, opaque background and position 0, 0.
class DcState : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DcStateWindow";
        // Done once for the suite, because the class stays registered and each test only makes a
        // window of it.
        RegisterClass(&wc);
    }
    void SetUp() override {
        hwnd = CreateWindow("DcStateWindow", "", 0, 0, 0, 20, 20, 0, 0, 0, nullptr);
        ASSERT_NE(hwnd, 0);
        dc = GetDC(hwnd);
        ASSERT_NE(dc, 0);
    }
    void TearDown() override {
        // The context belongs to the window, so it is released before the window goes.
        ReleaseDC(hwnd, dc);
        DestroyWindow(hwnd);
    }
    HWND hwnd = 0;
    HDC dc = 0;
};

TEST_F(DcState, SelectObjectReturnsThePreviousOfItsKind) {
    const HGDIOBJ black_pen = GetStockObject(BLACK_PEN), white_pen = GetStockObject(WHITE_PEN);
    const HGDIOBJ white_brush = GetStockObject(WHITE_BRUSH), gray = GetStockObject(LTGRAY_BRUSH);
    const HGDIOBJ system_font = GetStockObject(SYSTEM_FONT), var_font = GetStockObject(ANSI_VAR_FONT);
    HPEN mine = CreatePen(PS_SOLID, 3, 0);
    struct Step {
        HGDIOBJ select, previous;
    };
    // The steps run on one context in this order, and each expected value is what an earlier step
    // left selected. Pen, brush and font are tracked apart, so reordering rows changes the
    // expectations.
    const Step steps[] = {
        {white_pen, black_pen},   // the fresh context's pen
        {gray, white_brush},      // the fresh context's brush
        {var_font, system_font},  // the fresh context's font
        {mine, white_pen},        // a pen's previous is the last pen, not the brush or font
        {0, 0},                   // nothing selected
        {0xFFF3, 0},              // unknown handle
        {black_pen, mine},        // ... and neither changed the pen
        {white_brush, gray},
        {system_font, var_font},
    };
    for (const Step &s : steps)
        EXPECT_EQ(SelectObject(dc, s.select), s.previous) << s.select;
    EXPECT_EQ(SelectObject(0, black_pen), 0);
    // The step that selected black_pen took this pen out of the context, so it is no longer in use
    // when it is deleted.
    DeleteObject(mine);
}

TEST_F(DcState, SaveAndRestoreAsAStack) {
    const HGDIOBJ black_pen = GetStockObject(BLACK_PEN), white_pen = GetStockObject(WHITE_PEN);
    HPEN mine = CreatePen(PS_SOLID, 1, RGB(64, 64, 64));
    // SaveDC returns the new depth of the stack, so the three saves give 1, 2 and 3.
    EXPECT_EQ(SaveDC(dc), 1);
    SelectObject(dc, white_pen);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SaveDC(dc), 2);
    SelectObject(dc, mine);
    EXPECT_EQ(SetTextColor(dc, RGB(255, 0, 0)), RGB(0, 0, 0)) << "black in a fresh context";
    MoveTo(dc, 7, 8);
    EXPECT_EQ(SaveDC(dc), 3);
    EXPECT_TRUE(RestoreDC(dc, -1));  // back to level 2's state
    // The third save was taken with this pen selected, so it comes back. The call also selects
    // black, which the next restore has to undo.
    EXPECT_EQ(SelectObject(dc, black_pen), mine);
    EXPECT_TRUE(RestoreDC(dc, -1));  // level 2 saved: white pen, transparent, black text
    EXPECT_EQ(SelectObject(dc, black_pen), white_pen);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetTextColor(dc, 0), RGB(0, 0, 0));
    // MoveTo returns the previous position. The move to 7, 8 came after the second save, so
    // restoring that save brings back 0, 0.
    EXPECT_EQ(MoveTo(dc, 0, 0), 0u) << "the position is saved too";
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(SetBkMode(dc, OPAQUE), OPAQUE);
    EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing left to restore";
    EXPECT_FALSE(RestoreDC(dc, 0));

    // A positive index restores that level and drops the ones above it.
    SaveDC(dc);
    SelectObject(dc, white_pen);
    SaveDC(dc);
    SaveDC(dc);
    // Only three levels are saved. The refused call must leave the stack alone, because the next
    // line still needs level 1.
    EXPECT_FALSE(RestoreDC(dc, 4));
    EXPECT_TRUE(RestoreDC(dc, 1));
    // Level 1 was saved before the white pen was selected, so black is the pen that returns.
    EXPECT_EQ(SelectObject(dc, black_pen), black_pen);
    // Restoring level 1 used it up together with levels 2 and 3, so the stack is empty.
    EXPECT_FALSE(RestoreDC(dc, -1));
    DeleteObject(mine);
}

TEST_F(DcState, ModesPositionAndBadArguments) {
    // A refused mode returns 0 and changes nothing: the next call still finds OPAQUE.
    EXPECT_EQ(SetBkMode(dc, 7), 0) << "not a mode";
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(MoveTo(dc, 4, 16), 0u);
    EXPECT_EQ(MoveTo(dc, -2, 3), 4u | (16u << 16));
    // The previous x of -2 is stored as 16 bits, 0xFFFE, and must not run over into the y half.
    EXPECT_EQ(MoveTo(dc, 0, 0), 0xFFFEu | (3u << 16)) << "x in the low half, y in the high";
    // From here on each call gets a null context, text or rectangle and must report failure
    // through its return value.
    EXPECT_EQ(SaveDC(0), 0);
    EXPECT_FALSE(RestoreDC(0, -1));
    EXPECT_EQ(SetBkMode(0, OPAQUE), 0);
    EXPECT_EQ(MoveTo(0, 1, 1), 0u);
    EXPECT_FALSE(LineTo(0, 1, 1));
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(DrawText(0, "x", -1, &r, 0), 0);
    EXPECT_EQ(DrawText(dc, nullptr, -1, &r, 0), 0);
    EXPECT_EQ(DrawText(dc, "x", -1, nullptr, 0), 0);
}

}  // namespace
