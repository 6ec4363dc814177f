// profile_fuzz - the profile reader on arbitrary file contents. The input
// is written to a temporary file that QV_PROFILE names; GetProfileString is
// asked for the short-date format as the date library's load asks for it
// and for a section and key taken from the input with any buffer size, into
// buffers with guard bytes: the value is zero-terminated, at most size - 1
// characters, the result is its length, and nothing is written outside the
// buffer. The format read is then turned into the date settings, which must
// follow the first-letter and separator rules.
//
// Input: buffer size byte, section name and key name (each a length byte
// and up to 15 characters), then the file contents.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <qv/qvplatform.h>

#include "date/settings.h"
#include "fuzz/fuzz_check.h"

using namespace qv::fuzz;

namespace {

constexpr uint8_t kGuard = 0xC3;

const std::string &profile_file() {
    static const std::string path = [] {
        char name[] = "/tmp/qv-profile-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        QV_FUZZ_CHECK(fd >= 0);
        close(fd);
        setenv("QV_PROFILE", name, 1);
        return std::string(name);
    }();
    return path;
}

std::string take_name(Input &in) {
    const size_t n = in.byte() % 16;
    std::string s;
    for (size_t i = 0; i < n && !in.empty(); ++i) {
        const char c = static_cast<char>(in.byte());
        if (c != '\0') s += c;
    }
    return s;
}

// Asks for section/key with a buffer of `size` bytes between guards.
std::string ask(const char *section, const char *key, const char *fallback, int size) {
    static uint8_t area[16 + 256 + 16];
    std::memset(area, kGuard, sizeof area);
    char *buffer = reinterpret_cast<char *>(area + 16);
    const int n = GetProfileString(section, key, fallback, buffer, size);
    for (size_t i = 0; i < 16; ++i) QV_FUZZ_CHECK(area[i] == kGuard);
    if (size <= 0) {
        QV_FUZZ_CHECK(n == 0);
        for (size_t i = 16; i < sizeof area; ++i) QV_FUZZ_CHECK(area[i] == kGuard);
        return std::string();
    }
    QV_FUZZ_CHECK(n >= 0 && n <= size - 1);
    QV_FUZZ_CHECK(buffer[n] == '\0');
    QV_FUZZ_CHECK(std::strlen(buffer) == static_cast<size_t>(n));
    for (size_t i = 16 + static_cast<size_t>(size); i < sizeof area; ++i) QV_FUZZ_CHECK(area[i] == kGuard);
    return std::string(buffer, static_cast<size_t>(n));
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void check_settings(const std::string &format) {
    const qv::date::date_settings s = qv::date::settings_from_format(format.c_str());
    const char first = upper(format.empty() ? '\0' : format[0]);
    QV_FUZZ_CHECK(s.DATE_ORDER == (first == 'M' ? 0 : first == 'Y' ? 2
                                                                   : 1));
    char sep = '\0';
    for (size_t i = 1; i < format.size(); ++i) {
        const char c = upper(format[i]);
        if (c != 'D' && c != 'M' && c != 'Y') {
            sep = format[i];
            break;
        }
    }
    QV_FUZZ_CHECK(s.DATE_SEPARATOR == sep);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = profile_file();
    Input in(data, size);
    const int bufsize = static_cast<int>(in.byte()) - 8;  // -8..247
    const std::string section = take_name(in), key = take_name(in);

    FILE *f = std::fopen(path.c_str(), "wb");
    QV_FUZZ_CHECK(f != nullptr);
    if (in.remaining() > 0) QV_FUZZ_CHECK(std::fwrite(in.rest(), 1, in.remaining(), f) == in.remaining());
    QV_FUZZ_CHECK(std::fclose(f) == 0);

    // As the date library's load reads it: a zero-filled 202-byte buffer
    // with a limit of 200.
    const std::string format = ask("intl", "sShortDate", "dd.mm.yyyy", 200);
    QV_FUZZ_CHECK(format.size() <= 199);
    check_settings(format);

    const std::string value = ask(section.c_str(), key.c_str(), "fallback-value", bufsize);
    if (bufsize > 0) QV_FUZZ_CHECK(value.size() < static_cast<size_t>(bufsize));
    ask(nullptr, key.c_str(), "x", bufsize);
    ask(section.c_str(), nullptr, nullptr, bufsize);
    return 0;
}
