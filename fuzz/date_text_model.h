// date_text_model.h - plain models of the date library's text rules, for
// the fuzz targets to compare the library against: the number scan, the
// field order, the two-digit-year rule, the validity check, the field texts,
// the joined date text and the database form.
#ifndef QV_FUZZ_DATE_TEXT_MODEL_H
#define QV_FUZZ_DATE_TEXT_MODEL_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace qv::fuzz {

inline bool model_leap(int16_t year) {
    const uint16_t y = static_cast<uint16_t>(year);
    return y % 100 == 0 ? (y / 100) % 4 == 0 : y % 4 == 0;
}

inline int model_month_days(int16_t month, int16_t year) {
    if (month == 2) return model_leap(year) ? 29 : 28;
    const uint8_t m = static_cast<uint8_t>(month);
    return (m == 4 || m == 6 || m == 9 || m == 11) ? 30 : 31;
}

inline bool model_check_date(int16_t d, int16_t m, int16_t y) {
    return y >= 1582 && y <= 2399 && m >= 1 && m <= 12 && d >= 1 && d <= model_month_days(m, y);
}

// One number scan from the 1-based position pos over text[0..len).
inline bool model_scan(const char *text, int len, int &pos, int16_t &value) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (pos <= len && !digit(text[pos - 1])) ++pos;
    int kept = 0;
    int64_t number = 0;
    while (pos <= len && digit(text[pos - 1])) {
        if (kept < 10) {
            number = number * 10 + (text[pos - 1] - '0');
            ++kept;
        }
        ++pos;
    }
    if (kept == 0 || number > 2147483647) return false;
    value = static_cast<int16_t>(static_cast<uint16_t>(number & 0xFFFF));
    return true;
}

struct Dmy {
    int16_t d, m, y;
};

inline Dmy model_gettmj(uint8_t order, int16_t first, int16_t second, int16_t third) {
    Dmy r;
    if (order == 1) r = {first, second, third};
    else if (order == 2) r = {third, second, first};
    else r = {second, first, third};
    if (r.y < 80) r.y = static_cast<int16_t>(r.y + 2000);
    else if (r.y < 100) r.y = static_cast<int16_t>(r.y + 1900);
    return r;
}

// Day and month text: decimal cut to 5, "0" in front below 10, cut again.
inline std::string model_day_month_text(int16_t v) {
    std::string s = std::to_string(v).substr(0, 5);
    if (v < 10) s = ("0" + s).substr(0, 5);
    return s;
}

// Year text: decimal cut to 5, right-aligned in 4 places.
inline std::string model_year_text(int16_t v) {
    std::string s = std::to_string(v).substr(0, 5);
    while (s.size() < 4) s = " " + s;
    return s;
}

inline std::string model_date_text(uint8_t order, char sep, int16_t d, int16_t m, int16_t y) {
    const std::string dt = model_day_month_text(d), mt = model_day_month_text(m), yt = model_year_text(y);
    if (order == 1) return dt + sep + mt + sep + yt;
    if (order == 2) return yt + sep + mt + sep + dt;
    return mt + sep + dt + sep + yt;
}

inline std::string model_db_string(int16_t d, int16_t m, int16_t y) {
    return std::to_string(y).substr(0, 5) + model_day_month_text(m) + model_day_month_text(d);
}

inline std::string model_db_to_text(uint8_t order, char sep, const std::string &db) {
    auto piece = [&](size_t from, size_t n) { return from < db.size() ? db.substr(from, n) : std::string(); };
    const std::string y = piece(0, 4), m = piece(4, 2), d = piece(6, 2);
    if (order == 1) return d + sep + m + sep + y;
    if (order == 2) return y + sep + m + sep + d;
    return m + sep + d + sep + y;
}

}  // namespace qv::fuzz

#endif
