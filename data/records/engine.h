// engine.h - a compiled layout: the fields, the code page and the date
// settings of its texts, and the column descriptions handed out through
// the C interface. Immutable once compiled, so any number of threads may
// use one at once.
#ifndef QV_DATA_RECORDS_ENGINE_H
#define QV_DATA_RECORDS_ENGINE_H

#include <cstddef>
#include <string>
#include <vector>

#include <qv/qvdata.h>

#include "data/records/codepage.h"
#include "data/records/layout.h"
#include "date/settings.h"

namespace qv::records {

// What the text writer needs of a column, together: its field, and for
// JSON Lines the key that opens it ("rate": for the first element of a
// repeated field, none for the others) and whether an array opens before
// it or closes after it.
struct ColumnPlan {
    const Field *field;
    std::string key;  // "\"rate\":" for JSON, empty after the first element
    bool opens_array, closes_array;
};

}  // namespace qv::records

struct qv_layout {
    qv::records::Layout layout;
    qv::records::CodePage cp;
    qv::date::date_settings dates;  // of date[N] fields
    bool dates_from_profile = true;
    std::string date_format;  // as given, or as the profile gave it
    std::vector<qv_field_info> columns;
    std::vector<qv::records::ColumnPlan> plan;  // one per column
};

namespace qv::records {

// Compiles a layout; false with `error` filled (line 0 for what is not
// about a place in the text). May throw std::bad_alloc.
qv_data_status compile(std::string_view text, const qv_layout_options *options, qv_layout *out,
                       LayoutError *error);

// The text of qv_layout_describe.
std::string describe(const qv_layout &l);

// The most UTF-8 bytes one value of a text field gives (before quoting).
std::size_t text_bound(const qv_layout &l, const Field &f);

}  // namespace qv::records

#endif
