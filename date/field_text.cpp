// field_text.cpp - the field texts as small fixed-capacity values, formed
// by the same character emitter that writes date text in place.
#include "date/field_text.h"

#include "date/field_emit.h"

namespace qv::date {

namespace {
field_text collect(int16_t value, bool zero_below_10, uint8_t width)
{
    field_text f{};
    auto put = [&f](char ch) { f.c[f.len++] = ch; };
    emit_field(value, zero_below_10, width, put);
    return f;
}
}  // namespace

field_text day_month_text(int16_t value) { return collect(value, true, 0); }

field_text year_text(int16_t value) { return collect(value, false, 4); }

field_text plain_year_text(int16_t value) { return collect(value, false, 0); }

}  // namespace qv::date
