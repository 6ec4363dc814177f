// text_form.cpp - the text options' defaults and checks, and the record
// errors of the text writer and reader.
#include "data/records/text_form.h"

#include <cstdio>

#include "data/records/engine.h"
#include "data/records/records_api.h"

namespace qv::records {

// Fills in the text options, checks them and reports record errors. options_valid expects the copy
// that text_options has completed, since it refuses the '\0' delimiter that text_options replaces
// with a comma. record_error keeps no state of its own beyond the caller's `first`.
qv_text_options text_options(const qv_text_options *options) {
    qv_text_options o{};
    if (options) o = *options;
    if (o.delimiter == 0) o.delimiter = ',';
    return o;
}

bool options_valid(const qv_text_options &o) {
    if (o.format != QV_TEXT_CSV && o.format != QV_TEXT_JSONL) return false;
    if (o.on_error < QV_ON_ERROR_STOP || o.on_error > QV_ON_ERROR_NULL) return false;
    // Unsigned, because a byte above 0x7F held in a signed char would be negative and slip past
    // the 0x80 test.
    auto c = static_cast<unsigned char>(o.delimiter);
    if (c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return false;
    for (char bad : {'_', '-', '+', '.', '"', '\r', '\n', '\0'})
        if (o.delimiter == bad) return false;
    return true;
}

void record_error(const qv_layout &l, uint64_t record, std::size_t column, uint64_t line, const char *message,
                  qv_record_error *first, const qv_text_options &o) {
    qv_record_error e;
    e.record = record;
    e.column = column;
    char where[48] = "";
    if (line != 0) std::snprintf(where, sizeof where, " (line %llu)", static_cast<unsigned long long>(line));
    if (column < l.columns.size())
        std::snprintf(e.message, sizeof e.message, "record %llu%s: %s: %s", static_cast<unsigned long long>(record),
                      where, l.columns[column].name, message);
    else
        std::snprintf(e.message, sizeof e.message, "record %llu%s: %s", static_cast<unsigned long long>(record), where,
                      message);
    // Record number 0 marks `first` as empty, so the earliest error stays. on_bad still gets later
    // ones, through a pointer to a local that is valid only during the call.
    if (first != nullptr && first->record == 0) *first = e;
    if (o.on_bad != nullptr) o.on_bad(o.context, &e);
}

}  // namespace qv::records
