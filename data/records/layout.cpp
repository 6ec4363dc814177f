// layout.cpp - compiling a record layout text into fields with offsets.
//
// One pass over the text: each item between commas and line breaks (a
// comment cut off) is split at its colon into a name and a type word with
// up to two counts in brackets; a repeated field becomes one field per
// element. Offsets are the running sum of the sizes; column names go into
// a hash set, so a layout of a million fields compiles in linear time.
// Every error names the line and column of what it is about.
#include "data/records/layout.h"

#include <charconv>
#include <unordered_set>

namespace qv::records {
namespace {

struct TypeInfo {
    const char *word;
    Type type;
    bool big_endian;
    std::size_t size;  // 0: counted (needs [N]); the size then derives from N
};

const TypeInfo kTypes[] = {
    {"int8", Type::Int8, false, 1},
    {"int16", Type::Int16, false, 2},
    {"int32", Type::Int32, false, 4},
    {"int64", Type::Int64, false, 8},
    {"uint8", Type::UInt8, false, 1},
    {"uint16", Type::UInt16, false, 2},
    {"uint32", Type::UInt32, false, 4},
    {"uint64", Type::UInt64, false, 8},
    {"int16be", Type::Int16, true, 2},
    {"int32be", Type::Int32, true, 4},
    {"int64be", Type::Int64, true, 8},
    {"uint16be", Type::UInt16, true, 2},
    {"uint32be", Type::UInt32, true, 4},
    {"uint64be", Type::UInt64, true, 8},
    {"real48", Type::Real48, false, 6},
    {"float32", Type::Float32, false, 4},
    {"float64", Type::Float64, false, 8},
    {"float32be", Type::Float32, true, 4},
    {"float64be", Type::Float64, true, 8},
    {"bool", Type::Bool, false, 1},
    {"jd", Type::Jd, false, 4},
    {"dbdate", Type::DbDate, false, 8},
    {"date", Type::Date, false, 0},
    {"string", Type::String, false, 0},
    {"chars", Type::Chars, false, 0},
    {"text", Type::Text, false, 0},
    {"skip", Type::Skip, false, 0},
};

constexpr std::size_t kMaxCount = 255;  // string[N], date[N]: one length byte
constexpr std::size_t kDefaultDateChars = 10;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A piece of the text with its place.
struct Piece {
    std::string_view s;
    std::size_t at;  // offset in the whole text
};

Piece trim(Piece p) {
    while (!p.s.empty() && blank(p.s.front())) p.s.remove_prefix(1), ++p.at;
    while (!p.s.empty() && blank(p.s.back())) p.s.remove_suffix(1);
    return p;
}

bool valid_name(std::string_view s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

class Parser {
public:
    Parser(std::string_view text, Layout *layout, LayoutError *error)
        : text_(text), layout_(layout), error_(error) {}

    bool run();

private:
    bool item(Piece p);
    // Reads "[N]" at p.s (after blanks); false with the error set.
    bool bracket(Piece *p, std::size_t *count, std::string_view type);
    bool fail(std::size_t at, std::string message);
    bool add_name(const std::string &name, std::size_t at);

    std::string_view text_;
    Layout *layout_;
    LayoutError *error_;
    std::unordered_set<std::string> names_;
    // Line starts seen so far, for turning an offset into a line and column.
    std::size_t line_ = 1, line_start_ = 0;
};

bool Parser::fail(std::size_t at, std::string message) {
    // `at` lies on the current line (items never span lines).
    error_->line = static_cast<unsigned>(line_);
    error_->column = static_cast<unsigned>(at - line_start_ + 1);
    error_->message = std::move(message);
    return false;
}

bool Parser::add_name(const std::string &name, std::size_t at) {
    if (!names_.insert(name).second) return fail(at, "field name '" + name + "' is used twice");
    return true;
}

bool Parser::bracket(Piece *p, std::size_t *count, std::string_view type) {
    std::size_t close = p->s.find(']');
    if (close == std::string_view::npos) return fail(p->at, "type '" + std::string(type) + "' lacks its closing ']'");
    Piece inner = trim({p->s.substr(1, close - 1), p->at + 1});
    auto res = std::from_chars(inner.s.data(), inner.s.data() + inner.s.size(), *count);
    if (inner.s.empty() || res.ec != std::errc() || res.ptr != inner.s.data() + inner.s.size() || *count == 0)
        return fail(inner.at, "type '" + std::string(type) + "' needs a count of 1 or more in its brackets");
    *p = trim({p->s.substr(close + 1), p->at + close + 1});
    return true;
}

bool Parser::item(Piece whole) {
    Piece name{{}, whole.at}, type = whole;
    std::size_t colon = whole.s.find(':');
    if (colon != std::string_view::npos) {
        name = trim({whole.s.substr(0, colon), whole.at});
        type = trim({whole.s.substr(colon + 1), whole.at + colon + 1});
        if (!valid_name(name.s))
            return fail(name.at, "field name '" + std::string(name.s) + "' is not a name (letters, digits, _)");
    }
    std::size_t open = type.s.find('[');
    Piece word = trim({type.s.substr(0, open), type.at});
    const TypeInfo *info = nullptr;
    for (const TypeInfo &t : kTypes)
        if (word.s == t.word) info = &t;
    if (info == nullptr) return fail(word.at, "unknown type '" + std::string(type.s) + "'");
    const bool counted = info->size == 0;
    std::size_t counts[2] = {0, 0};
    int n = 0;
    Piece rest = open == std::string_view::npos ? Piece{{}, type.at + type.s.size()}
                                                : Piece{type.s.substr(open), type.at + open};
    while (!rest.s.empty()) {
        if (rest.s[0] != '[') return fail(rest.at, "unexpected '" + std::string(rest.s) + "' after the type");
        if (n == 2) return fail(rest.at, "type '" + std::string(type.s) + "' has more than two counts");
        if (!bracket(&rest, &counts[n], type.s)) return false;
        ++n;
    }
    std::size_t chars = 0, repeat = 0;
    if (counted) {
        chars = n > 0 ? counts[0] : 0;
        repeat = n > 1 ? counts[1] : 0;
        if (n == 0 && info->type == Type::Date) chars = kDefaultDateChars;
        if (chars == 0)
            return fail(word.at, "type '" + std::string(word.s) + "' needs a count, as in " + info->word + "[10]");
        if (info->type == Type::Skip && n > 1) return fail(word.at, "type 'skip' takes one count");
    } else {
        if (n > 1) return fail(word.at, "type '" + std::string(word.s) + "' takes one count at most (a repeat)");
        repeat = n > 0 ? counts[0] : 0;
    }
    const bool length_byte = info->type == Type::String || info->type == Type::Date;
    if (length_byte && chars > kMaxCount)
        return fail(word.at, "type '" + std::string(type.s) + "': at most 255 characters after a length byte");
    const std::size_t size = counted ? chars + (length_byte ? 1 : 0) : info->size;
    const std::size_t elements = repeat == 0 ? 1 : repeat;
    if (chars > kRecordSizeMax || elements > kRecordSizeMax || size * elements > kRecordSizeMax - layout_->record_size)
        return fail(word.at, "the record is larger than 1 MiB");
    if (name.s.empty() && info->type != Type::Skip)
        return fail(whole.at, "field '" + std::string(whole.s) + "' needs a name, as in name:" + std::string(type.s));
    std::string type_text = info->word;
    if (counted) type_text += "[" + std::to_string(chars) + "]";
    const std::string group(name.s);
    // A repeated field's own name is its key in JSON: no other field may have it.
    if (repeat > 0 && !add_name(group, name.at)) return false;
    for (std::size_t k = 0; k < elements; ++k) {
        Field f;
        f.group = group;
        f.name = repeat == 0 ? group : group + "_" + std::to_string(k + 1);
        f.group_index = k;
        f.group_size = repeat == 0 ? 1 : repeat;
        f.type = info->type;
        f.big_endian = info->big_endian;
        f.chars = chars;
        f.size = size;
        f.offset = layout_->record_size;
        f.type_text = type_text;
        layout_->record_size += size;
        if (!f.name.empty() && !add_name(f.name, name.at)) return false;
        if (f.type != Type::Skip) layout_->columns.push_back(layout_->fields.size());
        if (f.type == Type::Date) layout_->has_date_text = true;
        layout_->fields.push_back(std::move(f));
    }
    return true;
}

bool Parser::run() {
    if (text_.size() > kLayoutTextMax) {
        error_->line = 0, error_->column = 0;
        error_->message = "the layout text is larger than 16 MiB";
        return false;
    }
    std::size_t pos = 0;
    while (pos <= text_.size()) {
        std::size_t end = pos;
        while (end < text_.size() && text_[end] != ',' && text_[end] != '\n' && text_[end] != '#') ++end;
        Piece p = trim({text_.substr(pos, end - pos), pos});
        if (!p.s.empty() && !item(p)) return false;
        if (end < text_.size() && text_[end] == '#') {
            // The comment runs to the end of the line, past any comma.
            while (end < text_.size() && text_[end] != '\n') ++end;
        }
        if (end < text_.size() && text_[end] == '\n') ++line_, line_start_ = end + 1;
        pos = end + 1;
    }
    if (layout_->columns.empty()) {
        error_->line = static_cast<unsigned>(line_), error_->column = 1;
        error_->message = "the layout names no field";
        return false;
    }
    return true;
}

}  // namespace

bool parse_layout(std::string_view text, Layout *layout, LayoutError *error) {
    *layout = Layout{};
    *error = LayoutError{};
    Parser p(text, layout, error);
    return p.run();
}

bool is_integer(Type t) { return t <= Type::UInt64; }

const char *type_word(Type t) {
    for (const TypeInfo &i : kTypes)
        if (i.type == t) return i.word;
    return "?";
}

}  // namespace qv::records
