// window.cpp - the demo's host window: class "QvDemoHost" with a light
// grey background, its caption drawn in WM_PAINT, WM_TIMER 1 closing it
// (--exit-after), WM_DESTROY ending the message loop.
#include "tools/demo/window.h"

#include <cstring>
#include <string>
#include <vector>

namespace qv::demo {

namespace {

std::string g_caption;
constexpr UINT kExitTimer = 1;

LRESULT host_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        RECT line{12, 6, static_cast<int16_t>(client.right - 12), 30};
        SaveDC(dc);
        SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, g_caption.c_str(), -1, &line, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        RestoreDC(dc, -1);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kExitTimer)
            DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

HWND open_host(int16_t width, int16_t height, const char **why) {
    if (qv_display_open(why) != 1)
        return 0;
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = host_proc;
    wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
    wc.lpszClassName = "QvDemoHost";
    RegisterClass(&wc);
    HWND host = CreateWindow("QvDemoHost", "qv-demo: savings accounts", WS_OVERLAPPEDWINDOW, 40, 40, width, height,
                             0, 0, 0, nullptr);
    if (host == 0 && why != nullptr)
        *why = "the host window could not be made";
    return host;
}

void show_host(HWND host) {
    ShowWindow(host, SW_SHOW);
    settle();
}

void set_caption(HWND host, const char *text) {
    g_caption = text;
    InvalidateRect(host, nullptr, TRUE);
}

void settle() {
    for (int quiet = 0; quiet < 2;) {
        qv_display_sync();
        MSG m;
        bool any = false;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE) && m.message != WM_QUIT) {
            any = true;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        quiet = any ? 0 : quiet + 1;
    }
}

bool screenshot(HWND host, const char *path) {
    RECT r;
    if (!GetClientRect(host, &r) || r.right <= 0 || r.bottom <= 0)
        return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(r.right) * r.bottom * 3);
    if (qv_display_read(host, rgb.data(), r.right, r.bottom) != 1)
        return false;
    return qv_write_png(path, rgb.data(), r.right, r.bottom) == 1;
}

void run_host(HWND host, double seconds) {
    if (seconds > 0)
        SetTimer(host, kExitTimer, static_cast<UINT>(seconds * 1000 > 60000 ? 60000 : seconds * 1000), nullptr);
    MSG m;
    while (IsWindow(host) && GetMessage(&m, 0, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if (IsWindow(host))
        DestroyWindow(host);
}

}  // namespace qv::demo
