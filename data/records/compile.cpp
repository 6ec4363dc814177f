// compile.cpp - a layout text to a compiled layout: the fields, the code
// page tables, the date settings of date[N] fields (checked to read back
// what they write), and one qv_field_info per column.
#include <cstdio>

#include "data/date_array.h"
#include "data/records/engine.h"
#include "date/date_text.h"
#include "date/parse.h"

namespace qv::records {
namespace {

// Builds a qv_layout from a layout text and its options, and prints a finished one as a table.
// compile works in a fixed order: it parses the fields, builds the code page, settles the date
// settings, and then derives the columns and the writer's plan from all three, stopping at the
// first failure. column_of sorts the field types into the column kinds, with the integers other
// than UInt64 falling to the signed 64-bit default. text_bound reads the code page, so it gives a
// right answer only after that step. describe needs a layout that compiled without error.
qv_column_kind column_of(Type t) {
    switch (t) {
    case Type::UInt64: return QV_COLUMN_UINT64;
    case Type::Real48:
    case Type::Float32:
    case Type::Float64: return QV_COLUMN_DOUBLE;
    case Type::Bool: return QV_COLUMN_BOOL;
    case Type::Jd:
    case Type::DbDate:
    case Type::Date: return QV_COLUMN_DAY;
    case Type::String:
    case Type::Chars:
    case Type::Text:
    case Type::Skip: return QV_COLUMN_TEXT;
    default: return QV_COLUMN_INT64;
    }
}

// The date text of a few dates under the settings reads back as the same
// date, so that every date written into a date[N] field can be read.
bool dates_read_back(const date::date_settings &s) {
    // The first date has a day and a month that are both at most 12, so swapping them still gives
    // a valid date (3 May for 5 March) and only the comparison below catches it. The others try
    // the first Gregorian day of 1582, a leap day in a century year and a late year.
    const int16_t dates[][3] = {{5, 3, 1995}, {31, 12, 2399}, {15, 10, 1582}, {1, 1, 2000}, {29, 2, 1600}};
    for (const auto &d : dates) {
        qv_short_string t = date::MAKEDATESTRING(s, d[0], d[1], d[2]);
        int16_t day = 0, month = 0, year = 0;
        if (!date::GETDATUM(s, &t, &day, &month, &year) || day != d[0] || month != d[1] || year != d[2])
            return false;
    }
    return true;
}

const char *order_text(const date::date_settings &s) {
    switch (date::field_order(s)) {
    case date::field_order_t::day_month_year: return "day month year";
    case date::field_order_t::year_month_day: return "year month day";
    default: return "month day year";
    }
}

}  // namespace

std::size_t text_bound(const qv_layout &l, const Field &f) {
    // Skip counts as a text column in column_of but yields no text, hence the separate test. A
    // 10-character field gives 40 with a code page and 10 in UTF-8 mode. decode_to sizes its
    // scratch from this bound, so it must not be too small.
    if (column_of(f.type) != QV_COLUMN_TEXT || f.type == Type::Skip) return 0;
    // Code pages give at most four UTF-8 bytes a byte; UTF-8 is copied.
    return l.cp.utf8_mode ? f.chars : 4 * f.chars;
}

// The out object must start empty, because columns and plan are appended to, and after a failure
// it is left partly filled. A bad layout text gives QV_DATA_LAYOUT; a bad encoding or date format
// gives QV_DATA_ARGUMENT with place 0, 0.
qv_data_status compile(std::string_view text, const qv_layout_options *options, qv_layout *out, LayoutError *error) {
    if (!parse_layout(text, &out->layout, error)) return QV_DATA_LAYOUT;
    const char *encoding = options && options->encoding ? options->encoding : "windows-1252";
    std::string why;
    if (!make_code_page(encoding, &out->cp, &why)) {
        *error = LayoutError{0, 0, "encoding: " + why};
        return QV_DATA_ARGUMENT;
    }
    qv_date_settings ds{};
    if (options && options->date_format) {
        data::settings_from_format(options->date_format, &ds);
        out->dates_from_profile = false;
        out->date_format = options->date_format;
    } else {
        data::settings_user(&ds);
        out->dates_from_profile = true;
    }
    out->dates = date::date_settings{ds.order, ds.separator};
    // Only a layout with date[N] fields is refused here; without them the separator is not tested.
    if (out->layout.has_date_text && !dates_read_back(out->dates)) {
        char sep[8];
        unsigned char c = static_cast<unsigned char>(ds.separator);
        std::snprintf(sep, sizeof sep, c >= 0x20 && c < 0x7F ? "'%c'" : "0x%02X", c);
        std::string what = out->dates_from_profile ? "the user's profile" : "'" + out->date_format + "'";
        *error = LayoutError{0, 0,
                             "date format: " + what + " has the separator " + sep +
                                 ", so the date text of date[N] fields would not read back (a format such as "
                                 "dd.MM.yyyy serves)"};
        return QV_DATA_ARGUMENT;
    }
    out->columns.reserve(out->layout.columns.size());
    for (std::size_t i : out->layout.columns) {
        const Field &f = out->layout.fields[i];
        qv_field_info c{};
        // The name pointers here and the Field pointer in the plan point into out->layout, so its
        // fields must not be changed or reallocated afterwards, and a plain copy of the qv_layout
        // would still point into the source.
        c.name = f.name.c_str();
        c.group = f.group.c_str();
        c.group_index = f.group_index;
        c.group_size = f.group_size;
        c.type = static_cast<qv_field_type>(f.type);
        c.big_endian = f.big_endian ? 1 : 0;
        c.offset = f.offset;
        c.size = f.size;
        c.chars = f.chars;
        c.column = column_of(f.type);
        c.text_bound = text_bound(*out, f);
        c.type_text = f.type_text.c_str();
        out->columns.push_back(c);
        // A group of one is still an array when the element's name differs from the group's; its
        // single column then both opens and closes it. In a group of three, index 0 carries the
        // key and opens, index 1 does neither, and index 2 closes since 2 + 1 == 3.
        const bool array = f.group_size > 1 || f.name != f.group;
        ColumnPlan p{&f, f.group_index == 0 ? "\"" + f.group + "\":" : std::string(), array && f.group_index == 0,
                     array && f.group_index + 1 == f.group_size};
        out->plan.push_back(std::move(p));
    }
    return QV_DATA_OK;
}

std::string describe(const qv_layout &l) {
    // Four is the width of the heading "type", so the column is never narrower than its title.
    std::size_t wide = 4;
    for (const Field &f : l.layout.fields) wide = std::max(wide, f.type_text.size());
    std::string s;
    char line[160];
    std::snprintf(line, sizeof line, "%8s %8s  %-*s  %s\n", "offset", "size", static_cast<int>(wide), "type", "name");
    s += line;
    for (const Field &f : l.layout.fields) {
        std::snprintf(line, sizeof line, "%8zu %8zu  %-*s  ", f.offset, f.size, static_cast<int>(wide),
                      f.type_text.c_str());
        s += line;
        s += f.name;
        s += '\n';
    }
    std::snprintf(line, sizeof line, "record: %zu bytes, %zu columns, text in %s\n", l.layout.record_size,
                  l.columns.size(), l.cp.name);
    s += line;
    unsigned char sep = static_cast<unsigned char>(l.dates.DATE_SEPARATOR);
    char sep_text[16];
    // A printable separator is shown in quotes and others in hex, so a tab appears as 0x09.
    std::snprintf(sep_text, sizeof sep_text, sep >= 0x20 && sep < 0x7F ? "'%c'" : "0x%02X", sep);
    std::snprintf(line, sizeof line, "date[N]: %s, separator %s, from ", order_text(l.dates), sep_text);
    s += line;
    s += l.dates_from_profile ? std::string("the user's profile") : "the date format '" + l.date_format + "'";
    s += '\n';
    return s;
}

}  // namespace qv::records
