// choices.h - the date library's fixed choices, each in one place with the
// reason for it. Every other file takes these values from here.
#ifndef QV_DATE_CHOICES_H
#define QV_DATE_CHOICES_H

#include <cstdint>

namespace qv::date {

// The short-date format used when the profile has none: day first, full
// stop between the fields, as most of the library's users write dates.
inline constexpr const char kDefaultFormat[] = "dd.mm.yyyy";

// Where the format lives in the profile, and the limit passed with the
// read: at most 199 characters and the zero byte reach the library.
inline constexpr const char kProfileSection[] = "intl";
inline constexpr const char kProfileKey[] = "sShortDate";
inline constexpr int kProfileValueLimit = 200;
// The buffer the value is read into: the limit and two bytes to spare.
inline constexpr int kProfileBufferSize = 202;

// The two-digit-year window: a typed year below 80 is 2000..2079 and one
// of 80..99 is 1980..1999, so the usual two-digit years of a user's recent
// past and near future mean what the user meant; 100 and above stand as
// typed (signed comparisons, so a negative year also gains 2000).
inline constexpr int16_t kTwoDigitYearPivot = 80;   // below: + 2000
inline constexpr int16_t kTwoDigitYearLimit = 100;  // below: + 1900
inline constexpr int16_t kTwoDigitYearBase = 1900;

// The window applied to a typed year, in 32-bit unsigned steps that
// vector lanes take as they are (no overflow: only years below 100 are
// raised).
inline constexpr int16_t widen_two_digit_year(int16_t year) {
    constexpr uint32_t kBelowLimit = kTwoDigitYearBase;         // 80..99: 1900
    constexpr uint32_t kBelowPivot = 2000 - kTwoDigitYearBase;  // below 80: 100 more
    const uint32_t widen = (year < kTwoDigitYearLimit ? kBelowLimit : 0u) +
                           (year < kTwoDigitYearPivot ? kBelowPivot : 0u);
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(year) + widen));
}

// The digit-run cut: a number text keeps its first 10 digits (further
// digits of the run are read and dropped), enough for any 32-bit value;
// a kept number above the 32-bit limit makes the scan fail, and a number
// that passes is taken by its low 16 bits.
inline constexpr uint8_t kNumberDigitsKept = 10;
inline constexpr uint32_t kNumberLimit = 2147483647u;

// A field of date text keeps at most 5 characters (every 16-bit value but
// the negative ones of five digits fits), the year field is right-aligned
// in 4 places, so the usual years line up.
inline constexpr uint8_t kFieldMax = 5;
inline constexpr uint8_t kYearFieldWidth = 4;

}  // namespace qv::date

#endif
