// text_in.h - reading the lines that the forward direction writes: CSV
// (RFC 4180, quoted fields may hold commas, quotes and line breaks; lines
// end in CR LF or LF) and JSON Lines (one flat object a line).
#ifndef QV_TOOLS_RECORDS_TEXT_IN_H
#define QV_TOOLS_RECORDS_TEXT_IN_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv::records {

enum class ValueKind { Text,
                       String,
                       Number,
                       Null };

struct Value {
    ValueKind kind = ValueKind::Null;
    std::string_view text;  // unescaped; valid until the next call of next()
};

struct InRecord {
    std::vector<std::string_view> names;  // JSON: the keys in order; CSV: none
    std::vector<Value> values;
    long line = 0;  // line where the record starts (1-based)
};

class TextIn {
public:
    TextIn(std::string_view all, bool json) : all_(all), json_(json) {}
    // The next record; false at the end of the input. A record that cannot
    // be parsed gives true with `error` set; the reader then continues at
    // the following line.
    bool next(InRecord *rec, std::string *error);

private:
    bool next_csv(InRecord *rec, std::string *error);
    bool next_json(InRecord *rec, std::string *error);

    std::string_view all_;
    bool json_;
    std::size_t pos_ = 0;
    long line_ = 1;
    std::string scratch_;
};

}  // namespace qv::records

#endif
