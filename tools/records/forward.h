// forward.h - binary records to lines of text: CSV (RFC 4180, a header line
// of field names, lines ending CR LF) or JSON Lines (one object a line).
#ifndef QV_TOOLS_RECORDS_FORWARD_H
#define QV_TOOLS_RECORDS_FORWARD_H

#include <cstddef>
#include <cstdint>

#include "tools/records/codepage.h"
#include "tools/records/layout.h"
#include "tools/records/text_out.h"

namespace qv::records {

// A field that cannot be shown so that it reads back to the same bytes.
struct Bad {
    std::size_t field = 0;  // index into Layout::fields
    char message[300];      // filled only for a bad field
};

// Fills `bad` with the field and the message (printf format); returns false.
// Both directions name their bad fields with it.
bool fail(Bad *bad, std::size_t field, const char *format, ...) __attribute__((format(printf, 3, 4)));

class Forward {
public:
    Forward(const Layout &layout, const CodePage &cp, bool json);
    // The most text one record can give, for TextOut's slack.
    std::size_t max_line() const { return max_line_; }
    // The CSV header line (nothing for JSON Lines).
    void header(TextOut &out) const;
    // Writes the record's line; on a bad field writes nothing, fills `bad`
    // and returns false.
    bool record(const uint8_t *rec, TextOut &out, Bad *bad) const;

private:
    template <bool kJson>
    bool record_as(const uint8_t *rec, TextOut &out, Bad *bad) const;

    const Layout &layout_;
    const CodePage &cp_;
    bool json_;
    std::size_t max_line_ = 0;
};

}  // namespace qv::records

#endif
