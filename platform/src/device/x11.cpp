// x11.cpp - the X connection through xcb: the screen DISPLAY names,
// windows, titles and the properties that say whose they are, the
// WM_DELETE_WINDOW protocol, PutImage and GetImage of 24-bit pixels, and
// the events the windowing side turns into messages.
//
// Pixels are converted to the screen's pixel format (32 or 24 bits a
// pixel, either byte order, channel shifts taken from the visual's masks).
#include <xcb/xcb.h>

#include "device/xcb_calls.h"

#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "device/x11.h"

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace qvx {

namespace {

// Everything known about the one X connection. open and setup fill it, close puts it back to these
// defaults, and the other functions reach it through conn(). A null c means not connected; failed
// means it was connected and then broke, while c still waits for close to release it.
struct Connection {
    xcb_connection_t *c = nullptr;
    xcb_screen_t *screen = nullptr;
    // An atom of 0 means that it could not be interned. set_title and identify test for 0 and
    // leave out the property that would need it.
    xcb_atom_t protocols = 0, delete_window = 0, net_name = 0, utf8 = 0, net_pid = 0;
    int bpp = 32;
    bool msb_first = false;
    int rshift = 16, gshift = 8, bshift = 0;
    uint32_t max_bytes = 0;
    xcb_gcontext_t gc = 0;  // one for every window: all share the root's depth
    // Points into keymap's memory, so it is valid only as long as keymap is and is not freed by
    // itself.
    const xcb_keysym_t *keysyms = nullptr;
    xcb_get_keyboard_mapping_reply_t *keymap = nullptr;
    int min_keycode = 8;
    bool failed = false;
    // Scratch space for put's converted rows, kept between calls so that repeated drawing does not
    // allocate afresh each time.
    std::vector<uint8_t> buffer;
};

Connection &conn() {
    static Connection k;
    return k;
}

// Asks the server for the atom of a name and waits for the answer. The 0 passed for only_if_exists
// has the server make the atom if no client has used the name yet. The reply is malloc'ed by xcb,
// so it is released with free, which also accepts the null of a failed request.
xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = r != nullptr ? r->atom : 0;
    std::free(r);
    return a;
}

// The number of zero bits below a channel's mask: 0xFF0000 gives 16, 0x00FF00 gives 8 and 0x0000FF
// gives 0. The test for a zero mask keeps the loop from running for ever.
int shift_of(uint32_t mask) {
    int s = 0;
    while (mask != 0 && !(mask & 1u)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Checks that the screen has a format put and read can handle, then collects what the other
// functions need. The checks that can fail come first, before the graphics context, the atoms and
// the keymap are made, so a false return leaves only the connection for open to give up. On
// failure *why points to a string literal, which nobody frees.
bool setup(Connection &k, int screen, const char **why) {
    const xcb_setup_t *setup = xcb_get_setup(k.c);
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen && roots.rem > 0; ++i)
        xcb_screen_next(&roots);
    if (screen < 0 || roots.rem <= 0 || roots.data == nullptr) {
        *why = "the X display named by DISPLAY has no such screen";
        return false;
    }
    k.screen = roots.data;
    // Windows are made with the root's depth and put sends its images as depth 24, so the two must
    // agree; X rejects an image whose depth differs from the window's.
    if (k.screen->root_depth != 24) {
        *why = "the X screen has no 24-bit depth";
        return false;
    }
    // Depth 24 says how many bits carry colour, not how many a pixel takes up: it may be stored in
    // 32 bits with one byte unused, or packed in 24. The server's format list tells which.
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24)
            k.bpp = f.data->bits_per_pixel;
    if (k.bpp != 32 && k.bpp != 24) {
        *why = "the X screen's pixel format is not 24 or 32 bits";
        return false;
    }
    k.msb_first = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    bool found = false;
    // The root visual is listed under one of the screen's depths, so both levels are searched.
    // Only a true colour visual has masks that place red, green and blue directly in the pixel
    // value; with the other classes the value can be an index into a colour map.
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(k.screen); d.rem && !found; xcb_depth_next(&d))
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == k.screen->root_visual) {
                if (v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
                    break;
                k.rshift = shift_of(v.data->red_mask);
                k.gshift = shift_of(v.data->green_mask);
                k.bshift = shift_of(v.data->blue_mask);
                found = true;
                break;
            }
    if (!found) {
        *why = "the X screen's visual is not true colour";
        return false;
    }
    // The request limit comes in units of four bytes, hence the factor. put splits its images to
    // stay below it.
    k.max_bytes = xcb_get_maximum_request_length(k.c) * 4u;
    k.gc = xcb_generate_id(k.c);
    xcb_create_gc(k.c, k.gc, k.screen->root, 0, nullptr);
    k.protocols = atom(k.c, "WM_PROTOCOLS");
    k.delete_window = atom(k.c, "WM_DELETE_WINDOW");
    k.net_name = atom(k.c, "_NET_WM_NAME");
    k.utf8 = atom(k.c, "UTF8_STRING");
    k.net_pid = atom(k.c, "_NET_WM_PID");
    const uint8_t lo = setup->min_keycode, hi = setup->max_keycode;
    k.min_keycode = lo;
    // The whole range is asked for at once, and both ends count: keycodes 8 to 255 are 248
    // entries. Without a reply keysyms stays null, the connection is still usable, and keysym_of
    // gives 0 for each key.
    k.keymap = xcb_get_keyboard_mapping_reply(
        k.c, xcb_get_keyboard_mapping(k.c, lo, static_cast<uint8_t>(hi - lo + 1)), nullptr);
    if (k.keymap != nullptr)
        k.keysyms = xcb_get_keyboard_mapping_keysyms(k.keymap);
    return true;
}

