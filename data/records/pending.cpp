// pending.cpp - the engine's text and column operations before their
// bodies: each checks nothing and reports QV_DATA_ARGUMENT.
#include "data/records/engine.h"
#include "data/records/records_api.h"

struct qv_text_reader {};

namespace qv::records {

// Works on a copy, so the caller's struct stays unchanged; null gives all-zero options.
qv_text_options text_options(const qv_text_options *options) {
    qv_text_options o{};
    if (options) o = *options;
    // Zero counts as unset and becomes a comma; a tab stays a tab.
    if (o.delimiter == 0) o.delimiter = ',';
    return o;
}

std::size_t line_bound(const qv_layout &, const qv_text_options *) { return 0; }
qv_data_status header(const qv_layout &, const qv_text_options &, char *, std::size_t, std::size_t *) {
    return QV_DATA_ARGUMENT;
}
// Counts and error keep whatever the caller put there.
qv_data_status format(const qv_layout &, const qv_text_options &, const uint8_t *, std::size_t, uint64_t, char *,
                      std::size_t, std::size_t *, std::size_t *, qv_record_error *) {
    return QV_DATA_ARGUMENT;
}
qv_data_status decode(const qv_layout &, const uint8_t *, std::size_t, qv_on_error, uint64_t, qv_column *,
                      std::size_t *, std::size_t *, qv_record_error *) {
    return QV_DATA_ARGUMENT;
}
qv_data_status encode(const qv_layout &, const qv_column *, std::size_t, uint8_t *, qv_record_error *) {
    return QV_DATA_ARGUMENT;
}
// The caller owns the result and releases it through free_reader; no reference to the layout is
// kept.
qv_text_reader *new_reader(const qv_layout &, const qv_text_options &) { return new qv_text_reader; }
// Null is allowed, as delete ignores it.
void free_reader(qv_text_reader *reader) { delete reader; }
qv_data_status read_text(qv_text_reader *, const char *, std::size_t, bool, uint8_t *, std::size_t,
                         std::size_t *, std::size_t *, std::size_t *, qv_record_error *) {
    return QV_DATA_ARGUMENT;
}

}  // namespace qv::records
