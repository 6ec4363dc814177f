// layout.h - the layout of a fixed-size binary record: named fields, each
// with a type and a place, compiled from a short text such as
//   opened:dbdate, principal:real48, rate:real48[12], term:uint16, name:chars[10]
#ifndef QV_DATA_RECORDS_LAYOUT_H
#define QV_DATA_RECORDS_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::records {

// In the order of qv_field_type.
enum class Type : uint8_t {
    Int8,
    Int16,
    Int32,
    Int64,
    UInt8,
    UInt16,
    UInt32,
    UInt64,
    Real48,   // six-byte real
    Float32,  // IEEE binary32
    Float64,  // IEEE binary64
    Bool,     // one byte, 0 or 1
    Jd,       // 32-bit Julian day number
    DbDate,   // eight characters yyyymmdd
    Date,     // length byte and N characters in the date order in force
    String,   // length byte and N characters
    Chars,    // N characters, zero-padded
    Text,     // N characters, trailing blanks and zeros trimmed
    Skip,     // N bytes not shown
};

struct Field {
    std::string name;   // column name (rate_3 for an element); empty for a bare skip[N]
    std::string group;  // the declared name; == name for a plain field
    std::size_t group_index = 0, group_size = 1;
    Type type = Type::Skip;
    bool big_endian = false;
    std::size_t offset = 0;  // from the start of the record
    std::size_t size = 0;    // bytes in the record
    std::size_t chars = 0;   // N of string[N], chars[N], text[N], date[N], skip[N]
    std::string type_text;   // "int32be", "chars[10]"
};

struct Layout {
    std::vector<Field> fields;
    std::vector<std::size_t> columns;  // indices of the shown fields (all but skip[N])
    std::size_t record_size = 0;
    bool has_date_text = false;  // a date[N] field
};

struct LayoutError {
    unsigned line = 0, column = 0;  // 1-based
    std::string message;
};

// The most a layout text and a record may hold.
inline constexpr std::size_t kLayoutTextMax = std::size_t{16} << 20;
inline constexpr std::size_t kRecordSizeMax = std::size_t{1} << 20;

// Fields are separated by commas or new lines; '#' starts a comment that
// runs to the end of the line. A field is NAME:TYPE, or a bare skip[N].
// Names are letters, digits and '_' (not starting with a digit), unique as
// column names. date alone is date[10]. One pass, linear in the text.
bool parse_layout(std::string_view text, Layout *layout, LayoutError *error);

bool is_integer(Type t);
// The type's word as written ("int32", "real48", "chars").
const char *type_word(Type t);

}  // namespace qv::records

#endif
