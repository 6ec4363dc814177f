// text_values.cpp - texts to values: integers by strict decimal text in
// the type's range, six-byte reals through parse_real, floats by the
// shortest-round-trip reading (and nan, inf, -inf), Booleans as true or
// false, ISO dates through the date library's own checks, texts as UTF-8.
#include "data/records/text_values.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "data/real48_text.h"
#include "date/calendar.h"

namespace qv::records {
namespace {

// An optional '-' and 1..20 decimal digits, within lo..hi (as signed or
// unsigned per `is_unsigned`).
bool parse_integer(std::string_view s, bool is_unsigned, int64_t lo, uint64_t hi, Value *v) {
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && s[i] == '-') neg = true, ++i;
    // The largest 64-bit value, 18446744073709551615, has 20 digits. Leading zeros count towards
    // the limit.
    if (i == s.size() || s.size() - i > 20) return false;
    uint64_t m = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        uint64_t digit = static_cast<uint64_t>(s[i] - '0');
        // Tests before multiplying, so m never wraps: with m = 1844674407370955161 a digit 5 still
        // fits, while a 6 lowers the bound to 1844674407370955160 and is refused.
        if (m > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
        m = m * 10 + digit;
    }
    if (neg) {
        // The magnitude of lo, formed without negating the smallest int64_t, which would overflow:
        // -128 gives 127 + 1 = 128. For lo = 0 the sum wraps to 0, so "-0" is the only negative
        // text an unsigned type takes.
        if (m > static_cast<uint64_t>(-(lo + 1)) + 1) return false;  // below lo (m == 0 is fine)
        v->i = m == 0 ? 0 : static_cast<int64_t>(0 - m);
        v->u = 0;
        return true;
    }
    if (m > hi) return false;
    v->i = static_cast<int64_t>(m);
    // Above the int64_t range only u holds the number; parse_value marks UInt64 values as UInt for
    // that reason.
    v->u = m;
    (void)is_unsigned;
    return true;
}

// yyyy-mm-dd, a valid date of the calendar.
bool parse_iso(std::string_view s, int16_t *d, int16_t *m, int16_t *y) {
    // With the length and both hyphens fixed, the digits stand at known places, and a four-digit
    // year fits int16_t.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    int v[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < len[k]; ++c) {
            char ch = s[static_cast<std::size_t>(from[k] + c)];
            if (ch < '0' || ch > '9') return false;
            v[k] = v[k] * 10 + (ch - '0');
        }
    *y = static_cast<int16_t>(v[0]);
    *m = static_cast<int16_t>(v[1]);
    *d = static_cast<int16_t>(v[2]);
    return date::CHECK_DATE(*d, *m, *y);
}

bool parse_float(std::string_view s, bool single, double *out) {
    static const struct {
        const char *text;
        double value;
    } kWords[] = {{"nan", std::numeric_limits<double>::quiet_NaN()},
                  {"-nan", -std::numeric_limits<double>::quiet_NaN()},
                  {"inf", std::numeric_limits<double>::infinity()},
                  {"-inf", -std::numeric_limits<double>::infinity()}};
    // These exact spellings come first because from_chars also reads other forms, such as "INF" or
    // "infinity"; the isnan and isinf tests below refuse those.
    for (const auto &w : kWords)
        if (s == w.text) {
            *out = w.value;
            return true;
        }
    if (s.empty() || s[0] == '+') return false;
    const char *b = s.data(), *e = s.data() + s.size();
    if (single) {
        // Read as a float directly, since going through double could round twice. A number beyond
        // float's range, such as 1e39, fails here although a double could hold it.
        float f;
        auto r = std::from_chars(b, e, f);
        if (r.ec != std::errc() || r.ptr != e || std::isnan(f) || std::isinf(f)) return false;
        *out = f;
        return true;
    }
    auto r = std::from_chars(b, e, *out);
    // The pointer test demands that the whole text was used, so "1.5x" fails.
    return r.ec == std::errc() && r.ptr == e && !std::isnan(*out) && !std::isinf(*out);
}

}  // namespace

