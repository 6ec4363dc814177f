// xcb_api.cpp - libxcb, opened when a display is first opened.
#include "device/xcb_api.h"
#include "device/lazy_library.h"

#ifndef QV_SONAME_XCB
#define QV_SONAME_XCB "libxcb.so.1"
#endif

namespace qvp {

namespace {

#define QV_XCB_NAME(name) #name,
// Built from the same list as XcbApi, so entry i names the slot at position i.
const char *const kXcbNames[] = {QV_XCB_FUNCTIONS(QV_XCB_NAME)};
#undef QV_XCB_NAME

// Compares counts only, not order.
static_assert(sizeof(XcbApi) == sizeof kXcbNames / sizeof kXcbNames[0] * sizeof(void *), "one pointer a function");

XcbApi g_xcb;
// The loader sees the struct of function pointers as a plain array of void pointers.
LazyLibrary g_xcb_library{QV_SONAME_XCB, kXcbNames, reinterpret_cast<void **>(&g_xcb),
                          static_cast<int>(sizeof kXcbNames / sizeof kXcbNames[0])};

}  // namespace

const XcbApi *xcb_api() { return lazy_load(g_xcb_library) ? &g_xcb : nullptr; }

}  // namespace qvp
