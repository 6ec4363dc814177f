// layout.h - the layout of a fixed-size binary record: named fields, each
// with a type and a place, parsed from a short text such as
//   opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]
#ifndef QV_TOOLS_RECORDS_LAYOUT_H
#define QV_TOOLS_RECORDS_LAYOUT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv::records {

enum class Type {
    Int8,
    Int16,
    Int32,
    UInt8,
    UInt16,
    UInt32,
    Real48,  // six-byte real
    Jd,      // 32-bit Julian day number
    DbDate,  // eight characters yyyymmdd
    Date,    // length byte and N characters in the user's short-date order
    String,  // length byte and N characters
    Chars,   // N characters, zero-padded
    Skip,    // N bytes not shown
};

struct Field {
    std::string name;  // empty for skip[N]
    Type type;
    std::size_t offset;  // from the start of the record
    std::size_t size;    // bytes in the record
    std::size_t chars;   // N of string[N], chars[N], date[N], skip[N]
};

struct Layout {
    std::vector<Field> fields;
    std::size_t record_size = 0;
    // The fields that are shown (all but skip[N]).
    std::size_t shown() const;
};

// Fields are separated by commas or new lines; '#' starts a comment that
// runs to the end of the line. A field is NAME:TYPE, or a bare skip[N].
// Names are letters, digits and '_' (not starting with a digit), unique.
// date alone is date[10]. On failure `error` says what is wrong.
bool parse_layout(std::string_view text, Layout *layout, std::string *error);

const char *type_name(Type t);

}  // namespace qv::records

#endif
