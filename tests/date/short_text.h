// short_text.h - test helpers between short strings and std::string.
#ifndef QV_TESTS_DATE_SHORT_TEXT_H
#define QV_TESTS_DATE_SHORT_TEXT_H

#include <cstring>
#include <string>
#include <string_view>

#include "qv/qvtypes.h"

inline qv_short_string short_string(std::string_view s) {
    qv_short_string r;
    std::memset(&r, 0x5A, sizeof r);  // junk past the length
    r.len = static_cast<uint8_t>(s.size());
    std::memcpy(r.text, s.data(), s.size());
    return r;
}

inline std::string text_of(const qv_short_string &s) {
    return std::string(s.text, s.len);
}

#endif
