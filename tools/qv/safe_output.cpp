// safe_output.cpp - the output file of a command that reads an input file.
//
// The target is looked at without following a link first: nothing there
// yet or a regular file is replaced through a temporary ".NAME.XXXXXX" in
// the same folder (six random letters, created with O_EXCL | O_NOFOLLOW,
// so the temporary follows no planted link); a symbolic link is resolved
// and the file it names is treated the same way, so the link stays; a
// folder is refused; anything else (device, FIFO, terminal, socket) is
// opened for writing without creating or truncating it. The folder is
// opened once and the temporary is created, renamed and removed relative
// to it, so a folder swapped during the run cannot redirect the rename.
//
// While a temporary exists, SIGINT, SIGTERM and SIGHUP remove it before
// the signal takes its earlier course (a signal the process ignores stays
// ignored). One temporary per process is guarded that way, which is all a
// command needs.
#include "tools/qv/safe_output.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qv::cli {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The temporary that a signal removes, written before the handlers are
// installed and cleared after they are restored.
volatile sig_atomic_t g_guarded = 0;
int g_guard_dir = -1;
char g_guard_name[NAME_MAX + 1];
struct sigaction g_previous[kSignalCount];
bool g_installed[kSignalCount];

void on_signal(int sig) {
    if (g_guarded) ::unlinkat(g_guard_dir, g_guard_name, 0);
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig && g_installed[i]) ::sigaction(sig, &g_previous[i], nullptr);
    ::raise(sig);  // delivered once this handler returns, with the earlier disposition
}

bool guard_temporary(int dir, const std::string &name) {
    if (g_guarded || name.size() > NAME_MAX) return false;
    g_guard_dir = dir;
    std::memcpy(g_guard_name, name.c_str(), name.size() + 1);
    g_guarded = 1;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
    for (int i = 0; i < kSignalCount; ++i) {
        g_installed[i] = false;
        struct sigaction now {};
        if (::sigaction(kSignals[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
        g_installed[i] = ::sigaction(kSignals[i], &action, &g_previous[i]) == 0;
    }
    return true;
}

void release_guard() {
    for (int i = 0; i < kSignalCount; ++i)
        if (g_installed[i]) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    for (bool &installed : g_installed) installed = false;
    g_guarded = 0;
}

std::string message(const char *what, const std::string &path, int error) {
    return std::string(what) + " '" + path + "': " + std::strerror(error);
}

// The file a regular-file identity names, or none (0, 0).
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool regular = false;
};

Identity identity_of(int fd_or_minus, const char *path) {
    struct stat st {};
    Identity id;
    int r = fd_or_minus >= 0 ? ::fstat(fd_or_minus, &st) : ::stat(path, &st);
    if (r == 0 && S_ISREG(st.st_mode)) id = Identity{st.st_dev, st.st_ino, true};
    return id;
}

bool same(const Identity &a, const Identity &b) {
    return a.regular && b.regular && a.dev == b.dev && a.ino == b.ino;
}

// ".BASE.XXXXXX" with six random letters.
std::string temp_name(const std::string &base, unsigned attempt) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char r[6] = {};
    if (getrandom(r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
        // No entropy yet: the process and the attempt still vary the name,
        // and O_EXCL turns any clash into another attempt.
        unsigned long v = static_cast<unsigned long>(getpid()) * 2654435761u + attempt * 40503u;
        for (unsigned char &c : r) c = static_cast<unsigned char>(v >>= 5);
    }
    std::string name = "." + base + ".";
    for (unsigned char c : r) name += kLetters[c % (sizeof kLetters - 1)];
    return name;
}

// Opens the folder of `path` and sets *base to its last component.
int open_folder(const std::string &path, std::string *base) {
    const std::size_t slash = path.rfind('/');
    *base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base->empty() || *base == "." || *base == "..") {
        errno = EISDIR;
        return -1;
    }
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/"
                                                                             : path.substr(0, slash);
    return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

bool SafeOutput::open(const std::string &path, const std::string &input, FILE *standard_input,
                      FILE *standard_output, std::string *error) {
    abandon();
    const Identity in = input == "-" ? identity_of(fileno(standard_input), nullptr) : identity_of(-1, input.c_str());
    path_ = path;
    if (path.empty() || path == "-") {
        if (same(in, identity_of(fileno(standard_output), nullptr))) {
            *error = "cannot write the output: standard output is the input file '" + input + "'";
            return false;
        }
        file_ = standard_output;
        return true;
    }
    if (same(in, identity_of(-1, path.c_str()))) {
        *error = "cannot write '" + path + "': it is the input file";
        return false;
    }
    // Where the output goes: the path itself, or the file a link names.
    std::string target = path;
    struct stat st {};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        *error = message("cannot create", path, errno);
        return false;
    }
    if (exists && S_ISLNK(st.st_mode)) {
        char *real = ::realpath(path.c_str(), nullptr);
        if (real == nullptr || ::lstat(real, &st) != 0) {
            *error = message("cannot create", path, errno);  // a dangling or looping link is not followed
            std::free(real);
            return false;
        }
        target = real;
        std::free(real);
    }
    if (exists && S_ISDIR(st.st_mode)) {
        *error = message("cannot create", path, EISDIR);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        file_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
        if (file_ == nullptr) {
            *error = message("cannot open", path, errno);
            if (fd >= 0) ::close(fd);
            return false;
        }
        owned_ = true;
        return true;
    }
    mode_ = exists ? static_cast<int>(st.st_mode & 07777) : -1;
    dir_ = open_folder(target, &base_);
    if (dir_ < 0) {
        *error = message("cannot create", path, errno);
        return false;
    }
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp_ = temp_name(base_, attempt);
        if (temp_.size() > NAME_MAX) {
            errno = ENAMETOOLONG;
            break;
        }
        fd = ::openat(dir_, temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd >= 0) {
        guard_temporary(dir_, temp_);
        file_ = ::fdopen(fd, "wb");
    }
    if (file_ == nullptr) {
        *error = message("cannot create", path, errno);
        if (fd >= 0) {
            ::close(fd);
            temporary_ = true;  // removed below
        }
        abandon();
        return false;
    }
    owned_ = temporary_ = true;
    return true;
}

bool SafeOutput::commit(std::string *error) {
    if (file_ == nullptr) return true;
    errno = 0;
    bool ok = std::fflush(file_) == 0;
    if (ok && temporary_ && mode_ >= 0) ok = ::fchmod(fileno(file_), static_cast<mode_t>(mode_)) == 0;
    if (ok && temporary_) ok = ::fsync(fileno(file_)) == 0 || errno == EINVAL || errno == EROFS;
    int saved = errno;
    if (owned_) {
        const bool closed = std::fclose(file_) == 0;
        if (ok && !closed) saved = errno;
        ok = ok && closed;
        owned_ = false;
    }
    file_ = nullptr;
    if (ok && temporary_ && ::renameat(dir_, temp_.c_str(), dir_, base_.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (ok) temporary_ = false;
    if (!ok) *error = saved != 0 ? message("cannot write", path_, saved) : "cannot write '" + path_ + "'";
    abandon();
    return ok;
}

void SafeOutput::abandon() {
    if (owned_ && file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    owned_ = false;
    if (temporary_) ::unlinkat(dir_, temp_.c_str(), 0);
    if (dir_ >= 0 && g_guarded && g_guard_dir == dir_) release_guard();
    temporary_ = false;
    if (dir_ >= 0) ::close(dir_);
    dir_ = -1;
    mode_ = -1;
}

}  // namespace qv::cli
