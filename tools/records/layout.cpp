// layout.cpp - parsing a record layout text into fields with offsets.
//
// One pass over the items between commas and new lines: each is split at
// its colon into a name and a type word, the type word optionally followed
// by a count in brackets; offsets are the running sum of field sizes.
#include "tools/records/layout.h"

#include <charconv>

namespace qv::records {
namespace {

// Turns a layout text into a list of fields with their sizes and offsets, all driven by one table
// of type words. parse_layout cuts the text into items and strips comments; parse_item checks each
// item against the table and appends a field at the current record size. The first bad item ends
// the parse with a message in *error, and the layout is then only partly filled. type_name reads
// the same table the other way, from type to word.
struct TypeInfo {
    const char *name;
    Type type;
    std::size_t size;  // 0: needs [N]; the size then derives from N
    bool counted;
};

const TypeInfo kTypes[] = {
    {"int8", Type::Int8, 1, false},
    {"int16", Type::Int16, 2, false},
    {"int32", Type::Int32, 4, false},
    {"uint8", Type::UInt8, 1, false},
    {"uint16", Type::UInt16, 2, false},
    {"uint32", Type::UInt32, 4, false},
    {"real48", Type::Real48, 6, false},
    {"jd", Type::Jd, 4, false},
    {"dbdate", Type::DbDate, 8, false},
    {"date", Type::Date, 0, true},
    {"string", Type::String, 0, true},
    {"chars", Type::Chars, 0, true},
    {"skip", Type::Skip, 0, true},
};

constexpr std::size_t kMaxCount = 255;       // string[N], date[N]: one length byte
constexpr std::size_t kMaxBytes = 1u << 20;  // chars[N], skip[N], whole record
constexpr std::size_t kDefaultDateChars = 10;

// The carriage return counts as blank because items are split at the line feed alone, so lines
// ending CR LF leave one behind.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Names are later copied unescaped into the CSV header and JSON keys, so widening this set would
// call for quoting there.
bool valid_name(std::string_view s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

bool parse_item(std::string_view item, Layout *layout, std::string *error) {
    std::string_view name, type = item;
    std::size_t colon = item.find(':');
    // Without a colon the whole item is the type and the name stays empty, which only skip may do.
    // With a colon a name is required, even for skip.
    if (colon != std::string_view::npos) {
        name = trim(item.substr(0, colon));
        type = trim(item.substr(colon + 1));
        if (!valid_name(name)) {
            *error = "field name '" + std::string(name) + "' is not a name (letters, digits, _)";
            return false;
        }
    }
    std::string_view word = type;
    std::size_t count = 0;
    bool has_count = false;
    std::size_t open = type.find('[');
    if (open != std::string_view::npos) {
        word = trim(type.substr(0, open));
        std::string_view rest = type.substr(open + 1);
        // Both callers' paths have trimmed the type, so the bracket must be its very last
        // character; "chars[4]x" fails here.
        if (rest.empty() || rest.back() != ']') {
            *error = "type '" + std::string(type) + "' lacks its closing ']'";
            return false;
        }
        rest = trim(rest.substr(0, rest.size() - 1));
        auto res = std::from_chars(rest.data(), rest.data() + rest.size(), count);
        // The number must use up all the text between the brackets: "12x", "-3", an empty pair, 0
        // and a value too big for size_t are all refused.
        if (rest.empty() || res.ec != std::errc() || res.ptr != rest.data() + rest.size() || count == 0) {
            *error = "type '" + std::string(type) + "' needs a count of 1 or more in its brackets";
            return false;
        }
        has_count = true;
    }
    const TypeInfo *info = nullptr;
    for (const TypeInfo &t : kTypes)
        if (word == t.name) info = &t;
    if (info == nullptr) {
        *error = "unknown type '" + std::string(type) + "'";
        return false;
    }
    if (has_count && !info->counted) {
        *error = "type '" + std::string(word) + "' takes no count";
        return false;
    }
    // A bare "date" means date[10], which takes 11 bytes with its length byte.
    if (info->type == Type::Date && !has_count) {
        count = kDefaultDateChars;
        has_count = true;
    }
    if (info->counted && !has_count) {
        *error = "type '" + std::string(word) + "' needs a count, as in " + word.data() + "[10]";
        return false;
    }
    bool length_byte = info->type == Type::String || info->type == Type::Date;
    if (length_byte && count > kMaxCount) {
        *error = "type '" + std::string(type) + "': at most 255 characters after a length byte";
        return false;
    }
    // Checked before any adding, so the sums below stay small and cannot wrap around.
    if (count > kMaxBytes) {
        *error = "type '" + std::string(type) + "' is too large";
        return false;
    }
    if (name.empty() && info->type != Type::Skip) {
        *error = "field '" + std::string(item) + "' needs a name, as in name:" + std::string(type);
        return false;
    }
    // Nameless skips may repeat freely, but a skip that was given a name takes part in the
    // duplicate check.
    for (const Field &f : layout->fields)
        if (!name.empty() && f.name == name) {
            *error = "field name '" + std::string(name) + "' is used twice";
            return false;
        }
    Field f;
    f.name = std::string(name);
    f.type = info->type;
    f.chars = count;
    // For "id:uint16,name:string[10],skip[3]" the sizes are 2, 11 and 3, the offsets 0, 2 and 13,
    // and the record size 16. Types without a count keep chars at 0.
    f.size = info->counted ? count + (length_byte ? 1 : 0) : info->size;
    f.offset = layout->record_size;
    layout->record_size += f.size;
    if (layout->record_size > kMaxBytes) {
        *error = "the record is larger than 1 MiB";
        return false;
    }
    layout->fields.push_back(std::move(f));
    return true;
}

}  // namespace

std::size_t Layout::shown() const {
    std::size_t n = 0;
    for (const Field &f : fields) n += f.type != Type::Skip;
    return n;
}

bool parse_layout(std::string_view text, Layout *layout, std::string *error) {
    *layout = Layout{};
    std::size_t pos = 0;
    // The <= lets an empty last item through, and pos = end + 1 then steps past the size and ends
    // the loop. Empty items are ignored, so blank lines and trailing commas do no harm.
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of(",\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view item = text.substr(pos, end - pos);
        // In "a:int8 # x, y" the item first stops at the comma; moving end to the line feed keeps
        // " y" from being parsed as a field.
        std::size_t hash = item.find('#');
        if (hash != std::string_view::npos) {
            // The comment runs to the end of the line, past any comma.
            std::size_t nl = text.find('\n', pos + hash);
            end = nl == std::string_view::npos ? text.size() : nl;
            item = item.substr(0, hash);
        }
        item = trim(item);
        if (!item.empty() && !parse_item(item, layout, error)) return false;
        pos = end + 1;
    }
    // Catches an empty text as well as one made up only of skips, since neither would give any
    // output column.
    if (layout->shown() == 0) {
        *error = "the layout names no field";
        return false;
    }
    return true;
}

const char *type_name(Type t) {
    for (const TypeInfo &i : kTypes)
        if (i.type == t) return i.name;
    return "?";
}

}  // namespace qv::records
