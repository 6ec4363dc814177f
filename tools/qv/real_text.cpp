// real_text.cpp - decimal and hex forms of 48-bit reals.
//
// Decimal to real goes through the double nearest the text and the
// component's from_double, after a range test that keeps every input away
// from the conversion's runtime error. Real to decimal looks for the
// fewest significant digits (1..17) whose reading converts back to the
// same bytes; more digits never read back worse, so a binary search finds
// the fewest in about four tries.
#include "tools/qv/real_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "math/real48/real48.h"

namespace qv::cli {
namespace {

// Halfway between the largest 48-bit real and the next power of two: from
// here on from_double rounds past the exponent range.
const double kRoundsOutOfRange = std::ldexp(2.0 - std::ldexp(1.0, -40), 126);

bool same(const qv_real48 &a, const qv_real48 &b) { return std::memcmp(a.b, b.b, 6) == 0; }

bool reads_back(const char *text, std::size_t len, const qv_real48 &r) {
    double v = 0;
    auto res = std::from_chars(text, text + len, v);
    if (res.ec != std::errc() || std::fabs(v) >= kRoundsOutOfRange) return false;
    return same(real48::from_double(v), r);
}

}  // namespace

bool parse_decimal_real(Ctx &ctx, std::string_view s, const char *what, qv_real48 *r) {
    char shown[200];
    if (s.empty()) return fail(ctx, "%s: missing number", what);
    char buf[128];
    bool digit = false, allowed = true;
    for (char c : s) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') allowed = false;
    }
    if (!digit || !allowed || s.size() >= sizeof buf) {
        quote(shown, sizeof shown, s);
        return fail(ctx, "%s: %s is not a decimal number", what, shown);
    }
    std::memcpy(buf, s.data(), s.size());
    buf[s.size()] = '\0';
    errno = 0;
    char *end = nullptr;
    double v = std::strtod(buf, &end);
    if (end != buf + s.size()) {
        quote(shown, sizeof shown, s);
        return fail(ctx, "%s: %s is not a decimal number", what, shown);
    }
    if ((errno == ERANGE && std::fabs(v) > 1.0) || std::fabs(v) >= kRoundsOutOfRange) {
        quote(shown, sizeof shown, s);
        return fail(ctx, "%s: %s is out of range of the 48-bit real (magnitude below 1.7014118346e38)",
                    what, shown);
    }
    *r = real48::from_double(v);
    return true;
}

bool parse_hex_real(Ctx &ctx, std::string_view s, const char *what, qv_real48 *r) {
    char shown[200];
    std::string_view body = s;
    if (body.starts_with("0x") || body.starts_with("0X")) body.remove_prefix(2);
    int digits = 0;
    qv_real48 out{};
    for (char c : body) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c == ' ' || c == ':' || c == '_') continue;
        else {
            quote(shown, sizeof shown, s);
            return fail(ctx, "%s: %s is not six hex bytes", what, shown);
        }
        if (digits == 12) {
            quote(shown, sizeof shown, s);
            return fail(ctx, "%s: %s has more than six bytes", what, shown);
        }
        out.b[digits / 2] = static_cast<uint8_t>(out.b[digits / 2] << 4 | v);
        ++digits;
    }
    if (digits != 12) {
        quote(shown, sizeof shown, s);
        return fail(ctx, "%s: %s is not six hex bytes (12 hex digits)", what, shown);
    }
    *r = out;
    return true;
}

bool parse_real(Ctx &ctx, std::string_view s, const char *what, qv_real48 *r) {
    bool hex = s.starts_with("0x") || s.starts_with("0X") ||
               s.find_first_of(" :") != std::string_view::npos;
    return hex ? parse_hex_real(ctx, s, what, r) : parse_decimal_real(ctx, s, what, r);
}

void put_real_decimal(Out &out, const qv_real48 &r) {
    if (r.b[0] == 0) {
        out.str((r.b[5] & 0x80) ? "-0" : "0");
        return;
    }
    double v = real48::to_double(r);
    char buf[64];
    int lo = 1, hi = 17;
    std::size_t best_len = 0;
    char best[64];
    while (lo <= hi) {
        int p = (lo + hi) / 2;
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, p);
        auto len = static_cast<std::size_t>(res.ptr - buf);
        if (reads_back(buf, len, r)) {
            std::memcpy(best, buf, len);
            best_len = len;
            hi = p - 1;
        } else {
            lo = p + 1;
        }
    }
    if (best_len == 0) {  // never: 17 digits always read back as the double
        auto res = std::to_chars(best, best + sizeof best, v);
        best_len = static_cast<std::size_t>(res.ptr - best);
    }
    // Numbers below 1e12 read better without an exponent
    // ("10", not "1e+01"); extra digits still read back the same.
    std::string_view shown(best, best_len);
    std::size_t e = shown.find('e');
    if (e != std::string_view::npos && shown[e + 1] == '+') {
        int exponent = 0;
        std::from_chars(best + e + 2, best + best_len, exponent);
        if (exponent < 12) {
            auto res = std::to_chars(best, best + sizeof best, v, std::chars_format::general,
                                     exponent + 1);
            best_len = static_cast<std::size_t>(res.ptr - best);
        }
    }
    out.write(best, best_len);
}

void put_real_hex(Out &out, const qv_real48 &r) { out.hex(r.b, 6); }

}  // namespace qv::cli
