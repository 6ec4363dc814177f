// xprobe.cpp - the display tests' own X connection (see xprobe.h).
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "tests/display/xprobe.h"

namespace xprobe {

namespace {

// The connection and its screen are shared by all functions below, so open() has to succeed before
// the others are called. Calls that change something on the server end in sync(), so their effect
// is in place when they return.
xcb_connection_t *g_c = nullptr;
xcb_screen_t *g_screen = nullptr;

xcb_atom_t atom(const char *name) {
    auto *r = xcb_intern_atom_reply(g_c, xcb_intern_atom(g_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

// Leaves w itself out: a root holding one dialog with seven controls gives 1 + 7 = 8. A window
// destroyed during the walk yields no reply and adds nothing below it.
int count_below(xcb_window_t w) {
    auto *r = xcb_query_tree_reply(g_c, xcb_query_tree(g_c, w), nullptr);
    if (r == nullptr)
        return 0;
    int n = xcb_query_tree_children_length(r);
    const xcb_window_t *kids = xcb_query_tree_children(r);
    int total = n;
    for (int i = 0; i < n; ++i)
        total += count_below(kids[i]);
    std::free(r);
    return total;
}

}  // namespace

bool open() {
    if (g_c != nullptr)
        return true;
    g_c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(g_c))
        return false;
    g_screen = xcb_setup_roots_iterator(xcb_get_setup(g_c)).data;
    return true;
}

// The server answers requests of one connection in order, so this reply proves that the earlier
// ones were processed; its content is discarded.
void sync() { std::free(xcb_get_input_focus_reply(g_c, xcb_get_input_focus(g_c), nullptr)); }

bool read(uint32_t window, int width, int height, std::vector<uint8_t> &rgb) {
    // The server refuses the image of an unmapped window or of a part off the screen; rgb then
    // stays untouched.
    auto *r = xcb_get_image_reply(
        g_c, xcb_get_image(g_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
        nullptr);
    if (r == nullptr)
        return false;
    // Xvfb at depth 24 keeps 32 bits a pixel, least significant byte first: B G R x.
    const uint8_t *d = xcb_get_image_data(r);
    rgb.resize(static_cast<size_t>(width) * height * 3);
    // Rows of 32-bit pixels carry no padding, so one index runs through them all: pixel 1 takes
    // d[6], d[5], d[4] into rgb[3] to rgb[5].
    for (int i = 0; i < width * height; ++i) {
        rgb[i * 3] = d[i * 4 + 2];
        rgb[i * 3 + 1] = d[i * 4 + 1];
        rgb[i * 3 + 2] = d[i * 4];
    }
    std::free(r);
    return true;
}

int count_windows() { return count_below(g_screen->root); }

uint32_t cover(int x, int y, int width, int height) {
    xcb_window_t w = xcb_generate_id(g_c);
    // The values must follow the order of the mask bits, background before override-redirect.
    const uint32_t values[] = {g_screen->black_pixel, 1};
    xcb_create_window(g_c, XCB_COPY_FROM_PARENT, w, g_screen->root, static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      g_screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(g_c, w);
    sync();
    return w;
}

void move(uint32_t window, int x, int y) {
    const uint32_t values[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
    xcb_configure_window(g_c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    sync();
}

void destroy(uint32_t window) {
    xcb_destroy_window(g_c, window);
    sync();
}

void close(uint32_t window) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    // With an empty event mask the event goes to the client that created the window, whatever
    // events it selected.
    xcb_send_event(g_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&e));
    sync();
}

bool name(uint32_t window, char *text, int size) {
    auto *r = xcb_get_property_reply(
        g_c, xcb_get_property(g_c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr);
    if (r == nullptr)
        return false;
    int n = xcb_get_property_value_length(r);
    // Leaves room for the terminator: size 16 keeps at most 15 bytes.
    if (n >= size)
        n = size - 1;
    std::memcpy(text, xcb_get_property_value(r), static_cast<size_t>(n));
    text[n] = '\0';
    std::free(r);
    return true;
}

}  // namespace xprobe
