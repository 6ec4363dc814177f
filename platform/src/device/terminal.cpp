// terminal.cpp - draws RGB pixels on a terminal: each character cell is
// U+2580 (upper half block) with the top pixel as 24-bit foreground and
// the pixel below as background; colours are reset at each line's end.
// An odd last row leaves the lower half in the terminal's background.
//
// The picture fits the terminal: it is as wide as the terminal at most
// (the width from TIOCGWINSZ, else COLUMNS, else 80 columns), scaled down
// by averaging the pixels each cell covers. qv_terminal_redraw draws over
// the frame drawn last on the same descriptor: it moves the cursor up to
// that frame's first line and writes only the cells that changed, so the
// terminal does not scroll.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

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

int terminal_columns(int fd) {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
        return ws.ws_col;
    if (const char *c = std::getenv("COLUMNS")) {
        char *end = nullptr;
        const long n = std::strtol(c, &end, 10);
        if (end != c && *end == '\0' && n > 0 && n <= 10000)
            return static_cast<int>(n);
    }
    return 80;
}

// The picture at most `columns` pixels wide: each pixel the mean of the
// source pixels it covers.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Picture fit(const uint8_t *rgb, int width, int height, int columns) {
    Picture p;
    if (width <= columns) {
        p.width = width;
        p.height = height;
        p.rgb.assign(rgb, rgb + static_cast<size_t>(width) * height * 3);
        return p;
    }
    p.width = columns;
    p.height = static_cast<int>((static_cast<long>(height) * columns + width / 2) / width);
    if (p.height < 1)
        p.height = 1;
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    for (int y = 0; y < p.height; ++y) {
        const int y0 = static_cast<int>(static_cast<long>(y) * height / p.height);
        int y1 = static_cast<int>(static_cast<long>(y + 1) * height / p.height);
        y1 = y1 > y0 ? y1 : y0 + 1;
        for (int x = 0; x < p.width; ++x) {
            const int x0 = static_cast<int>(static_cast<long>(x) * width / p.width);
            int x1 = static_cast<int>(static_cast<long>(x + 1) * width / p.width);
            x1 = x1 > x0 ? x1 : x0 + 1;
            unsigned long sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += rgb[(static_cast<size_t>(sy) * width + sx) * 3 + c];
            const unsigned long n = static_cast<unsigned long>(y1 - y0) * static_cast<unsigned long>(x1 - x0);
            for (int c = 0; c < 3; ++c)
                p.rgb[(static_cast<size_t>(y) * p.width + x) * 3 + c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return p;
}

// One cell: the escape codes and the block that draw it.
void cell(std::string &out, const Picture &p, int x, int row) {
    const uint8_t *top = &p.rgb[(static_cast<size_t>(row * 2) * p.width + x) * 3];
    color(out, 38, top);
    if (row * 2 + 1 < p.height)
        color(out, 48, top + static_cast<size_t>(p.width) * 3);
    else
        out += "\x1b[49m";
    out += "\xE2\x96\x80";
}

bool same_cell(const Picture &a, const Picture &b, int x, int row) {
    for (int dy = 0; dy < 2 && row * 2 + dy < a.height; ++dy)
        if (std::memcmp(&a.rgb[(static_cast<size_t>(row * 2 + dy) * a.width + x) * 3],
                        &b.rgb[(static_cast<size_t>(row * 2 + dy) * b.width + x) * 3], 3) != 0)
            return false;
    return true;
}

// The frame drawn last, per descriptor (one at a time).
struct LastFrame {
    std::mutex lock;
    int fd = -1;
    Picture picture;
};

LastFrame &last() {
    static LastFrame f;
    return f;
}

int draw(int fd, const uint8_t *rgb, int width, int height, bool in_place) {
    if (fd < 0 || rgb == nullptr || width <= 0 || height <= 0)
        return 0;
    Picture p = fit(rgb, width, height, terminal_columns(fd));
    const int rows = (p.height + 1) / 2;
    LastFrame &f = last();
    std::lock_guard<std::mutex> guard(f.lock);
    const bool over = in_place && f.fd == fd && f.picture.width == p.width && f.picture.height == p.height;
    std::string out;
    if (over) {
        char up[32];
        std::snprintf(up, sizeof up, "\x1b[%dA", rows);
        out += up;
    }
    for (int row = 0; row < rows; ++row) {
        bool wrote = false;
        for (int x = 0; x < p.width; ++x) {
            if (over && same_cell(p, f.picture, x, row))
                continue;
            if (over && (x == 0 || same_cell(p, f.picture, x - 1, row))) {
                char column[32];
                std::snprintf(column, sizeof column, "\x1b[%dG", x + 1);  // to the first changed cell of a run
                out += column;
            }
            cell(out, p, x, row);
            wrote = true;
        }
        if (wrote)
            out += "\x1b[0m";
        out += "\n";
        if (out.size() > 65536) {
            if (!write_all(fd, out))
                return 0;
            out.clear();
        }
    }
    if (!write_all(fd, out)) {
        f.fd = -1;
        return 0;
    }
    f.fd = fd;
    f.picture = std::move(p);
    return 1;
}

}  // namespace

extern "C" int qv_terminal_draw(int fd, const uint8_t *rgb, int width, int height) {
    return draw(fd, rgb, width, height, false);
}

extern "C" int qv_terminal_redraw(int fd, const uint8_t *rgb, int width, int height) {
    return draw(fd, rgb, width, height, true);
}
