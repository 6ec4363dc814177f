// messagebox_test.cpp - the standard message box line and host handlers.
#include <gtest/gtest.h>
#include <qv/qvplatform.h>

#include <string>

namespace {

// A handler is a plain function pointer, so record passes on what it was given through this
// global.
std::string g_seen;
int record(HWND, LPCSTR text, LPCSTR caption, UINT style) {
    g_seen = std::string(caption ? caption : "(null)") + "|" + text + "|" + std::to_string(style);
    return IDCANCEL;
}

TEST(MessageBox, StandardHandlerWritesCaptionAndTextToStderr) {
    testing::internal::CaptureStderr();
    // A null caption becomes "Error", and the style leaves no trace in the line.
    EXPECT_EQ(MessageBox(0, "Runtime error 205 at 0000:1A2B.", nullptr, MB_ICONHAND | MB_SYSTEMMODAL), IDOK);
    MessageBox(0, "text", "Caption", MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Runtime error 205 at 0000:1A2B.\nCaption: text\n");
}

TEST(MessageBox, HostHandlerReplacesTheStandardOne) {
    // The handler holds for the whole process, so the old one is kept and put back at the end.
    // IDCANCEL differs from the standard handler's IDOK, which shows whose answer came back;
    // 0x1010 is the 4112 in the text.
    qv_message_box_handler old = qv_set_message_box_handler(&record);
    EXPECT_EQ(MessageBox(0, "hello", nullptr, 0x1010), IDCANCEL);
    EXPECT_EQ(g_seen, "(null)|hello|4112");
    EXPECT_EQ(qv_set_message_box_handler(old), &record);
}

}  // namespace