// Looks a keycode up in the table setup fetched. The table has a fixed number of keysyms per
// keycode, the first being the plain one and the second the one with Shift. With min_keycode 8 and
// 7 keysyms per keycode, keycode 38 starts at index 210 and its shifted symbol is at 211. Keycodes
// outside the table give 0.
uint32_t keysym_of(const Connection &k, uint8_t keycode, bool shift) {
    if (k.keymap == nullptr || keycode < k.min_keycode)
        return 0;
    const int per = k.keymap->keysyms_per_keycode;
    const int index = (keycode - k.min_keycode) * per;
    if (index + per > xcb_get_keyboard_mapping_keysyms_length(k.keymap))
        return 0;
    uint32_t sym = k.keysyms[index + (shift && per > 1 ? 1 : 0)];
    // Keys such as the arrows may have no entry of their own for Shift; they then keep their plain
    // symbol.
    if (sym == 0)
        sym = k.keysyms[index];
    return sym;
}

// Fills the event's modifier and button fields from an X state mask.
void state_of(Event &e, uint16_t state) {
    // X reports the state as it was just before the event, so the press of the left button itself
    // arrives with left_held false, and its release with left_held true.
    e.shift = (state & XCB_MOD_MASK_SHIFT) != 0;
    e.control = (state & XCB_MOD_MASK_CONTROL) != 0;
    e.alt = (state & XCB_MOD_MASK_1) != 0;
    e.left_held = (state & XCB_BUTTON_MASK_1) != 0;
    e.right_held = (state & XCB_BUTTON_MASK_3) != 0;
}

// Drops a broken connection: every window is headless from then on.
bool alive(Connection &k) {
    // The failure is remembered, so later calls return at once without asking xcb. The connection
    // is not disconnected here; close does that.
    if (k.c == nullptr || k.failed)
        return false;
    if (xcb_connection_has_error(k.c)) {
        k.failed = true;
        return false;
    }
    return true;
}

// WM_CLASS (the program's name as the instance, "qv" as the class),
// WM_CLIENT_MACHINE and _NET_WM_PID, so that window managers and tools
// can tell whose window it is.
void identify(Connection &k, uint32_t id) {
    const char *program = program_invocation_short_name;
    std::string wm_class = program != nullptr && program[0] != '\0' ? program : "qv";
    // WM_CLASS is two strings, each ended by a zero byte, so the zeros are appended as characters
    // and size() counts them: "demo" becomes "demo", 0, "qv", 0, which is 8 bytes.
    wm_class += '\0';
    wm_class += "qv";
    wm_class += '\0';
    xcb_change_property(k.c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(wm_class.size()), wm_class.data());
    char host[256] = "";
    // One byte less than the array is offered, because gethostname need not end a name it had to
    // cut; the last byte stays zero from the initialiser and strlen stops there.
    if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0')
        xcb_change_property(k.c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(std::strlen(host)), host);
    if (k.net_pid != 0) {
        const uint32_t pid = static_cast<uint32_t>(getpid());
        xcb_change_property(k.c, XCB_PROP_MODE_REPLACE, id, k.net_pid, XCB_ATOM_CARDINAL, 32, 1, &pid);
    }
}

}  // namespace

