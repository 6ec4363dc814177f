// profile_path.cpp - locates the user's profile file from the environment.
#include "kernel/profile_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace qv::kernel {

namespace {
const char *non_empty(const char *s) { return (s != nullptr && *s != '\0') ? s : nullptr; }
}  // namespace

std::string profile_path() {
    if (const char *p = non_empty(std::getenv("QV_PROFILE"))) return p;
    if (const char *x = non_empty(std::getenv("XDG_CONFIG_HOME"))) return std::string(x) + "/qv/win.ini";
    const char *home = non_empty(std::getenv("HOME"));
    if (home == nullptr) {
        struct passwd *pw = getpwuid(getuid());
        if (pw != nullptr) home = non_empty(pw->pw_dir);
    }
    if (home == nullptr) return {};
    return std::string(home) + "/.config/qv/win.ini";
}

}  // namespace qv::kernel
