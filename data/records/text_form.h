// text_form.h - what the text writer and reader share: the options'
// defaults and checks, line ends, and the record errors they report.
#ifndef QV_DATA_RECORDS_TEXT_FORM_H
#define QV_DATA_RECORDS_TEXT_FORM_H

#include <cstddef>
#include <cstdint>

#include <qv/qvdata.h>

namespace qv::records {

// A delimiter may be any ASCII character that no value's text holds
// unquoted: not a letter, digit, '_', '-', '+', '.', quote or line break.
bool options_valid(const qv_text_options &o);

inline char *end_line(char *p, const qv_text_options &o) {
    if (!o.lf) *p++ = '\r';
    *p++ = '\n';
    return p;
}

// Fills a record error ("record N: NAME: MESSAGE", with " (line L)" after
// the number when line is not 0; column (size_t)-1 names no field), keeps
// it in `first` when that is not null and still empty, and calls the
// options' on_bad.
inline void clear_error(qv_record_error *e) {
    if (e == nullptr) return;
    e->record = 0;
    e->column = static_cast<std::size_t>(-1);
    e->message[0] = '\0';
}

void record_error(const qv_layout &l, uint64_t record, std::size_t column, uint64_t line, const char *message,
                  qv_record_error *first, const qv_text_options &o);

}  // namespace qv::records

#endif
