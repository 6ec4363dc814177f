// profile.cpp - the user profile service (GetProfileString).
//
// The profile is an INI file. It is located on every call (so a host that
// changes QV_PROFILE sees the new file) and scanned line by line without
// building any index: profiles are small and the only reader asks once per
// load. Section and key names match without regard to ASCII case; blanks
// (spaces and tabs) around names and values are trimmed; ';' comment lines
// and lines that are neither "[section]" nor "key=value" are skipped. The
// first matching key of the first matching section wins.
#include <qv/qvplatform.h>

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

// Reads the whole file; false if it cannot be opened or read.
bool read_file(const std::string &path, std::string &out) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    char chunk[4096];
    size_t got;
    bool ok = true;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, got);
    if (std::ferror(f)) ok = false;
    std::fclose(f);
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
    std::string path = qv::kernel::profile_path();
    std::string text;
    if (path.empty() || !read_file(path, text)) return deliver(fallback, buffer, size);
    std::string_view value;
    if (!find_value(text, section, key, value)) return deliver(fallback, buffer, size);
    return deliver(value, buffer, size);
}

extern "C" int qv_profile_path(char *buffer, size_t size) {
    std::string path = qv::kernel::profile_path();
    if (buffer != nullptr && size > 0) {
        size_t n = path.size() < size - 1 ? path.size() : size - 1;
        std::memcpy(buffer, path.data(), n);
        buffer[n] = '\0';
    }
    if (path.empty()) return 0;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 0;
    std::fclose(f);
    return 1;
}
