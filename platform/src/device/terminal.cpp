// terminal.cpp - draws RGB pixels on a terminal: each character cell is
// U+2580 (upper half block) with the top pixel as 24-bit foreground and
// the pixel below as background; colours are reset at each line's end.
// An odd last row leaves the lower half in the terminal's background.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "qv/qvplatform.h"

namespace {

bool write_all(int fd, const std::string &s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void color(std::string &out, int layer, const uint8_t *p) {
    char code[32];
    std::snprintf(code, sizeof code, "\x1b[%d;2;%u;%u;%um", layer, p[0], p[1], p[2]);
    out += code;
}

}  // namespace

extern "C" int qv_terminal_draw(int fd, const uint8_t *rgb, int width, int height) {
    if (fd < 0 || rgb == nullptr || width <= 0 || height <= 0)
        return 0;
    for (int y = 0; y < height; y += 2) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            const uint8_t *top = rgb + (static_cast<size_t>(y) * width + x) * 3;
            color(line, 38, top);
            if (y + 1 < height)
                color(line, 48, top + static_cast<size_t>(width) * 3);
            else
                line += "\x1b[49m";
            line += "\xE2\x96\x80";
        }
        line += "\x1b[0m\n";
        if (!write_all(fd, line))
            return 0;
    }
    return 1;
}