const char *g_reason = nullptr;  // why the last open failed

// Connects on the first call and remembers the outcome, good or bad. A later call returns the
// stored result, and a failed attempt is not repeated until close has cleared the reason. *why is
// written only when there is a reason.
bool open(const char **why) {
    Connection &k = conn();
    // A reference to g_reason, so each assignment below, and the one setup makes through its
    // pointer, is what the next call finds.
    const char *&reason = g_reason;
    if (k.c != nullptr || reason != nullptr) {
        if (why != nullptr && reason != nullptr)
            *why = reason;
        return k.c != nullptr && !k.failed;
    }
    const char *name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        reason = "DISPLAY is not set";
    } else if (qvp::xcb_api() == nullptr) {
        reason = "libxcb cannot be loaded";
    } else {
        int screen = 0;
        xcb_connection_t *c = xcb_connect(name, &screen);
        // xcb_connect returns an object even when it fails, so success is judged by the error
        // code, and the failed object still has to be disconnected.
        if (const int error = xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            reason = error == XCB_CONN_CLOSED_INVALID_SCREEN ? "the X display named by DISPLAY has no such screen"
                                                             : "the X display named by DISPLAY cannot be reached";
        } else {
            k.c = c;
            // k.c is set before setup because setup sends its requests through it, and is cleared
            // again if setup refuses the screen, so that a null c goes on meaning not connected.
            if (!setup(k, screen, &reason)) {
                std::free(k.keymap);
                k.keymap = nullptr;
                xcb_disconnect(c);
                k.c = nullptr;
            }
        }
    }
    if (why != nullptr && reason != nullptr)
        *why = reason;
    return k.c != nullptr;
}

bool active() { return alive(conn()); }

// Also needed after the connection broke, since alive only marks it. Resetting both the connection
// and the reason lets the next open start anew; window ids obtained earlier mean nothing after
// this.
void close() {
    Connection &k = conn();
    if (k.c != nullptr)
        xcb_disconnect(k.c);
    std::free(k.keymap);
    k = Connection{};
    g_reason = nullptr;
}

// The descriptor to wait on for events, or -1 without a working connection.
int fd() {
    Connection &k = conn();
    return alive(k) ? xcb_get_file_descriptor(k.c) : -1;
}

// Makes a window, as a child of parent or, for parent 0, as a top-level window with title and
// properties. It stays unmapped until show. The id is chosen on the client's side and returned
// without waiting for the server, so a refusal by the server is not seen here. Without a
// connection the result is 0, which the functions that take a window ignore.
uint32_t create(uint32_t parent, int x, int y, int width, int height, const char *title) {
    Connection &k = conn();
    if (!alive(k))
        return 0;
    const uint32_t id = xcb_generate_id(k.c);
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    // The values must stand in the order of their mask bits: background, border, events. With no
    // background pixmap the server does not paint exposed areas before put fills them, which
    // avoids flicker.
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, events};
    xcb_create_window(k.c, XCB_COPY_FROM_PARENT, id, parent != 0 ? parent : k.screen->root,
                      static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(width > 0 ? width : 1), static_cast<uint16_t>(height > 0 ? height : 1), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, k.screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
    if (parent == 0) {
        // Announces that this window understands WM_DELETE_WINDOW. The window manager then sends a
        // client message when the user closes it, which next reports as Event::Close, instead of
        // cutting the connection.
        xcb_change_property(k.c, XCB_PROP_MODE_REPLACE, id, k.protocols, XCB_ATOM_ATOM, 32, 1, &k.delete_window);
        set_title(id, title);
        identify(k, id);
    }
    return id;
}

void destroy(uint32_t window) {
    Connection &k = conn();
    if (alive(k) && window != 0)
        xcb_destroy_window(k.c, window);
}

void show(uint32_t window, bool shown) {
    Connection &k = conn();
    if (!alive(k) || window == 0)
        return;
    if (shown)
        xcb_map_window(k.c, window);
    else
        xcb_unmap_window(k.c, window);
}

