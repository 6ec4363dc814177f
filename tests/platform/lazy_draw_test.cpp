// The drawing and display libraries are mapped only once they are used: a
// program that calls the date and math libraries maps none of FreeType,
// fontconfig, libpng and libxcb, and its first picture brings libpng in.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "qv/qvcalc.h"
#include "qv/qvdate.h"
#include "qv/qvplatform.h"

namespace {

// The drawing and display libraries in this process's mappings,
// space-separated.
std::string mapped_drawing_libraries() {
    static const char *const kNames[] = {"libfontconfig", "libfreetype", "libpng", "libxcb"};
    std::set<std::string> found;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        for (const char *name : kNames)
            if (line.find(std::string("/") + name) != std::string::npos)
                found.insert(name);
    std::string list;
    for (const std::string &name : found)
        list += (list.empty() ? "" : " ") + name;
    return list;
}

// One test, so that nothing drawn before it can map the libraries.
TEST(LazyDraw, DateAndMathMapNoDrawingLibraryUntilAPictureIsWritten) {
    EXPECT_EQ(DATE_JD(1, 1, 2000), 2451545);
    const qv_real48 e = E();
    const unsigned char e_bytes[6] = {0x82, 0x37, 0x59, 0x54, 0xF8, 0x2D};
    EXPECT_EQ(std::memcmp(&e, e_bytes, sizeof e_bytes), 0);
    EXPECT_EQ(mapped_drawing_libraries(), "");

    int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const uint8_t pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    EXPECT_EQ(qv_write_png_fd(fd, pixels, 2, 2), 1);
    ::close(fd);
    EXPECT_EQ(mapped_drawing_libraries(), "libpng");
}

}  // namespace
