// png_write.cpp - writes 24-bit RGB pixels as an 8-bit RGB PNG with libpng,
// to an open descriptor or to a path.
//
// A path that names nothing yet or a regular file is never written in
// place: the picture goes to a fresh temporary file in the same folder
// (created exclusively, so the temporary name follows no symbolic link)
// and is renamed over the target once it is complete. A failure removes
// only that temporary, so the target stays as it was. The folder is opened
// once and every later step is relative to it, so a folder swapped during
// the write cannot redirect the rename or the clean-up. A symbolic link to
// a regular file is resolved first, so the link stays and the file it
// names is replaced. Anything else (a device, a FIFO, a terminal, or a
// link to one) is opened without creating or truncating and written
// straight into; it is never replaced or removed.
//
// Failures return 0 with errno naming the reason (ELIBACC when libpng
// cannot be loaded: it is opened when the first picture is written).
// libpng reports errors by longjmp; nothing with a destructor lives across
// the setjmp.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "device/png_calls.h"
#include "qv/qvplatform.h"

namespace {

// Where libpng's output goes, and the first write error met.
struct Sink {
    int fd;
    int error;
};

void sink_write(png_structp png, png_bytep data, png_size_t length) {
    Sink *sink = static_cast<Sink *>(png_get_io_ptr(png));
    while (length > 0) {
        ssize_t n = ::write(sink->fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            sink->error = n < 0 ? errno : EIO;
            png_error(png, "write failed");
        }
        data += n;
        length -= static_cast<png_size_t>(n);
    }
}

void sink_flush(png_structp) {}

// libpng's messages are not printed: the caller reports the failure.
void png_failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warned(png_structp, png_const_charp) {}

// libpng is opened on the first picture; without it nothing is written.
bool have_libpng() {
    if (qvp::png_api() != nullptr)
        return true;
    errno = ELIBACC;
    return false;
}

bool valid(const uint8_t *rgb, int width, int height) {
    return rgb != nullptr && width > 0 && height > 0 && width <= INT_MAX / 3;
}

int write_rows(int fd, const uint8_t *rgb, int width, int height) {
    Sink sink{fd, 0};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
    if (png == nullptr) {
        errno = ENOMEM;
        return 0;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        errno = ENOMEM;
        return 0;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        errno = sink.error != 0 ? sink.error : EIO;
        return 0;
    }
    png_set_write_fn(png, &sink, sink_write, sink_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 1;
}

// Closes fd, keeping the errno of an earlier failure.
int close_keeping(int fd, int ok) {
    int saved = errno;
    int closed = ::close(fd);
    if (!ok) {
        errno = saved;
        return 0;
    }
    return closed == 0 ? 1 : 0;
}

// A device, FIFO or terminal: written straight into, never created,
// truncated, replaced or removed.
int write_into(const char *path, const uint8_t *rgb, int width, int height) {
    int fd = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    return close_keeping(fd, write_rows(fd, rgb, width, height));
}

// A new name for the temporary: ".NAME.XXXXXX" with six random letters.
void temp_name(char *out, size_t size, const char *base) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned long> counter{0};
    unsigned char r[6] = {};
    if (getrandom(r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
        // No entropy yet: the process and a counter still give a fresh
        // name, and O_EXCL makes any clash a retry.
        unsigned long v = static_cast<unsigned long>(getpid()) * 2654435761u + counter++ * 40503u;
        for (unsigned char &c : r) c = static_cast<unsigned char>(v >>= 5);
    }
    char suffix[7];
    for (int i = 0; i < 6; ++i) suffix[i] = kLetters[r[i] % (sizeof kLetters - 1)];
    suffix[6] = '\0';
    std::snprintf(out, size, ".%s.%s", base, suffix);
}

// Writes to a temporary in `dir`, renamed to `base` on success. `mode`: the
// permission bits of the file replaced, or -1 for a new file.
int write_replacing(int dir, const char *base, int mode, const uint8_t *rgb, int width, int height) {
    char temp[NAME_MAX + 16];
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp_name(temp, sizeof temp, base);
        if (std::strlen(temp) > NAME_MAX) {
            errno = ENAMETOOLONG;
            return 0;
        }
        fd = ::openat(dir, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return 0;
    }
    if (fd < 0)
        return 0;
    int ok = write_rows(fd, rgb, width, height);
    if (ok && mode >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        ok = 0;
    if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        ok = 0;
    ok = close_keeping(fd, ok);
    if (ok && ::renameat(dir, temp, dir, base) != 0)
        ok = 0;
    if (!ok) {
        int saved = errno;
        ::unlinkat(dir, temp, 0);
        errno = saved;
    }
    return ok;
}

// `path` names nothing or a regular file (never a link).
int write_file(const char *path, int mode, const uint8_t *rgb, int width, int height) {
    const char *slash = std::strrchr(path, '/');
    const char *base = slash ? slash + 1 : path;
    if (*base == '\0' || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0) {
        errno = EISDIR;
        return 0;
    }
    int dir;
    if (slash == nullptr) {
        dir = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    } else if (slash == path) {
        dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    } else {
        size_t n = static_cast<size_t>(slash - path);
        char *folder = static_cast<char *>(std::malloc(n + 1));
        if (folder == nullptr) {
            errno = ENOMEM;
            return 0;
        }
        std::memcpy(folder, path, n);
        folder[n] = '\0';
        dir = ::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
        std::free(folder);
    }
    if (dir < 0)
        return 0;
    int ok = write_replacing(dir, base, mode, rgb, width, height);
    int saved = errno;
    ::close(dir);
    errno = saved;
    return ok;
}

}  // namespace

extern "C" int qv_write_png_fd(int fd, const uint8_t *rgb, int width, int height) {
    if (fd < 0 || !valid(rgb, width, height)) {
        errno = fd < 0 ? EBADF : EINVAL;
        return 0;
    }
    if (!have_libpng())
        return 0;
    return write_rows(fd, rgb, width, height);
}

extern "C" int qv_write_png(const char *path, const uint8_t *rgb, int width, int height) {
    if (path == nullptr || *path == '\0' || !valid(rgb, width, height)) {
        errno = (path != nullptr && *path == '\0') ? ENOENT : EINVAL;
        return 0;
    }
    if (!have_libpng())
        return 0;
    struct stat st {};
    if (::lstat(path, &st) != 0)
        return errno == ENOENT ? write_file(path, -1, rgb, width, height) : 0;
    if (S_ISREG(st.st_mode))
        return write_file(path, static_cast<int>(st.st_mode & 07777), rgb, width, height);
    if (S_ISLNK(st.st_mode)) {
        char *real = ::realpath(path, nullptr);
        if (real == nullptr)
            return 0;  // a dangling or looping link is not followed
        int ok;
        if (::lstat(real, &st) == 0 && S_ISREG(st.st_mode))
            ok = write_file(real, static_cast<int>(st.st_mode & 07777), rgb, width, height);
        else
            ok = write_into(real, rgb, width, height);
        int saved = errno;
        std::free(real);
        errno = saved;
        return ok;
    }
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return 0;
    }
    return write_into(path, rgb, width, height);
}
