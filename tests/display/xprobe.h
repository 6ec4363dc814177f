// xprobe.h - a second X connection for the display tests: it reads what
// the server shows, covers windows and counts them, independently of the
// platform's own connection. Plain types only (xprobe.cpp includes xcb).
#pragma once

#include <cstdint>
#include <vector>

namespace xprobe {

bool open();
void sync();
// RGB rows top-down of the window's [0, width) x [0, height).
bool read(uint32_t window, int width, int height, std::vector<uint8_t> &rgb);
// Every window below the root, at any depth.
int count_windows();
// An override-redirect black window over the screen at (x, y), mapped.
uint32_t cover(int x, int y, int width, int height);
void move(uint32_t window, int x, int y);
void destroy(uint32_t window);
// Sends WM_DELETE_WINDOW to a top-level window, as a window manager does.
void close(uint32_t window);
// The window's name (WM_NAME).
bool name(uint32_t window, char *text, int size);

}  // namespace xprobe