// The token kind limits what a field accepts: CSV's Text can be a text or a number, while JSON's
// String and Number are kept apart. On success v may point into t.text or real_bytes, so both must
// outlive its use.
bool parse_value(const Field &f, const Token &t, Value *v, uint8_t *real_bytes, Message *why) {
    const bool text_kind = t.kind == TokenKind::Text || t.kind == TokenKind::String;
    const bool number_kind = t.kind == TokenKind::Text || t.kind == TokenKind::Number;
    const bool no_date = t.kind == TokenKind::Null || (text_kind && t.text.empty());
    char shown_text[80];
    cut(t.text, shown_text, sizeof shown_text);
    switch (f.type) {
    case Type::Int8:
    case Type::Int16:
    case Type::Int32:
    case Type::Int64:
    case Type::UInt8:
    case Type::UInt16:
    case Type::UInt32:
    case Type::UInt64: {
        // Relies on the unsigned types following the signed ones in the Type enum.
        const bool is_unsigned = f.type >= Type::UInt8;
        const unsigned bits = static_cast<unsigned>(8 * f.size);
        // 64 bits is a case apart because the shift or the negation would overflow. Int16 gives
        // -32768..32767, UInt16 0..65535.
        const int64_t lo = is_unsigned ? 0 : (bits == 64 ? std::numeric_limits<int64_t>::min() : -(int64_t{1} << (bits - 1)));
        const uint64_t hi = is_unsigned ? (bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << bits) - 1)
                                        : (uint64_t{1} << (bits - 1)) - 1;
        if (!number_kind || !parse_integer(t.text, is_unsigned, lo, hi, v)) {
            if (is_unsigned)
                return fail(why, "'%s' is not an integer in 0..%llu", shown_text, static_cast<unsigned long long>(hi));
            return fail(why, "'%s' is not an integer in %lld..%llu", shown_text, static_cast<long long>(lo),
                        static_cast<unsigned long long>(hi));
        }
        v->kind = f.type == Type::UInt64 ? ValueKind::UInt : ValueKind::Int;
        return true;
    }
    case Type::Real48: {
        data::ParseStatus st = number_kind ? data::parse_real(t.text, real_bytes) : data::ParseStatus::NotANumber;
        if (st == data::ParseStatus::NotANumber) return fail(why, "'%s' is not a decimal number", shown_text);
        if (st == data::ParseStatus::OutOfRange) return fail(why, "'%s' is beyond the 48-bit real's range", shown_text);
        v->kind = ValueKind::Real48;
        v->real = real_bytes;
        return true;
    }
    case Type::Float32:
    case Type::Float64:
        // JSON has no number for nan or infinity, so a String token may carry those but not a
        // finite value: "inf" in quotes passes, "1.5" in quotes does not. The isfinite test comes
        // last because v->d is set only once parse_float succeeds.
        if (t.kind == TokenKind::Null || t.kind == TokenKind::True || t.kind == TokenKind::False ||
            !parse_float(t.text, f.type == Type::Float32, &v->d) ||
            (t.kind == TokenKind::String && std::isfinite(v->d)))
            return fail(why, "'%s' is not a %s number", shown_text, f.type == Type::Float32 ? "float32" : "float64");
        v->kind = ValueKind::Float;
        return true;
    case Type::Bool:
        // A JSON string "true" is refused; only the bare word counts there, while CSV has nothing
        // but text to offer.
        if (t.kind == TokenKind::True || (t.kind == TokenKind::Text && t.text == "true")) v->i = 1;
        else if (t.kind == TokenKind::False || (t.kind == TokenKind::Text && t.text == "false")) v->i = 0;
        else return fail(why, "'%s' is not a Boolean (true or false)", shown_text);
        v->kind = ValueKind::Bool;
        return true;
    case Type::Jd:
    case Type::DbDate:
    case Type::Date:
        // A JSON null or an empty text means no date and succeeds, with day, month, year and jd
        // left as they were.
        if (no_date) {
            v->kind = ValueKind::NoDate;
            return true;
        }
        if (!(text_kind && parse_iso(t.text, &v->day, &v->month, &v->year)))
            return fail(why, "'%s' is not a valid date yyyy-mm-dd", shown_text);
        // The day number is computed only after parse_iso has accepted the date.
        v->jd = date::DATE_JD(v->day, v->month, v->year);
        v->kind = ValueKind::Date;
        return true;
    case Type::String:
    case Type::Chars:
    case Type::Text:
        // An empty text is a valid value of length 0, but a JSON null is refused.
        if (!text_kind) return fail(why, "'%s' is not a text", shown_text);
        v->kind = ValueKind::Text;
        v->text = reinterpret_cast<const uint8_t *>(t.text.data());
        v->len = t.text.size();
        return true;
    // Succeeds without touching v, so its kind says nothing about this field.
    case Type::Skip: return true;
    }
    return true;
}

}  // namespace qv::records
