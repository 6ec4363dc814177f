// extra_bytes.cpp - GetWindowWord/SetWindowWord/GetWindowLong/
// SetWindowLong at byte offsets of a window's extra bytes, little-endian
// (low half at the lower offset). An offset where the whole field does not
// fit inside the extra bytes reads 0 and writes nothing.
#include "kernel/lock.h"
#include "user/window.h"

namespace qvp {

namespace {

uint8_t *field(HWND hwnd, int offset, int width) {
    Window *w = window_find(hwnd);
    if (w == nullptr || offset < 0 || offset > w->extra_size - width)
        return nullptr;
    return w->extra_bytes() + offset;
}

uint32_t read(const uint8_t *p, int width) {
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void write(uint8_t *p, int width, uint32_t v) {
    for (int i = 0; i < width; ++i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

uint32_t get(HWND hwnd, int offset, int width) {
    RegistryLock lock(registry_mutex());
    const uint8_t *p = field(hwnd, offset, width);
    return p == nullptr ? 0 : read(p, width);
}

uint32_t set(HWND hwnd, int offset, int width, uint32_t value) {
    RegistryLock lock(registry_mutex());
    uint8_t *p = field(hwnd, offset, width);
    if (p == nullptr)
        return 0;
    uint32_t previous = read(p, width);
    write(p, width, value);
    return previous;
}

}  // namespace

}  // namespace qvp

using namespace qvp;

extern "C" {

WORD GetWindowWord(HWND hwnd, int offset) { return static_cast<WORD>(get(hwnd, offset, 2)); }

WORD SetWindowWord(HWND hwnd, int offset, WORD value) {
    return static_cast<WORD>(set(hwnd, offset, 2, value));
}

LONG GetWindowLong(HWND hwnd, int offset) { return static_cast<LONG>(get(hwnd, offset, 4)); }

LONG SetWindowLong(HWND hwnd, int offset, LONG value) {
    return static_cast<LONG>(set(hwnd, offset, 4, static_cast<uint32_t>(value)));
}

}  // extern "C"
