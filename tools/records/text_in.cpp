// text_in.cpp - CSV and JSON Lines tokenizers.
//
// Unescaped field texts go into one scratch string per record; the views
// handed out are made once the record is complete, so growing the scratch
// never leaves a view dangling. JSON \u escapes (with surrogate pairs) are
// turned into UTF-8.
#include "tools/records/text_in.h"

#include <cstdint>

namespace qv::records {
namespace {

// Splits an in-memory text into records, one per call of next(), which hands the work to the CSV
// or the JSON scanner. Both scanners first note each field as a Span of offsets and fill the
// record's views only after the whole record has parsed, so a record reported with an error
// carries no names or values. The calls share pos_, where the next record starts, line_, the line
// number there, and scratch_, which is emptied at each call. A scanner therefore has to move pos_
// and line_ past its record on error returns too, or the caller would meet the same text again.
struct Span {
    ValueKind kind;
    bool in_scratch;
    // Offsets into scratch_ when in_scratch is set, else into the source: the whole input for CSV,
    // the current line for JSON.
    std::size_t at, len;
};

// Appends one code point in one to four bytes: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
// Surrogates are not tested for here; string_at has joined or refused them before the call.
void put_utf8(std::string &s, uint32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Returns -1 for a character that is no hex digit, which hex4 turns into a failed escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Clearing scratch_ ends the life of the previous record's unescaped texts, so a caller that keeps
// one must copy it first. The record is emptied before the end test, so a false return leaves no
// old fields in it.
bool TextIn::next(InRecord *rec, std::string *error) {
    error->clear();
    rec->names.clear();
    rec->values.clear();
    scratch_.clear();
    if (pos_ >= all_.size()) return false;
    // Taken before the scanner runs, because line_ moves on while the record is read.
    rec->line = line_;
    return json_ ? next_json(rec, error) : next_csv(rec, error);
}

// Reads fields until a line end outside quotes or the end of the input. An empty line gives one
// empty Text value, not zero values.
bool TextIn::next_csv(InRecord *rec, std::string *error) {
    std::vector<Span> spans;
    std::size_t i = pos_, n = all_.size();
    for (;;) {
        if (i < n && all_[i] == '"') {
            std::size_t at = scratch_.size();
            ++i;
            for (;;) {
                // Line breaks are legal inside quotes, so no later line can be told apart from the
                // open field; the rest of the input is used up and the next call returns false.
                if (i >= n) {
                    *error = "a quoted field is not closed";
                    pos_ = n;
                    return true;
                }
                char c = all_[i++];
                if (c == '"') {
                    // A doubled quote stands for one quote character and the field goes on: "a""b"
                    // yields a"b. A single one closes the field.
                    if (i < n && all_[i] == '"') {
                        scratch_ += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                // Keeps line_ right for the records after a field that spans lines.
                if (c == '\n') ++line_;
                scratch_ += c;
            }
            spans.push_back({ValueKind::Text, true, at, scratch_.size() - at});
            // Only a comma, a line end or the end of the input may follow the closing quote.
            // Otherwise the rest of the line is skipped.
            if (i < n && all_[i] != ',' && all_[i] != '\r' && all_[i] != '\n') {
                *error = "text after a closing quote";
                std::size_t nl = all_.find('\n', i);
                pos_ = nl == std::string_view::npos ? n : nl + 1;
                ++line_;
                return true;
            }
        } else {
            // An unquoted field needs no unescaping, so its span points straight into the input
            // and nothing is copied.
            std::size_t at = i;
            while (i < n && all_[i] != ',' && all_[i] != '\r' && all_[i] != '\n') {
                if (all_[i] == '"') {
                    *error = "a quote inside an unquoted field";
                    std::size_t nl = all_.find('\n', i);
                    pos_ = nl == std::string_view::npos ? n : nl + 1;
                    ++line_;
                    return true;
                }
                ++i;
            }
            spans.push_back({ValueKind::Text, false, at, i - at});
        }
        // A comma promises another field, even at the end of the input: "a," gives two values, the
        // second empty.
        if (i < n && all_[i] == ',') {
            ++i;
            continue;
        }
        // Takes CR LF, a bare LF or the end of the input as the record's end. A CR with more text
        // behind it, but no LF, is an error.
        if (i < n && all_[i] == '\r') ++i;
        if (i < n && all_[i] == '\n') ++i;
        else if (i < n) {
            *error = "a carriage return inside an unquoted field";
            std::size_t nl = all_.find('\n', i);
            pos_ = nl == std::string_view::npos ? n : nl + 1;
            ++line_;
            return true;
        }
        ++line_;
        break;
    }
    pos_ = i;
    for (const Span &s : spans)
        rec->values.push_back({s.kind, s.in_scratch ? std::string_view(scratch_).substr(s.at, s.len)
                                                    : all_.substr(s.at, s.len)});
    return true;
}

// The line is cut off and pos_ and line_ are advanced before parsing starts, so each early return
// below already leaves the reader at the next line.
bool TextIn::next_json(InRecord *rec, std::string *error) {
    std::size_t nl = all_.find('\n', pos_);
    std::size_t end = nl == std::string_view::npos ? all_.size() : nl;
    std::string_view line = all_.substr(pos_, end - pos_);
    pos_ = nl == std::string_view::npos ? all_.size() : nl + 1;
    ++line_;
    std::size_t i = 0, n = line.size();
    // Counting '\r' as white space lets lines that end in CR LF pass the end check after the
    // object.
    auto ws = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    // A JSON string at line[i] (at the quote) into the scratch.
    auto string_at = [&](Span *out) -> bool {
        std::size_t at = scratch_.size();
        ++i;
        for (;;) {
            if (i >= n) return false;
            char c = line[i++];
            if (c == '"') break;
            // Raw control characters must be escaped in JSON. The cast matters where char is
            // signed: bytes of 0x80 and up would be negative there and UTF-8 text would be
            // refused.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                scratch_ += c;
                continue;
            }
            if (i >= n) return false;
            char e = line[i++];
            switch (e) {
            case '"':
            case '\\':
            case '/': scratch_ += e; break;
            case 'b': scratch_ += '\b'; break;
            case 'f': scratch_ += '\f'; break;
            case 'n': scratch_ += '\n'; break;
            case 'r': scratch_ += '\r'; break;
            case 't': scratch_ += '\t'; break;
            case 'u': {
                auto hex4 = [&](uint32_t *v) {
                    if (i + 4 > n) return false;
                    *v = 0;
                    for (int k = 0; k < 4; ++k) {
                        int h = hex_value(line[i + k]);
                        if (h < 0) return false;
                        *v = *v << 4 | static_cast<uint32_t>(h);
                    }
                    i += 4;
                    return true;
                };
                uint32_t c1;
                if (!hex4(&c1)) return false;
                // A high surrogate is valid only with a low one escaped right after it. For D83D
                // DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                if (c1 >= 0xD800 && c1 < 0xDC00) {
                    uint32_t c2;
                    if (i + 2 > n || line[i] != '\\' || line[i + 1] != 'u') return false;
                    i += 2;
                    if (!hex4(&c2) || c2 < 0xDC00 || c2 >= 0xE000) return false;
                    c1 = 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00);
                } else if (c1 >= 0xDC00 && c1 < 0xE000) {
                    return false;
                }
                put_utf8(scratch_, c1);
                break;
            }
            default: return false;
            }
        }
        *out = {ValueKind::String, true, at, scratch_.size() - at};
        return true;
    };
    std::vector<Span> keys, values;
    ws();
    if (i >= n || line[i] != '{') {
        *error = i >= n ? "an empty line" : "the line is not a JSON object";
        return true;
    }
    ++i;
    ws();
    // An empty object skips the loop and gives a record without names or values, and no error.
    bool empty = i < n && line[i] == '}';
    if (empty) ++i;
    while (!empty) {
        Span key, value;
        ws();
        if (i >= n || line[i] != '"' || !string_at(&key)) {
            *error = "a key is not a JSON string";
            return true;
        }
        ws();
        if (i >= n || line[i] != ':') {
            *error = "a key is not followed by ':'";
            return true;
        }
        ++i;
        ws();
        if (i < n && line[i] == '"') {
            if (!string_at(&value)) {
                *error = "a value is not a valid JSON string";
                return true;
            }
        } else if (line.substr(i, 4) == "null") {
            value = {ValueKind::Null, false, i, 4};
            i += 4;
        } else {
            // The number is not converted: its characters are passed on as written, so 1.50 stays
            // 1.50. Other bare words, such as true, match no character here and end in the error
            // below.
            std::size_t at = i;
            while (i < n && ((line[i] >= '0' && line[i] <= '9') || line[i] == '-' || line[i] == '+' ||
                             line[i] == '.' || line[i] == 'e' || line[i] == 'E'))
                ++i;
            if (i == at) {
                *error = "a value is not a string, number or null";
                return true;
            }
            value = {ValueKind::Number, false, at, i - at};
        }
        keys.push_back(key);
        values.push_back(value);
        ws();
        // The loop then demands a key, so a comma right before '}' is an error.
        if (i < n && line[i] == ',') {
            ++i;
            continue;
        }
        if (i < n && line[i] == '}') {
            ++i;
            break;
        }
        *error = "a value is not followed by ',' or '}'";
        return true;
    }
    ws();
    if (i != n) {
        *error = "text after the object";
        return true;
    }
    std::string_view sc(scratch_);
    // keys and values grew in step, so names[k] belongs to values[k]. Repeated keys are all kept,
    // in the order of the line.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        rec->names.push_back(sc.substr(keys[k].at, keys[k].len));
        const Span &v = values[k];
        rec->values.push_back({v.kind, v.in_scratch ? sc.substr(v.at, v.len) : line.substr(v.at, v.len)});
    }
    return true;
}

}  // namespace qv::records
