// profile.cpp - the user profile service (GetProfileString).
//
// The profile is an INI file. It is located on every call (so a host that
// changes QV_PROFILE sees the new file) and scanned line by line without
// building any index: profiles are small and the only reader asks once per
// load. Section and key names match without regard to ASCII case; blanks
// (spaces and tabs) around names and values are trimmed; ';' comment lines
// and lines that are neither "[section]" nor "key=value" are skipped. The
// first matching key of the first matching section wins.
//
// Only a regular file is read, and only its first MiB: a FIFO, a device, a
// terminal or a folder named as the profile counts as missing (with the
// reason kept for qv_profile_source), so nothing blocks, nothing reads the
// program's own input and nothing grows without bound. The file is opened
// without blocking and its kind is taken from the opened descriptor, so it
// cannot be swapped between the check and the read. A line cut by the MiB
// limit is dropped whole. The service runs inside a library's start-up:
// no exception leaves it (a failure gives the default).
#include <qv/qvplatform.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "kernel/profile_path.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Copies `value` into the caller's buffer, cut to size - 1 characters and
// zero-terminated; returns the number of characters before the zero.
int deliver(std::string_view value, char *buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    size_t n = value.size();
    if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(std::strlen(buffer));
}

constexpr size_t kMaxProfileBytes = size_t{1} << 20;  // what is read of a profile

// Why a profile is not read: the words that follow its path.
std::string why_not_regular(mode_t mode) {
    const char *kind = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "not a file";
    return std::string("is not a regular file (") + kind + ")";
}

std::string why_failed(int err) {
    if (err == ENOENT) return "not found";
    return std::string("cannot be read: ") + std::strerror(err);
}

// Opens the profile if it is a regular file; -1 with `reason` otherwise.
// The kind is checked on the path first (so no device is even opened) and
// again on the opened descriptor, which is what is read.
int open_profile(const std::string &path, std::string &reason) {
    if (path.empty()) {
        reason = "no profile: no QV_PROFILE, no absolute XDG_CONFIG_HOME or HOME, no home folder";
        return -1;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        reason = why_failed(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = why_not_regular(st.st_mode);
        return -1;
    }
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = why_failed(errno);
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = S_ISREG(st.st_mode) ? why_failed(errno) : why_not_regular(st.st_mode);
        close(fd);
        return -1;
    }
    return fd;
}

// Reads at most kMaxProfileBytes of the profile; a line that the limit
// cuts is dropped. False, with `reason`, if it is not read.
bool read_profile(const std::string &path, std::string &out, std::string &reason) {
    int fd = open_profile(path, reason);
    if (fd < 0) return false;
    char chunk[4096];
    bool ok = true;
    while (out.size() <= kMaxProfileBytes) {
        size_t want = std::min(sizeof chunk, kMaxProfileBytes + 1 - out.size());
        ssize_t got = read(fd, chunk, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = why_failed(errno);
            ok = false;
            break;
        }
        if (got == 0) break;
        out.append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    if (ok && out.size() > kMaxProfileBytes) {
        size_t eol = out.rfind('\n', kMaxProfileBytes - 1);
        out.resize(eol == std::string::npos ? 0 : eol + 1);
    }
    return ok;
}

// Finds the value of key in section; false if there is none.
bool find_value(std::string_view text, std::string_view section, std::string_view key,
                std::string_view &value) {
    bool in_section = false;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = trim(text.substr(0, eol));
        text = (eol == std::string_view::npos) ? std::string_view{} : text.substr(eol + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            if (close == std::string_view::npos) continue;  // not a section line
            in_section = same_name(trim(line.substr(1, close - 1)), section);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;  // neither form: skipped
        if (!in_section) continue;
        if (same_name(trim(line.substr(0, eq)), key)) {
            value = trim(line.substr(eq + 1));
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                int size) {
    std::string_view fallback = defaultValue ? defaultValue : "";
    if (buffer == nullptr || size <= 0) return 0;
    if (section == nullptr || key == nullptr) return deliver(fallback, buffer, size);
    try {
        std::string text, reason;
        std::string_view value;
        if (read_profile(qv::kernel::profile_path(), text, reason) && find_value(text, section, key, value))
            return deliver(value, buffer, size);
    } catch (...) {
        // Out of memory, most likely: the profile counts as missing.
    }
    return deliver(fallback, buffer, size);
}

extern "C" int qv_profile_source(char *path, size_t path_size, char *reason, size_t reason_size) {
    auto put = [](char *to, size_t size, std::string_view text) {
        if (to == nullptr || size == 0) return;
        size_t n = text.size() < size - 1 ? text.size() : size - 1;
        std::memcpy(to, text.data(), n);
        to[n] = '\0';
    };
    put(path, path_size, "");
    put(reason, reason_size, "cannot be read: out of memory");
    try {
        std::string where = qv::kernel::profile_path();
        std::string why;
        put(path, path_size, where);
        int fd = open_profile(where, why);
        put(reason, reason_size, why);
        if (fd < 0) return 0;
        close(fd);
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" int qv_profile_path(char *buffer, size_t size) { return qv_profile_source(buffer, size, nullptr, 0); }
