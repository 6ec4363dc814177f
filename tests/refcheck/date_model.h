// date_model.h - a plain, step-by-step model of the calendar conversions
// (ACM Algorithm 199 as the date library computes it, with its 8-bit month
// test and century and its 16-bit quotient), kept apart from the library's
// own code so that the two can be compared.
#ifndef QV_TESTS_REFCHECK_DATE_MODEL_H
#define QV_TESTS_REFCHECK_DATE_MODEL_H

#include <cstdint>

namespace qv::refcheck {

struct Ymd {
    int16_t day, month, year;
};

// Date to Julian day number, step by step.
inline int32_t model_date_jd(int16_t day, int16_t month, int16_t year) {
    // Step 1: the year begins in March; the month test reads the low 8 bits
    // of the month as an unsigned number.
    int32_t m;
    int32_t y;
    if (static_cast<uint8_t>(month) <= 2) {
        m = month + 9;
        y = static_cast<int16_t>(year - 1);
    } else {
        m = month - 3;
        y = year;
    }
    // Step 2: century and year of the century from the unsigned 16-bit year;
    // the century is held in 8 bits.
    const uint16_t uy = static_cast<uint16_t>(y);
    const uint8_t c = static_cast<uint8_t>(uy / 100);
    const int32_t a = uy % 100;
    // Step 3: the sum in 32 bits, the day added as an unsigned 16-bit number.
    int32_t jd = (146097 * static_cast<int32_t>(c)) / 4;
    jd += (1461 * a) / 4;
    jd += (153 * m + 2) / 5;
    jd += static_cast<int32_t>(static_cast<uint16_t>(day));
    jd += 1721119;
    return jd;
}

// Julian day number to date, step by step.
inline Ymd model_jd_date(int32_t jd) {
    const int32_t j = jd - 1721119;                       // step 1
    int32_t x = 4 * j - 1;                                // step 2
    const uint16_t q = static_cast<uint16_t>(x / 48699);  // step 3, 16 bits
    const int32_t c = q / 3;
    x = x - 146097 * c;  // step 4
    const int32_t d = x / 4;
    const int32_t t = 4 * d + 3;  // step 5
    const int32_t a = t / 1461;
    const int32_t e = ((t % 1461) + 4) / 4;
    const int32_t u = 5 * e - 3;  // step 6
    const int32_t m = u / 153;
    const int32_t day = ((u % 153) + 5) / 5;
    int16_t year = static_cast<int16_t>(100 * c + a);  // step 7
    int16_t month;
    if (m < 10) {  // step 8
        month = static_cast<int16_t>(m + 3);
    } else {
        month = static_cast<int16_t>(m - 9);
        year = static_cast<int16_t>(year + 1);
    }
    return {static_cast<int16_t>(day), month, year};
}

}  // namespace qv::refcheck

#endif
