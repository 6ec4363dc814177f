// xcb_api.h - the libxcb functions the display device calls, found when a
// display is first opened (see lazy_library.h), so that a program that
// never opens one maps no X client library. xcb_calls.h makes the usual
// names call through this table.
#pragma once

#include <xcb/xcb.h>

namespace qvp {

// The function lists keep their line breaks as written.
// clang-format off
#define QV_XCB_FUNCTIONS(X)                                                                              \
    X(xcb_change_property) X(xcb_configure_window) X(xcb_connect) X(xcb_connection_has_error)            \
    X(xcb_create_gc) X(xcb_create_window) X(xcb_depth_next) X(xcb_depth_visuals_iterator)                \
    X(xcb_destroy_window) X(xcb_disconnect) X(xcb_flush) X(xcb_format_next) X(xcb_generate_id)           \
    X(xcb_get_file_descriptor) X(xcb_get_image) X(xcb_get_image_data) X(xcb_get_image_data_length)       \
    X(xcb_get_image_reply) X(xcb_get_input_focus) X(xcb_get_input_focus_reply)                           \
    X(xcb_get_keyboard_mapping) X(xcb_get_keyboard_mapping_keysyms)                                      \
    X(xcb_get_keyboard_mapping_keysyms_length) X(xcb_get_keyboard_mapping_reply)                         \
    X(xcb_get_maximum_request_length) X(xcb_get_setup) X(xcb_intern_atom) X(xcb_intern_atom_reply)       \
    X(xcb_map_window) X(xcb_poll_for_event) X(xcb_put_image) X(xcb_screen_allowed_depths_iterator)       \
    X(xcb_screen_next) X(xcb_setup_pixmap_formats_iterator) X(xcb_setup_roots_iterator) X(xcb_unmap_window) \
    X(xcb_visualtype_next)
// clang-format on

struct XcbApi {
#define QV_XCB_SLOT(name) decltype(&::name) name;
    QV_XCB_FUNCTIONS(QV_XCB_SLOT)
#undef QV_XCB_SLOT
};

// The table, or nullptr when libxcb cannot be loaded. Loaded once; safe
// from any thread.
const XcbApi *xcb_api();

}  // namespace qvp
