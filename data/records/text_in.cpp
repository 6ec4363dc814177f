// text_in.cpp - CSV and JSON Lines tokenizers over a window of text.
//
// Unescaped field texts go into one scratch string per record; the views
// handed out are made once the record is complete, so growing the scratch
// never leaves a view dangling. JSON \u escapes (with surrogate pairs) are
// turned into UTF-8. A record that reaches the end of the window before
// its end is Incomplete unless the window is the last one.
#include "data/records/text_in.h"

#include <cstdint>

namespace qv::records {
namespace {

// Cuts one record per call out of the window and hands it over as typed tokens. TextIn::next
// resets the shared state and picks the CSV or JSON scanner, which collects offsets as it goes and
// turns them into string views only on success. A caller goes on from *end after Record or Bad;
// after Incomplete it must offer the same record again from its start, with more text or with
// `final` set. The tokens point into the scratch string or the window itself, so both must stay
// unchanged while they are in use.
struct Span {
    TokenKind kind;
    bool in_scratch;
    std::size_t at, len;
};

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

// Gives -1 for anything but a hex digit, which hex4 turns into a failed escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::size_t count_lines(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

}  // namespace

Split TextIn::next(std::string_view text, std::size_t pos, bool final, InRecord *rec, std::size_t *end,
                   std::size_t *lines, std::string *error) {
    error->clear();
    rec->keys.clear();
    rec->values.clear();
    scratch_.clear();
    *lines = 0;
    // End and Incomplete leave *end unwritten, so a caller may read it only after Record or Bad.
    if (pos >= text.size()) return Split::End;
    return json_ ? next_json(text, pos, final, rec, end, lines, error)
                 : next_csv(text, pos, final, rec, end, lines, error);
}

Split TextIn::next_csv(std::string_view all, std::size_t pos, bool final, InRecord *rec, std::size_t *end,
                       std::size_t *lines, std::string *error) {
    std::vector<Span> spans;
    std::size_t i = pos, n = all.size();
    const char d = delimiter_;
    // A bad record runs to the next line break; without one in the window
    // it may go on.
    auto bad = [&](const char *why) {
        // The search starts at the failing position, not at the record's start, so line breaks
        // inside quoted fields already passed do not count as the record's end. *end then lies
        // after the break, and the next call starts on a fresh line.
        std::size_t nl = all.find('\n', i);
        if (nl == std::string_view::npos && !final) return Split::Incomplete;
        *end = nl == std::string_view::npos ? n : nl + 1;
        *lines = count_lines(all.substr(pos, *end - pos));
        *error = why;
        return Split::Bad;
    };
    for (;;) {
        if (i < n && all[i] == '"') {
            std::size_t at = scratch_.size();
            ++i;
            for (;;) {
                if (i >= n) {
                    // In the last window an unclosed quote swallows all the remaining text as one
                    // bad record, since any line break in it may belong to the field.
                    if (!final) return Split::Incomplete;
                    *end = n;
                    *lines = count_lines(all.substr(pos));
                    *error = "a quoted field is not closed";
                    return Split::Bad;
                }
                char c = all[i++];
                if (c == '"') {
                    if (i >= n && !final) return Split::Incomplete;  // a doubled quote may follow
                    if (i < n && all[i] == '"') {
                        // Two quotes inside a quoted field stand for one: "a""b" yields a"b.
                        scratch_ += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                scratch_ += c;
            }
            // Quoted and unquoted fields both become Text tokens, so "" and an empty field look
            // the same to the caller.
            spans.push_back({TokenKind::Text, true, at, scratch_.size() - at});
            if (i < n && all[i] != d && all[i] != '\r' && all[i] != '\n') return bad("text after a closing quote");
        } else {
            std::size_t at = i;
            while (i < n && all[i] != d && all[i] != '\r' && all[i] != '\n') {
                if (all[i] == '"') return bad("a quote inside an unquoted field");
                ++i;
            }
            // The length may be 0: "a,,b" gives three values, and a blank line gives a record with
            // one empty value.
            spans.push_back({TokenKind::Text, false, at, i - at});
        }
        if (i < n && all[i] == d) {
            // Going round again after a delimiter means that "a," yields a second, empty field.
            ++i;
            continue;
        }
        // Only the last window may end a record without a line break; otherwise the field could
        // continue in the next one.
        if (i >= n && !final) return Split::Incomplete;
        if (i < n && all[i] == '\r') {
            ++i;
            // The LF of a CR LF pair may be the first character of the next window; deciding now
            // would leave it to be read as a blank record.
            if (i >= n && !final) return Split::Incomplete;
        }
        if (i < n && all[i] == '\n') ++i;
        else if (i < n) return bad("a carriage return inside an unquoted field");
        break;
    }
    *end = i;
    *lines = count_lines(all.substr(pos, i - pos));
    // The scratch no longer grows from here on, so views into it hold until the next call clears
    // it.
    for (const Span &s : spans)
        rec->values.push_back(
            {s.kind, s.in_scratch ? std::string_view(scratch_).substr(s.at, s.len) : all.substr(s.at, s.len)});
    return Split::Record;
}

Split TextIn::next_json(std::string_view all, std::size_t pos, bool final, InRecord *rec, std::size_t *end,
                        std::size_t *lines, std::string *error) {
    // A raw line break always ends the record, because JSON strings must write it as \n. *end and
    // *lines can thus be set before parsing, and every Bad return below already skips the whole
    // line.
    std::size_t nl = all.find('\n', pos);
    if (nl == std::string_view::npos && !final) return Split::Incomplete;
    std::size_t stop = nl == std::string_view::npos ? all.size() : nl;
    std::string_view line = all.substr(pos, stop - pos);
    *end = nl == std::string_view::npos ? all.size() : nl + 1;
    *lines = 1;
    std::size_t i = 0, n = line.size();
    // Counting '\r' as white space lets lines end in CR LF without a case of their own.
    auto ws = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    // A JSON string at line[i] (at the quote) into the scratch.
    auto string_at = [&](Span *out) -> bool {
        // On success i stands after the closing quote. On failure part of the text stays in the
        // scratch, which does no harm: the record is then Bad and the next call clears it.
        std::size_t at = scratch_.size();
        ++i;
        for (;;) {
            if (i >= n) return false;
            char c = line[i++];
            if (c == '"') break;
            // The cast keeps the bytes of multi-byte UTF-8 characters, negative in a signed char,
            // from being taken for control characters.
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
                    // i moves only when all four digits are good.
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
                if (c1 >= 0xD800 && c1 < 0xDC00) {
                    uint32_t c2;
                    if (i + 2 > n || line[i] != '\\' || line[i + 1] != 'u') return false;
                    i += 2;
                    if (!hex4(&c2) || c2 < 0xDC00 || c2 >= 0xE000) return false;
                    c1 = 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00);
                } else if (c1 >= 0xDC00 && c1 < 0xE000) {
                    // A low surrogate with no high one before it names no character.
                    return false;
                }
                put_utf8(scratch_, c1);
                break;
            }
            default: return false;
            }
        }
        *out = {TokenKind::String, true, at, scratch_.size() - at};
        return true;
    };
    // One scalar value at line[i]; false with `error`.
    auto value_at = [&](Span *out) -> bool {
        if (i < n && line[i] == '"') {
            if (string_at(out)) return true;
            *error = "a value is not a valid JSON string";
            return false;
        }
        static const struct {
            const char *word;
            TokenKind kind;
        } kWords[] = {{"null", TokenKind::Null}, {"true", TokenKind::True}, {"false", TokenKind::False}};
        for (const auto &w : kWords) {
            std::size_t len = std::char_traits<char>::length(w.word);
            // Only the prefix is compared, so "nullx" passes as null here and the x is refused by
            // the caller's check for a separator.
            if (line.substr(i, len) == w.word) {
                *out = {w.kind, false, i, len};
                i += len;
                return true;
            }
        }
        std::size_t at = i;
        // Gathers the characters a number may hold without checking their order: "1-2" becomes one
        // Number token, and refusing it is left to the conversion of the value.
        while (i < n && ((line[i] >= '0' && line[i] <= '9') || line[i] == '-' || line[i] == '+' || line[i] == '.' ||
                         line[i] == 'e' || line[i] == 'E'))
            ++i;
        if (i == at) {
            *error = "a value is not a string, number or null";
            return false;
        }
        *out = {TokenKind::Number, false, at, i - at};
        return true;
    };
    // first and count index `values`, so a key can own several. The array flag tells [1] from 1,
    // which both have a count of 1.
    struct KeySpan {
        Span name;
        std::size_t first, count;
        bool array;
    };
    std::vector<KeySpan> keys;
    std::vector<Span> values;
    ws();
    if (i >= n || line[i] != '{') {
        *error = i >= n ? "an empty line" : "the line is not a JSON object";
        return Split::Bad;
    }
    ++i;
    ws();
    // {} is a good record with no keys. It is settled here because the loop demands a key, which
    // also makes a comma before the closing brace an error.
    bool empty = i < n && line[i] == '}';
    if (empty) ++i;
    while (!empty) {
        Span key;
        ws();
        if (i >= n || line[i] != '"' || !string_at(&key)) {
            *error = "a key is not a JSON string";
            return Split::Bad;
        }
        ws();
        if (i >= n || line[i] != ':') {
            *error = "a key is not followed by ':'";
            return Split::Bad;
        }
        ++i;
        ws();
        KeySpan k{key, values.size(), 0, false};
        if (i < n && line[i] == '[') {
            k.array = true;
            ++i;
            ws();
            // An empty array is accepted here with count 0; inside the loop a value must follow,
            // so [1,] is refused. Nested arrays and objects fail in value_at.
            if (i < n && line[i] == ']') {
                ++i;
            } else {
                for (;;) {
                    ws();
                    Span v;
                    if (!value_at(&v)) return Split::Bad;
                    values.push_back(v);
                    ws();
                    if (i < n && line[i] == ',') {
                        ++i;
                        continue;
                    }
                    if (i < n && line[i] == ']') {
                        ++i;
                        break;
                    }
                    *error = "an array value is not followed by ',' or ']'";
                    return Split::Bad;
                }
            }
        } else {
            Span v;
            if (!value_at(&v)) return Split::Bad;
            values.push_back(v);
        }
        // Values are appended in key order, so this key's values are those added since k.first.
        k.count = values.size() - k.first;
        keys.push_back(k);
        ws();
        if (i < n && line[i] == ',') {
            ++i;
            continue;
        }
        if (i < n && line[i] == '}') {
            ++i;
            break;
        }
        *error = "a value is not followed by ',' or '}'";
        return Split::Bad;
    }
    ws();
    if (i != n) {
        *error = "text after the object";
        return Split::Bad;
    }
    std::string_view sc(scratch_);
    // Keys are passed on in order, duplicates included. Number and word tokens are views of the
    // line itself, while key names and strings come from the scratch.
    for (const KeySpan &k : keys) rec->keys.push_back({sc.substr(k.name.at, k.name.len), k.first, k.count, k.array});
    for (const Span &v : values)
        rec->values.push_back({v.kind, v.in_scratch ? sc.substr(v.at, v.len) : line.substr(v.at, v.len)});
    return Split::Record;
}

}  // namespace qv::records
