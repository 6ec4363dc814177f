// records_exports.cpp - the C interface of the record engine: each function
// checks its arguments, forwards to the engine in data/records and turns
// every failure, std::bad_alloc included, into a status.
#include <cstdio>
#include <cstring>
#include <new>

#include "qv/qvdata.h"

#include "data/records/engine.h"
#include "data/records/records_api.h"

namespace r = qv::records;

namespace {

// Fills the caller's error record. A null `e` is accepted, so callers need not ask for details.
// The message is passed as an argument to "%s", so a percent sign in it is copied literally, and
// snprintf cuts it to the array and always terminates it.
void set_error(qv_layout_error *e, unsigned line, unsigned column, const char *message) {
    if (e == nullptr) return;
    e->line = line;
    e->column = column;
    std::snprintf(e->message, sizeof e->message, "%s", message);
}

}  // namespace

// Once `out` is known to be usable it is set to null, and it receives the layout only after
// compile succeeds, so a caller never sees a half-built one. On success the caller owns the layout
// and releases it with qv_layout_free.
qv_data_status qv_layout_compile(const char *text, size_t length, const qv_layout_options *options,
                                 qv_layout **out, qv_layout_error *error) {
    if (out == nullptr) return QV_DATA_ARGUMENT;
    *out = nullptr;
    // A null text of length 0 is allowed and compiled as an empty layout text; only a null with a
    // length is refused.
    if (text == nullptr && length > 0) {
        set_error(error, 0, 0, "no layout text");
        return QV_DATA_ARGUMENT;
    }
    try {
        auto *l = new qv_layout;
        r::LayoutError e;
        qv_data_status s = r::compile(std::string_view(text ? text : "", length), options, l, &e);
        if (s != QV_DATA_OK) {
            // The message has to be copied out here, because `e` and its string end with this
            // block.
            set_error(error, e.line, e.column, e.message.c_str());
            delete l;
            return s;
        }
        *out = l;
        // Clears a record the caller may be reusing, so the text of an earlier failure does not
        // outlive a success.
        set_error(error, 0, 0, "");
        return QV_DATA_OK;
    } catch (const std::bad_alloc &) {
        set_error(error, 0, 0, "out of memory");
        return QV_DATA_MEMORY;
    } catch (...) {
        // Other exceptions share the memory status; only the message tells the two cases apart.
        set_error(error, 0, 0, "the layout could not be compiled");
        return QV_DATA_MEMORY;
    }
}

// Deleting null does nothing, so a layout that failed to compile may be passed here too.
void qv_layout_free(qv_layout *layout) { delete layout; }

size_t qv_layout_record_size(const qv_layout *layout) { return layout ? layout->layout.record_size : 0; }

size_t qv_layout_column_count(const qv_layout *layout) { return layout ? layout->columns.size() : 0; }

qv_data_status qv_layout_column(const qv_layout *layout, size_t index, qv_field_info *out) {
    // Valid indexes are 0 to the column count less one; with an empty layout every index is
    // refused.
    if (layout == nullptr || out == nullptr || index >= layout->columns.size()) return QV_DATA_ARGUMENT;
    *out = layout->columns[index];
    return QV_DATA_OK;
}

qv_data_status qv_layout_date_settings(const qv_layout *layout, qv_date_settings *out, int *from_profile) {
    if (layout == nullptr || out == nullptr) return QV_DATA_ARGUMENT;
    out->order = layout->dates.DATE_ORDER;
    out->separator = layout->dates.DATE_SEPARATOR;
    // The origin of the settings is optional, unlike `out`, and is written as exactly 1 or 0 for C
    // callers.
    if (from_profile) *from_profile = layout->dates_from_profile ? 1 : 0;
    return QV_DATA_OK;
}

// Can be called twice: first with a null buffer and size 0 to learn the length, then with a buffer
// of that length plus one.
qv_data_status qv_layout_describe(const qv_layout *layout, char *buffer, size_t size, size_t *length) {
    if (layout == nullptr || (buffer == nullptr && size > 0)) return QV_DATA_ARGUMENT;
    try {
        std::string s = r::describe(*layout);
        // Stored before the size test, so the caller learns the length, without the terminator,
        // even when the buffer is too small.
        if (length) *length = s.size();
        // Equality fails as well, since the terminator needs a byte: 120 characters need a size of
        // 121. Size 0 always returns here, so the copy below never sees a null buffer.
        if (s.size() >= size) return QV_DATA_SPACE;
        std::memcpy(buffer, s.c_str(), s.size() + 1);
        return QV_DATA_OK;
    } catch (...) {
        return QV_DATA_MEMORY;
    }
}

size_t qv_records_line_bound(const qv_layout *layout, const qv_text_options *options) {
    return layout ? r::line_bound(*layout, options) : 0;
}

