// real_text.cpp - decimal and hex forms of 48-bit reals.
//
// Decimal text goes through the data library both ways: reading rounds
// the exact decimal value to the nearest 48-bit real (any number of
// digits, any exponent), writing gives the fewest digits that read back
// as the same six bytes. The zeros that no decimal reads back as (a
// negative zero, fraction bits under an exponent byte of 0) are written
// as 0 with their kind named.
#include "tools/qv/real_text.h"

#include <cstring>

#include <qv/qvdata.h>

namespace qv::cli {

bool parse_decimal_real(Ctx &ctx, std::string_view s, const char *what, qv_real48 *r) {
    char shown[200];
    if (s.empty()) return fail(ctx, "%s: missing number", what);
    qv_real48 v;
    switch (qv_real48_parse(s.data(), s.size(), &v)) {
    case QV_DATA_OK:
    case QV_DATA_UNDERFLOW:  // below the smallest 48-bit real: six zero bytes
    case QV_DATA_ZERO_FORM:  // "-0": the negative zero
        *r = v;
        return true;
    case QV_DATA_RANGE:
        quote(shown, sizeof shown, s);
        return fail(ctx, "%s: %s is out of range of the 48-bit real (magnitude below 1.7014118346e38)",
                    what, shown);
    default:
        quote(shown, sizeof shown, s);
        return fail(ctx, "%s: %s is not a decimal number", what, shown);
    }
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
    char text[QV_REAL48_SHORTEST_SIZE];
    std::size_t len = 0;
    qv_real48_format(r, QV_REAL48_SHORTEST, 0, text, sizeof text, &len);
    out.write(text, len);
    qv_real48_kind kind = QV_REAL48_NORMAL;
    qv_real48_classify(r, &kind);
    if (kind == QV_REAL48_NEGATIVE_ZERO) out.str(" (negative zero)");
    else if (kind == QV_REAL48_FRACTION_ZERO) out.str(" (zero with fraction bits)");
}

void put_real_hex(Out &out, const qv_real48 &r) { out.hex(r.b, 6); }

}  // namespace qv::cli
