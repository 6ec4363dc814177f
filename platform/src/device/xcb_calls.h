// xcb_calls.h - the libxcb names, redirected through xcb_api() (include
// after the xcb headers, in the one file that talks to the X server; every
// call but the first runs only once a connection is open, and so the
// table loaded).
#pragma once

#include "device/xcb_api.h"

// The table is fetched on each call and dereferenced with no null test, so xcb_api() must have
// returned non-null beforehand. A macro is not expanded again inside its own expansion, so
// xcb_flush(c) ends as ::qvp::xcb_api()->xcb_flush(c) and does not recurse.
#define QV_XCB_REDIRECT(name) ::qvp::xcb_api()->name
// These macros replace the bare names wherever they appear from here on, so XcbApi, whose slots
// take their types from the real declarations, has to be defined first. A function added to
// QV_XCB_FUNCTIONS needs a line here too; otherwise calls to it bypass the table and refer to the
// libxcb symbol directly.
#define xcb_change_property QV_XCB_REDIRECT(xcb_change_property)
#define xcb_configure_window QV_XCB_REDIRECT(xcb_configure_window)
#define xcb_connect QV_XCB_REDIRECT(xcb_connect)
// xcb_connect returns an object even on failure, so this is the test for success.
#define xcb_connection_has_error QV_XCB_REDIRECT(xcb_connection_has_error)
#define xcb_create_gc QV_XCB_REDIRECT(xcb_create_gc)
#define xcb_create_window QV_XCB_REDIRECT(xcb_create_window)
#define xcb_depth_next QV_XCB_REDIRECT(xcb_depth_next)
#define xcb_depth_visuals_iterator QV_XCB_REDIRECT(xcb_depth_visuals_iterator)
#define xcb_destroy_window QV_XCB_REDIRECT(xcb_destroy_window)
#define xcb_disconnect QV_XCB_REDIRECT(xcb_disconnect)
#define xcb_flush QV_XCB_REDIRECT(xcb_flush)
#define xcb_format_next QV_XCB_REDIRECT(xcb_format_next)
#define xcb_generate_id QV_XCB_REDIRECT(xcb_generate_id)
#define xcb_get_file_descriptor QV_XCB_REDIRECT(xcb_get_file_descriptor)
#define xcb_get_image QV_XCB_REDIRECT(xcb_get_image)
#define xcb_get_image_data QV_XCB_REDIRECT(xcb_get_image_data)
#define xcb_get_image_data_length QV_XCB_REDIRECT(xcb_get_image_data_length)
// The reply is allocated by libxcb and freed by the caller; the data pointer above points into it.
#define xcb_get_image_reply QV_XCB_REDIRECT(xcb_get_image_reply)
#define xcb_get_input_focus QV_XCB_REDIRECT(xcb_get_input_focus)
#define xcb_get_input_focus_reply QV_XCB_REDIRECT(xcb_get_input_focus_reply)
#define xcb_get_keyboard_mapping QV_XCB_REDIRECT(xcb_get_keyboard_mapping)
#define xcb_get_keyboard_mapping_keysyms QV_XCB_REDIRECT(xcb_get_keyboard_mapping_keysyms)
#define xcb_get_keyboard_mapping_keysyms_length QV_XCB_REDIRECT(xcb_get_keyboard_mapping_keysyms_length)
#define xcb_get_keyboard_mapping_reply QV_XCB_REDIRECT(xcb_get_keyboard_mapping_reply)
#define xcb_get_maximum_request_length QV_XCB_REDIRECT(xcb_get_maximum_request_length)
#define xcb_get_setup QV_XCB_REDIRECT(xcb_get_setup)
#define xcb_intern_atom QV_XCB_REDIRECT(xcb_intern_atom)
#define xcb_intern_atom_reply QV_XCB_REDIRECT(xcb_intern_atom_reply)
#define xcb_map_window QV_XCB_REDIRECT(xcb_map_window)
#define xcb_poll_for_event QV_XCB_REDIRECT(xcb_poll_for_event)
#define xcb_put_image QV_XCB_REDIRECT(xcb_put_image)
#define xcb_screen_allowed_depths_iterator QV_XCB_REDIRECT(xcb_screen_allowed_depths_iterator)
#define xcb_setup_pixmap_formats_iterator QV_XCB_REDIRECT(xcb_setup_pixmap_formats_iterator)
#define xcb_screen_next QV_XCB_REDIRECT(xcb_screen_next)
#define xcb_setup_roots_iterator QV_XCB_REDIRECT(xcb_setup_roots_iterator)
#define xcb_unmap_window QV_XCB_REDIRECT(xcb_unmap_window)
#define xcb_visualtype_next QV_XCB_REDIRECT(xcb_visualtype_next)