// Moves and resizes in one request. A width or height below 1 becomes 1, as in create, because X
// refuses windows of size zero.
void configure(uint32_t window, int x, int y, int width, int height) {
    Connection &k = conn();
    if (!alive(k) || window == 0)
        return;
    const uint32_t values[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                               static_cast<uint32_t>(width > 0 ? width : 1),
                               static_cast<uint32_t>(height > 0 ? height : 1)};
    xcb_configure_window(k.c, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
}

void set_title(uint32_t window, const char *title) {
    Connection &k = conn();
    if (!alive(k) || window == 0)
        return;
    const char *t = title != nullptr ? title : "";
    const uint32_t n = static_cast<uint32_t>(std::strlen(t));
    xcb_change_property(k.c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, n, t);
    // The same text as UTF-8 for window managers that read only that: the
    // bytes are Latin-1 (the platform's character set above 0x9F).
    std::string utf8;
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned char ch = static_cast<unsigned char>(t[i]);
        if (ch < 0x80) {
            utf8 += static_cast<char>(ch);
        } else {
            // Values from 0x80 to 0xFF fit in two UTF-8 bytes, the top two bits in the first and
            // the low six in the second: 0xE9 becomes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (ch >> 6));
            utf8 += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    if (k.net_name != 0 && k.utf8 != 0)
        xcb_change_property(k.c, XCB_PROP_MODE_REPLACE, window, k.net_name, k.utf8, 8,
                            static_cast<uint32_t>(utf8.size()), utf8.data());
}

namespace {

// The usual screen's row: 32 bits a pixel in the host's byte order, red
// in bits 16..23, green 8..15, blue 0..7. On x86-64 with SSSE3, four
// pixels a step: one shuffle of 16 bytes read (12 used) into 16 written,
// while the read stays inside the row; the others as one word of the
// pixel's three bytes and the next, reversed and shifted.
#if defined(__x86_64__)
__attribute__((target("ssse3"))) int row_to_xrgb_ssse3(const uint8_t *src, uint8_t *dst, int w) {
    // Each group takes one pixel's bytes backwards, so blue comes first in memory as a
    // little-endian word needs it; an index of -1 writes a zero, the unused top byte.
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    int x = 0;
    // A step uses 4 pixels but reads 16 bytes, which reach into the sixth pixel, so 6 must remain.
    // For w = 10 it runs at x = 0 and 4 and returns 8, leaving two pixels to the caller.
    for (; x + 6 <= w; x += 4, src += 12, dst += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_shuffle_epi8(v, order));
    }
    return x;
}

// The processor is asked once, during static initialisation, and the answer picks the path for
// each row.
const bool kSsse3 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

void row_to_xrgb(const uint8_t *src, uint8_t *dst, int w) {
    int x = 0;
#if defined(__x86_64__)
    if (kSsse3) {
        x = row_to_xrgb_ssse3(src, dst, w);
        // Moves the pointers past the pixels already done; the callee advanced only its own
        // copies.
        src += 3 * x;
        dst += 4 * x;
    }
#endif
    // Stops before the last pixel, because reading 4 bytes there would go one byte beyond the row,
    // and in the picture's last row beyond the buffer.
    for (; x + 1 < w; ++x, src += 3, dst += 4) {
        uint32_t word;
        std::memcpy(&word, src, 4);  // the next pixel's first byte too
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // The bytes R G B N load as 0xNNBBGGRR; swapped they are 0xRRGGBBNN, and the shift drops
        // the neighbour's byte, leaving 0x00RRGGBB.
        const uint32_t p = __builtin_bswap32(word) >> 8;
#else
        const uint32_t p = word >> 8;
#endif
        std::memcpy(dst, &p, 4);
    }
    if (x < w) {
        const uint32_t p = (static_cast<uint32_t>(src[0]) << 16) | (static_cast<uint32_t>(src[1]) << 8) | src[2];
        std::memcpy(dst, &p, 4);
    }
}

}  // namespace

// Sends the part of the picture between left/top and right/bottom to the same place in the window.
// rgb holds the whole picture, width * 3 bytes a row without padding. The rectangle is first cut
// to the picture, and an empty one sends nothing. The requests are only queued here; flush pushes
// them out.
void put(uint32_t window, const uint8_t *rgb, int width, int height, int left, int top, int right, int bottom) {
    Connection &k = conn();
    if (!alive(k) || window == 0 || rgb == nullptr)
        return;
    left = left < 0 ? 0 : left;
    top = top < 0 ? 0 : top;
    right = right > width ? width : right;
    bottom = bottom > height ? height : bottom;
    if (right <= left || bottom <= top)
        return;
    const int w = right - left;
    const int bytes_pp = k.bpp / 8;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 3 bytes are 15 bytes and take 16.
    const size_t stride = (static_cast<size_t>(w) * bytes_pp + 3) & ~static_cast<size_t>(3);
    // The 64 bytes held back leave room for the request's own header. With a limit of 262140
    // bytes, rows of 800 pixels at 4 bytes take 3200 each, so 81 go into one request.
    const size_t room = k.max_bytes > 64 ? k.max_bytes - 64 : 4096;
    int rows_per = static_cast<int>(room / stride);
    if (rows_per < 1)
        return;  // a single row too long for one request: not drawn
    for (int y0 = top; y0 < bottom; y0 += rows_per) {
        const int rows = bottom - y0 < rows_per ? bottom - y0 : rows_per;
        k.buffer.resize(stride * static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            const uint8_t *src = rgb + (static_cast<size_t>(y0 + r) * width + left) * 3;
            uint8_t *dst = k.buffer.data() + stride * static_cast<size_t>(r);
            // The fast path needs all three: 32-bit pixels, the server's byte order equal to the
            // host's, and the usual channel positions. The next branch drops the last condition,
            // and the loop after it handles the rest byte by byte.
            if (bytes_pp == 4 && k.msb_first == (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) && k.rshift == 16 &&
                k.gshift == 8 && k.bshift == 0) {
                row_to_xrgb(src, dst, w);
                continue;
            }
            // The server's byte order is the host's: one 32-bit store a pixel.
            if (bytes_pp == 4 && k.msb_first == (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)) {
                for (int x = 0; x < w; ++x, src += 3, dst += 4) {
                    const uint32_t p = (static_cast<uint32_t>(src[0]) << k.rshift) |
                                       (static_cast<uint32_t>(src[1]) << k.gshift) |
                                       (static_cast<uint32_t>(src[2]) << k.bshift);
                    std::memcpy(dst, &p, 4);
                }
                continue;
            }
            for (int x = 0; x < w; ++x, src += 3, dst += bytes_pp) {
                const uint32_t p = (static_cast<uint32_t>(src[0]) << k.rshift) |
                                   (static_cast<uint32_t>(src[1]) << k.gshift) |
                                   (static_cast<uint32_t>(src[2]) << k.bshift);
                // Writes the pixel's bytes in the server's order. For a 3-byte pixel 0x112233 that
                // is 11 22 33 with the high byte first and 33 22 11 otherwise.
                for (int b = 0; b < bytes_pp; ++b)
                    dst[b] = static_cast<uint8_t>(p >> (8 * (k.msb_first ? bytes_pp - 1 - b : b)));
            }
        }
        xcb_put_image(k.c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, k.gc, static_cast<uint16_t>(w),
                      static_cast<uint16_t>(rows), static_cast<int16_t>(left), static_cast<int16_t>(y0), 0, 24,
                      static_cast<uint32_t>(k.buffer.size()), k.buffer.data());
    }
}

// xcb collects requests in a buffer, so drawing and window changes may not reach the server until
// this is called or a reply is waited for.
void flush() {
    Connection &k = conn();
    if (alive(k))
        xcb_flush(k.c);
}

void sync() {
    Connection &k = conn();
    // The focus itself is of no interest. The server handles a client's requests in order, so once
    // this reply is here, those sent before it have been processed.
    if (alive(k))
        std::free(xcb_get_input_focus_reply(k.c, xcb_get_input_focus(k.c), nullptr));
}

// Reads the window's top left width by height pixels back into rgb, which must hold width * height
// * 3 bytes. It waits for the server. X refuses the request if the window is not viewable or the
// area reaches off the screen; there is then no reply and the result is false.
bool read(uint32_t window, int width, int height, uint8_t *rgb) {
    Connection &k = conn();
    if (!alive(k) || window == 0 || width <= 0 || height <= 0)
        return false;
    xcb_get_image_reply_t *r = xcb_get_image_reply(
        k.c, xcb_get_image(k.c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
        nullptr);
    if (r == nullptr)
        return false;
    const uint8_t *data = xcb_get_image_data(r);
    const int bytes_pp = k.bpp / 8;
    const size_t stride = (static_cast<size_t>(width) * bytes_pp + 3) & ~static_cast<size_t>(3);
    // The reply must hold all the padded rows; if it is shorter, no pixel is copied and rgb stays
    // as it was.
    const bool ok = static_cast<size_t>(xcb_get_image_data_length(r)) >= stride * static_cast<size_t>(height);
    for (int y = 0; ok && y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t *s = data + stride * static_cast<size_t>(y) + static_cast<size_t>(x) * bytes_pp;
            uint32_t p = 0;
            // The reverse of put's bytewise loop: the pixel value is put together from the
            // server's byte order, then each channel is shifted down and the cast keeps its low 8
            // bits.
            for (int b = 0; b < bytes_pp; ++b)
                p |= static_cast<uint32_t>(s[b]) << (8 * (k.msb_first ? bytes_pp - 1 - b : b));
            uint8_t *d = rgb + (static_cast<size_t>(y) * width + x) * 3;
            d[0] = static_cast<uint8_t>(p >> k.rshift);
            d[1] = static_cast<uint8_t>(p >> k.gshift);
            d[2] = static_cast<uint8_t>(p >> k.bshift);
        }
    std::free(r);
    return ok;
}

// Gives the next event of interest without waiting. Others are dropped on the way, among them the
// server's error reports, which have type 0 and fall to the default case. e is meaningful only
// when the result is true.
bool next(Event &e) {
    Connection &k = conn();
    if (!alive(k))
        return false;
    while (xcb_generic_event_t *ev = xcb_poll_for_event(k.c)) {
        e = Event{};
        // The top bit marks events sent by another client, such as a window manager, rather than
        // made by the server. It is masked off to get the type and kept for Configure as
        // synthetic.
        const uint8_t type = ev->response_type & 0x7F;
        bool got = true;
        switch (type) {
        case XCB_EXPOSE: {
            auto *x = reinterpret_cast<xcb_expose_event_t *>(ev);
            e.kind = Event::Expose;
            e.window = x->window;
            e.x = x->x;
            e.y = x->y;
            e.width = x->width;
            e.height = x->height;
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            auto *x = reinterpret_cast<xcb_configure_notify_event_t *>(ev);
            e.kind = Event::Configure;
            e.window = x->window;
            e.x = x->x;
            e.y = x->y;
            e.width = x->width;
            e.height = x->height;
            e.synthetic = (ev->response_type & 0x80) != 0;
            got = x->event == x->window;  // not the copy a parent gets of its child's change
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            auto *x = reinterpret_cast<xcb_client_message_event_t *>(ev);
            // Client messages can carry anything, so only a WM_PROTOCOLS message whose first word
            // is WM_DELETE_WINDOW counts as Close.
            got = x->type == k.protocols && x->format == 32 && x->data.data32[0] == k.delete_window;
            e.kind = Event::Close;
            e.window = x->window;
            break;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            // Press and release have the same layout in xcb, so one cast serves both; the key
            // events below work the same way.
            auto *x = reinterpret_cast<xcb_button_press_event_t *>(ev);
            e.kind = type == XCB_BUTTON_PRESS ? Event::ButtonDown : Event::ButtonUp;
            e.window = x->event;
            e.x = x->event_x;
            e.y = x->event_y;
            e.button = x->detail;
            state_of(e, x->state);
            break;
        }
        case XCB_MOTION_NOTIFY: {
            auto *x = reinterpret_cast<xcb_motion_notify_event_t *>(ev);
            e.kind = Event::Motion;
            e.window = x->event;
            e.x = x->event_x;
            e.y = x->event_y;
            state_of(e, x->state);
            break;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            auto *x = reinterpret_cast<xcb_key_press_event_t *>(ev);
            e.kind = type == XCB_KEY_PRESS ? Event::KeyDown : Event::KeyUp;
            e.window = x->event;
            // Must come before the keysym is looked up, as that uses the shift flag set here.
            state_of(e, x->state);
            e.keysym = keysym_of(k, x->detail, e.shift);
            break;
        }
        default:
            got = false;
            break;
        }
        std::free(ev);
        if (got)
            return true;
    }
    // An empty queue and a lost connection both end the loop with null; this check records the
    // loss, so that active and fd report it from now on.
    alive(k);
    return false;
}

}  // namespace qvx