qv_data_status qv_records_header(const qv_layout *layout, const qv_text_options *options, char *buffer,
                                 size_t size, size_t *length) {
    if (layout == nullptr || length == nullptr || (buffer == nullptr && size > 0)) return QV_DATA_ARGUMENT;
    return r::header(*layout, r::text_options(options), buffer, size, length);
}

qv_data_status qv_records_format(const qv_layout *layout, const qv_text_options *options, const void *records,
                                 size_t count, uint64_t first_record, char *buffer, size_t size, size_t *length,
                                 size_t *bad, qv_record_error *error) {
    // The counts are cleared before the arguments are checked, so they read 0 even after an
    // argument error.
    if (length) *length = 0;
    if (bad) *bad = 0;
    if (layout == nullptr || length == nullptr || (count > 0 && (records == nullptr || buffer == nullptr)))
        return QV_DATA_ARGUMENT;
    return r::format(*layout, r::text_options(options), static_cast<const uint8_t *>(records), count,
                     first_record, buffer, size, length, bad, error);
}

qv_data_status qv_records_decode(const qv_layout *layout, const void *records, size_t count,
                                 qv_on_error on_error, uint64_t first_record, qv_column *columns, size_t *rows,
                                 size_t *bad, qv_record_error *error) {
    if (rows) *rows = 0;
    if (bad) *bad = 0;
    // A C caller can pass any integer as the enum, so its range is tested; this relies on STOP and
    // NULL being the lowest and highest policies.
    if (layout == nullptr || rows == nullptr || (count > 0 && (records == nullptr || columns == nullptr)) ||
        on_error < QV_ON_ERROR_STOP || on_error > QV_ON_ERROR_NULL)
        return QV_DATA_ARGUMENT;
    return r::decode(*layout, static_cast<const uint8_t *>(records), count, on_error, first_record, columns, rows,
                     bad, error);
}

qv_data_status qv_records_decode_to(const qv_layout *layout, const void *records, size_t count,
                                    qv_on_error on_error, uint64_t first_record, const qv_target *targets,
                                    size_t *rows, size_t *bad, qv_record_error *error) {
    if (rows) *rows = 0;
    if (bad) *bad = 0;
    if (layout == nullptr || rows == nullptr || (count > 0 && (records == nullptr || targets == nullptr)) ||
        on_error < QV_ON_ERROR_STOP || on_error > QV_ON_ERROR_NULL)
        return QV_DATA_ARGUMENT;
    try {
        return r::decode_to(*layout, static_cast<const uint8_t *>(records), count, on_error, first_record, targets,
                            rows, bad, error);
    } catch (...) {
        // No exception may cross into a C caller, so whatever is thrown becomes a status.
        return QV_DATA_MEMORY;
    }
}

qv_data_status qv_records_encode(const qv_layout *layout, const qv_column *columns, size_t count, void *records,
                                 qv_record_error *error) {
    // With a count of 0 both pointers may be null; otherwise both are required.
    if (layout == nullptr || (count > 0 && (records == nullptr || columns == nullptr))) return QV_DATA_ARGUMENT;
    return r::encode(*layout, columns, count, static_cast<uint8_t *>(records), error);
}

qv_data_status qv_text_reader_new(const qv_layout *layout, const qv_text_options *options, qv_text_reader **out) {
    // Tested apart from the layout, so that `*out` can be set to null before a missing layout is
    // reported.
    if (out == nullptr) return QV_DATA_ARGUMENT;
    *out = nullptr;
    if (layout == nullptr) return QV_DATA_ARGUMENT;
    try {
        *out = r::new_reader(*layout, r::text_options(options));
        return QV_DATA_OK;
    } catch (...) {
        return QV_DATA_MEMORY;
    }
}

void qv_text_reader_free(qv_text_reader *reader) { r::free_reader(reader); }

qv_data_status qv_text_reader_read(qv_text_reader *reader, const char *text, size_t length, int final,
                                   void *records, size_t capacity, size_t *consumed, size_t *written, size_t *bad,
                                   qv_record_error *error) {
    if (consumed) *consumed = 0;
    if (written) *written = 0;
    if (bad) *bad = 0;
    // Null text is accepted with length 0, so a final call can be made when no text remains;
    // likewise null records with capacity 0. Both progress counts are required, while `bad` is
    // optional.
    if (reader == nullptr || consumed == nullptr || written == nullptr || (length > 0 && text == nullptr) ||
        (capacity > 0 && records == nullptr))
        return QV_DATA_ARGUMENT;
    return r::read_text(reader, text, length, final != 0, static_cast<uint8_t *>(records), capacity, consumed,
                        written, bad, error);
}
