// profile_path.cpp - locates the user's profile file from the environment,
// and from the user database (getpwuid_r, safe beside other threads) when
// HOME is unset or not absolute.
#include "kernel/profile_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace qv::kernel {

namespace {

const char *non_empty(const char *s) { return (s != nullptr && *s != '\0') ? s : nullptr; }
const char *absolute(const char *s) { return (s != nullptr && *s == '/') ? s : nullptr; }

// The home folder of the user the process runs as; "" if it has none.
std::string database_home() {
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 && hint < (1 << 20) ? static_cast<size_t>(hint) : 4096);
    for (;;) {
        struct passwd entry {};
        struct passwd *found = nullptr;
        int err = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (err == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (err != 0 || found == nullptr) return {};
        const char *dir = absolute(found->pw_dir);
        return dir ? std::string(dir) : std::string();
    }
}

}  // namespace

std::string profile_path() {
    if (const char *p = non_empty(std::getenv("QV_PROFILE"))) return p;
    if (const char *x = absolute(std::getenv("XDG_CONFIG_HOME"))) return std::string(x) + "/qv/win.ini";
    std::string home;
    if (const char *h = absolute(std::getenv("HOME"))) home = h;
    else home = database_home();
    if (home.empty()) return {};
    return home + "/.config/qv/win.ini";
}

}  // namespace qv::kernel
