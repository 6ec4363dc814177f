// messagebox.cpp - message boxes as one line on standard error.
//
// The stand-in has no screen for a modal box: the standard handler writes
// "<caption>: <text>" and answers IDOK. A host may install its own handler.
#include <qv/qvplatform.h>

#include <atomic>
#include <cstdio>

namespace {

int standard_message_box(HWND, LPCSTR text, LPCSTR caption, UINT) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
    std::fflush(stderr);
    return IDOK;
}

std::atomic<qv_message_box_handler> g_handler{nullptr};

}  // namespace

extern "C" int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    qv_message_box_handler h = g_handler.load(std::memory_order_acquire);
    return (h ? h : standard_message_box)(owner, text, caption, style);
}

extern "C" qv_message_box_handler qv_set_message_box_handler(qv_message_box_handler handler) {
    return g_handler.exchange(handler, std::memory_order_acq_rel);
}
