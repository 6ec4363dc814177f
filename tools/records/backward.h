// backward.h - lines of text (as text_in.h reads them) back to binary
// records. Bytes that the text does not carry are zeros: skip[N], the
// bytes past a string's length, the padding of chars[N] and of an empty
// date[N]. "No date" writes day number 0, eight blanks, length 0.
#ifndef QV_TOOLS_RECORDS_BACKWARD_H
#define QV_TOOLS_RECORDS_BACKWARD_H

#include <cstdint>

#include "tools/records/codepage.h"
#include "tools/records/forward.h"
#include "tools/records/layout.h"
#include "tools/records/text_in.h"

namespace qv::records {

class Backward {
public:
    Backward(const Layout &layout, const CodePage &cp) : layout_(layout), cp_(cp) {}
    // CSV: the header must name the shown fields in order.
    bool check_header(const InRecord &header, std::string *error) const;
    // Fills rec (layout.record_size bytes) from one record of text; on a
    // bad field fills `bad` and returns false.
    bool record(const InRecord &in, uint8_t *rec, Bad *bad) const;

private:
    bool field(std::size_t index, const Value &v, uint8_t *out, Bad *bad) const;
    const Layout &layout_;
    const CodePage &cp_;
};

}  // namespace qv::records

#endif
