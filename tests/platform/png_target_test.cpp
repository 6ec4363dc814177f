// PNG targets that are not plain new files: devices, links, full disks and
// read-only folders. A failed write leaves every target as it was; a good
// one replaces a regular file whole. Each case runs in a child process, so
// that file-size limits and a dropped user stay there.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "qv/qvplatform.h"

namespace {

namespace fs = std::filesystem;

// Nine of the 36 bytes are given and the rest are zero, which makes three coloured pixels and nine
// black ones.
const uint8_t kPixels[4 * 3 * 3] = {10, 20, 30, 40, 50, 60, 70, 80, 90};  // 4x3, mostly black

// A file that cannot be opened gives an empty string, so a target that has vanished shows up as a
// failed comparison.
std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const std::string &path, const std::string &text, mode_t mode = 0666) {
    // The stream is a temporary that closes at the end of this statement, so the text is on file
    // before the mode is set. Setting the mode separately keeps the umask from trimming it.
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

bool is_png_of_size(const std::string &bytes, unsigned width, unsigned height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng refuses an image whose version is not set, and the other fields must be zero
    // beforehand.
    image.version = PNG_IMAGE_VERSION;
    // This reads the header only, so the size is checked without decoding the rows.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    bool ok = image.width == width && image.height == height;
    png_image_free(&image);
    return ok;
}

// Runs fn in a child; its result is the child's exit status, -1 for a
// signal.
int in_child(const std::function<int()> &fn) {
    pid_t pid = ::fork();
    // _exit skips the exit handlers and the flushing of buffers copied from the parent, so the
    // child cannot print test output a second time.
    if (pid == 0)
        ::_exit(fn());
    int status = 0;
    // A signal can interrupt the wait, so it is repeated until the child has really been
    // collected.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit status keeps only 8 bits, enough for the errno values and the markers 254 and 255
    // used here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The errno of a failed write, 0 for success.
int write_errno(const std::string &path) {
    errno = 0;
    // 255 stands for a failure that left errno at zero, so it cannot be mistaken for success.
    // errno is cleared first so that an old value is not reported.
    return qv_write_png(path.c_str(), kPixels, 4, 3) == 1 ? 0 : (errno != 0 ? errno : 255);
}

class PngTarget : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        const char *tmp = std::getenv("TMPDIR");
        // The process id and the test name keep parallel runs and neighbouring tests out of each
        // other's folders.
        dir = std::string(tmp ? tmp : "/tmp") + "/qv-png-target-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        // The mode set next does not depend on the umask: the case that writes as another user has
        // to be able to pass through this folder.
        fs::create_directories(dir);
        ::chmod(dir.c_str(), 0755);
    }
    // The folder "ro" must become writable again before its contents can be removed. Not every
    // test makes it, so the result of the chmod is ignored.
    void TearDown() override {
        ::chmod((dir + "/ro").c_str(), 0755);
        fs::remove_all(dir);
    }
    // The names in dir, sorted, so that a temporary left behind shows.
    std::vector<std::string> names(const std::string &sub = "") const {
        std::vector<std::string> v;
        for (const auto &e : fs::directory_iterator(dir + sub)) v.push_back(e.path().filename());
        std::sort(v.begin(), v.end());
        return v;
    }
};

bool is_char_device(const std::string &path) {
    // lstat looks at the name itself, so a link that leads to a device does not count as one.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool is_link_to(const std::string &path, const std::string &target) {
    std::error_code ec;
    // With an error code instead of exceptions, a missing path simply gives false and the test
    // reports it.
    return fs::is_symlink(fs::symlink_status(path, ec)) && fs::read_symlink(path, ec) == target;
}

