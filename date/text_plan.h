// text_plan.h - the settings of date text turned into a plan of where
// each piece of a usual date goes: the places of its four digit pairs
// (day, month, century, year of the century) within the 10 characters, its
// first 8 characters with the two separators in place, and the settings
// themselves for every other date. The library makes its plan once, when it reads the settings at
// load; a caller with settings of its own makes one for them (a few
// constant steps).
#ifndef QV_DATE_TEXT_PLAN_H
#define QV_DATE_TEXT_PLAN_H

#include <bit>
#include <cstdint>

#include "date/settings.h"

namespace qv::date {

struct TextPlan {
    date_settings settings;
    // The first 8 characters with only the two separators in place (the
    // rest zero), as the word whose bytes in memory are those characters.
    uint64_t separators;
    uint8_t day_at, month_at, century_at, year_low_at;
};

namespace detail {
constexpr TextPlan make_plan(const date_settings &s, uint8_t day_at, uint8_t month_at, uint8_t century_at,
                             uint8_t year_low_at, unsigned first_separator_at, unsigned second_separator_at) {
    const auto sep = static_cast<uint64_t>(static_cast<uint8_t>(s.DATE_SEPARATOR));
    // Byte k of the word is character k: little-endian places the low byte
    // first, big-endian the high byte.
    const bool little = std::endian::native == std::endian::little;
    const unsigned first = 8 * (little ? first_separator_at : 7 - first_separator_at);
    const unsigned second = 8 * (little ? second_separator_at : 7 - second_separator_at);
    return TextPlan{s, sep << first | sep << second, day_at, month_at, century_at, year_low_at};
}
}  // namespace detail

// The month is always in the middle: day month year and month day year
// put the two-digit fields at 0 and 3, the separators at 2 and 5 and the
// year at 6; year month day puts the year at 0, the separators at 4 and
// 7, the month at 5 and the day at 8.
constexpr TextPlan text_plan(const date_settings &s) {
    switch (field_order(s)) {
    case field_order_t::day_month_year: return detail::make_plan(s, 0, 3, 6, 8, 2, 5);
    case field_order_t::year_month_day: return detail::make_plan(s, 8, 5, 0, 2, 4, 7);
    case field_order_t::month_day_year: break;
    }
    return detail::make_plan(s, 3, 0, 6, 8, 2, 5);
}

// The plan of g_library_settings, made by load_settings beside them.
extern TextPlan g_library_text_plan;

}  // namespace qv::date

#endif
