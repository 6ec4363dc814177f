// text_in.h - splitting CSV (RFC 4180: quoted fields may hold delimiters,
// quotes and line breaks; lines end in CR LF or LF) and JSON Lines (one
// flat object a line; a value may be an array of values) into records of
// values, from a window of text that may end inside a record.
#ifndef QV_DATA_RECORDS_TEXT_IN_H
#define QV_DATA_RECORDS_TEXT_IN_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv::records {

enum class TokenKind { Text,
                       String,
                       Number,
                       Null,
                       True,
                       False };

struct Token {
    TokenKind kind = TokenKind::Null;
    std::string_view text;  // unescaped; valid until the next call of next()
};

struct Key {
    std::string_view name;
    std::size_t first, count;  // values[first .. first + count)
    bool array;
};

struct InRecord {
    std::vector<Key> keys;  // JSON: the keys in order; CSV: none
    std::vector<Token> values;
};

enum class Split { Record,
                   Bad,
                   Incomplete,
                   End };

class TextIn {
public:
    TextIn(bool json, char delimiter) : json_(json), delimiter_(delimiter) {}
    // The record at text[pos..): Record (or Bad, with `error`) and *end
    // the offset after it, *lines the line breaks it spans; Incomplete when
    // the record may go on past the text and `final` is false; End when
    // pos is at the end of the text.
    Split next(std::string_view text, std::size_t pos, bool final, InRecord *rec, std::size_t *end,
               std::size_t *lines, std::string *error);

private:
    Split next_csv(std::string_view text, std::size_t pos, bool final, InRecord *rec, std::size_t *end,
                   std::size_t *lines, std::string *error);
    Split next_json(std::string_view text, std::size_t pos, bool final, InRecord *rec, std::size_t *end,
                    std::size_t *lines, std::string *error);

    bool json_;
    char delimiter_;
    std::string scratch_;
};

}  // namespace qv::records

#endif