TEST_F(PngTarget, FailuresLeaveEveryTargetAsItWas) {
    const std::string old_png = "old contents";
    // setup runs in the parent and in_child_first in the writing child, so limits never reach the
    // parent. intact is asked afterwards, in the parent.
    struct Case {
        const char *what;
        std::function<std::string()> setup;    // makes the target, returns its path
        std::function<void()> in_child_first;  // limits of the writing child
        int expected_errno;
        std::function<bool(const std::string &)> intact;
    };
    bool root = ::geteuid() == 0;
    const std::vector<Case> cases = {
        {"/dev/full itself", [] { return std::string("/dev/full"); }, nullptr, ENOSPC, is_char_device},
        {"a device node like /dev/full",
         [&] {
             std::string p = dir + "/full";
             // Making a device node needs privileges; without them a link takes its place, which
             // is why the check below accepts either.
             if (::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) ::symlink("/dev/full", p.c_str());
             return p;
         },
         nullptr, ENOSPC,
         [](const std::string &p) { return is_char_device(p) || is_link_to(p, "/dev/full"); }},
        {"a link to /dev/full",
         [&] {
             std::string p = dir + "/link";
             ::symlink("/dev/full", p.c_str());
             return p;
         },
         nullptr, ENOSPC, [](const std::string &p) { return is_link_to(p, "/dev/full"); }},
        {"a regular file on a full disk",
         [&] {
             put(dir + "/pic.png", old_png);
             return dir + "/pic.png";
         },
         [] {
             // By default SIGXFSZ would kill the child; ignored, it lets the write past the limit
             // fail with EFBIG.
             std::signal(SIGXFSZ, SIG_IGN);
             struct rlimit r {
                 // 20 bytes stand in for a full disk: the PNG signature and header chunk alone
                 // take 33.
                 20, 20
             };
             ::setrlimit(RLIMIT_FSIZE, &r);
         },
         EFBIG, [&](const std::string &p) { return slurp(p) == old_png; }},
        {"a writable file in a read-only folder",
         [&] {
             fs::create_directory(dir + "/ro");
             // The file itself may be written, but no new file can be made beside it, and that is
             // what has to end in EACCES without touching the old contents.
             put(dir + "/ro/pic.png", old_png, 0666);
             ::chmod((dir + "/ro").c_str(), 0555);
             return dir + "/ro/pic.png";
         },
         [root] {
             if (root && ::setuid(65534) != 0) ::_exit(254);  // as nobody, so the folder binds
         },
         EACCES, [&](const std::string &p) { return slurp(p) == old_png; }},
        {"a dangling link",
         [&] {
             ::symlink((dir + "/nowhere/x.png").c_str(), (dir + "/dangling").c_str());
             return dir + "/dangling";
         },
         nullptr, ENOENT, [&](const std::string &p) { return is_link_to(p, dir + "/nowhere/x.png"); }},
        {"a folder", [&] { return dir; }, nullptr, EISDIR, [](const std::string &p) { return fs::is_directory(p); }},
        {"a missing folder", [&] { return dir + "/none/x.png"; }, nullptr, ENOENT,
         [&](const std::string &) { return !fs::exists(dir + "/none"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = c.setup();
        // Listed after setup, so the target itself belongs to the expected names and only what the
        // write adds or removes shows up.
        std::vector<std::string> before = names();
        int got = in_child([&] {
            if (c.in_child_first) c.in_child_first();
            return write_errno(path);
        });
        EXPECT_EQ(got, c.expected_errno) << "got " << (got > 0 ? std::strerror(got) : "?") << " for " << path;
        EXPECT_TRUE(c.intact(path)) << path;
        EXPECT_EQ(names(), before) << "nothing removed, no temporary left";
        // Once made, this folder stays for the remaining cases. names() does not descend into it,
        // so a temporary left there needs its own check.
        if (fs::exists(dir + "/ro")) {
            EXPECT_EQ(names("/ro"), std::vector<std::string>{"pic.png"});
        }
    }
}

TEST_F(PngTarget, ReplacesARegularFileWhole) {
    std::string path = dir + "/pic.png";
    put(path, "old contents", 0640);
    // A reader that opened the old file keeps seeing it: the new picture is
    // a new file renamed into place, not the old one rewritten.
    std::ifstream reader(path, std::ios::binary);
    ASSERT_EQ(write_errno(path), 0);
    std::stringstream held;
    // Read only after the write has finished: had the old file been rewritten in place, PNG bytes
    // would appear here.
    held << reader.rdbuf();
    EXPECT_EQ(held.str(), "old contents");
    EXPECT_TRUE(is_png_of_size(slurp(path), 4, 3));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640)) << "the old file's mode is kept";
    EXPECT_EQ(names(), std::vector<std::string>{"pic.png"});

    // Through a link, the file it names is replaced and the link stays.
    ::symlink("pic.png", (dir + "/link.png").c_str());
    // Puts plain text back first, so the PNG found below can only have come from the write through
    // the link.
    put(path, "old again");
    ASSERT_EQ(write_errno(dir + "/link.png"), 0);
    EXPECT_TRUE(is_link_to(dir + "/link.png", "pic.png"));
    EXPECT_TRUE(is_png_of_size(slurp(path), 4, 3));

    // A new file.
    ASSERT_EQ(write_errno(dir + "/new.png"), 0);
    EXPECT_TRUE(is_png_of_size(slurp(dir + "/new.png"), 4, 3));
    EXPECT_EQ(names(), (std::vector<std::string>{"link.png", "new.png", "pic.png"}));
}

TEST(PngDescriptor, WritesToAnOpenDescriptorAndReportsItsErrors) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Nobody reads yet, so this relies on the small picture fitting into the pipe's buffer; a pipe
    // also cannot seek, so the writer must work strictly forwards.
    ASSERT_EQ(qv_write_png_fd(fds[1], kPixels, 4, 3), 1);
    ::close(fds[1]);
    // The write end had to be closed first, or the read loop below would wait for more data and
    // never see the end.
    std::string bytes;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    EXPECT_TRUE(is_png_of_size(bytes, 4, 3));

    int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    errno = 0;
    EXPECT_EQ(qv_write_png_fd(full, kPixels, 4, 3), 0);
    EXPECT_EQ(errno, ENOSPC);
    // fcntl gives 0 for an open descriptor without the close-on-exec flag and -1 for a closed one,
    // so a failed write must leave closing to the caller.
    EXPECT_EQ(::fcntl(full, F_GETFD), 0) << "the descriptor stays open";
    ::close(full);
    errno = 0;
    EXPECT_EQ(qv_write_png_fd(-1, kPixels, 4, 3), 0);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
