// decode_to.cpp - records straight into the caller's memory: the column
// decoder (columns.cpp) fills columns for a chunk of records that stays in
// the cache, and each column's values are then stored in the form and at
// the stride its target asks for (the fields of an array of structures,
// for instance): integers in the field's own width, day numbers as days
// since 1970 with INT64_MIN for no date, texts as fixed-width UCS-4. The
// rows, bad records, statuses and messages are the column decoder's.
#include <cstring>
#include <vector>

#include "data/records/codepage.h"
#include "data/records/engine.h"
#include "data/records/records_api.h"
#include "data/records/text_form.h"

namespace qv::records {
namespace {

constexpr std::size_t kChunk = 512;        // records a chunk
constexpr int64_t kUnixEpochJd = 2440588;  // day number of 1970-01-01

bool target_fits(const qv_field_info &info, const qv_target &t) {
    if (t.values == nullptr) return true;
    switch (t.form) {
    case QV_TARGET_COLUMN: return info.column != QV_COLUMN_TEXT;
    case QV_TARGET_FIELD: return info.column == QV_COLUMN_INT64 || info.column == QV_COLUMN_UINT64;
    case QV_TARGET_DAYS: return info.column == QV_COLUMN_DAY;
    case QV_TARGET_UCS4: return info.column == QV_COLUMN_TEXT && t.chars >= info.chars;
    }
    return false;
}

template <typename T>
inline void store(unsigned char *p, T v) {
    std::memcpy(p, &v, sizeof v);
}

template <typename T>
void copy_values(const T *from, std::size_t n, unsigned char *to, std::size_t stride) {
    for (std::size_t i = 0; i < n; ++i) store(to + i * stride, from[i]);
}

template <typename T>
void narrow(const int64_t *from, std::size_t n, unsigned char *to, std::size_t stride) {
    for (std::size_t i = 0; i < n; ++i) store(to + i * stride, static_cast<T>(from[i]));
}

void days(const int32_t *jd, std::size_t n, unsigned char *to, std::size_t stride) {
    for (std::size_t i = 0; i < n; ++i) store(to + i * stride, jd[i] == 0 ? INT64_MIN : jd[i] - kUnixEpochJd);
}

// UTF-8 texts (valid, as the decoder writes them) as `chars` code points
// each, zeros after the text.
void ucs4(const qv_column &c, std::size_t n, unsigned char *to, std::size_t stride, std::size_t chars) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(c.bytes);
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char *d = to + i * stride;
        std::size_t k = c.offsets[i], end = c.offsets[i + 1], m = 0;
        while (k < end) {
            uint32_t cp = bytes[k];
            if (cp < 0x80) {
                ++k;
            } else {
                k += utf8_sequence(bytes + k, end - k, &cp);
            }
            store(d + 4 * m++, cp);
        }
        if (m < chars) std::memset(d + 4 * m, 0, 4 * (chars - m));
    }
}

void put_column(const qv_field_info &info, const qv_column &c, std::size_t n, const qv_target &t,
                std::size_t row) {
    if (t.valid) std::memcpy(t.valid + row, c.valid, n);
    if (t.values == nullptr) return;
    unsigned char *to = static_cast<unsigned char *>(t.values) + row * t.stride;
    switch (t.form) {
    case QV_TARGET_COLUMN:
        switch (info.column) {
        case QV_COLUMN_DOUBLE: copy_values(static_cast<const double *>(c.values), n, to, t.stride); break;
        case QV_COLUMN_INT64: copy_values(static_cast<const int64_t *>(c.values), n, to, t.stride); break;
        case QV_COLUMN_UINT64: copy_values(static_cast<const uint64_t *>(c.values), n, to, t.stride); break;
        case QV_COLUMN_DAY: copy_values(static_cast<const int32_t *>(c.values), n, to, t.stride); break;
        case QV_COLUMN_BOOL: copy_values(static_cast<const uint8_t *>(c.values), n, to, t.stride); break;
        case QV_COLUMN_TEXT: break;
        }
        break;
    case QV_TARGET_FIELD: {
        // Unsigned 64-bit values are stored as they are; the others in the
        // field's width (the value fits it, so signed and unsigned stores of
        // that width give the same bytes).
        const auto *v = static_cast<const int64_t *>(c.values);
        switch (info.size) {
        case 1: narrow<uint8_t>(v, n, to, t.stride); break;
        case 2: narrow<uint16_t>(v, n, to, t.stride); break;
        case 4: narrow<uint32_t>(v, n, to, t.stride); break;
        default: copy_values(v, n, to, t.stride); break;
        }
        break;
    }
    case QV_TARGET_DAYS: days(static_cast<const int32_t *>(c.values), n, to, t.stride); break;
    case QV_TARGET_UCS4: ucs4(c, n, to, t.stride, t.chars); break;
    }
}

}  // namespace

qv_data_status decode_to(const qv_layout &l, const uint8_t *records, std::size_t count, qv_on_error on_error,
                         uint64_t first_record, const qv_target *targets, std::size_t *rows, std::size_t *bad,
                         qv_record_error *error) {
    std::size_t none = 0;
    if (bad == nullptr) bad = &none;
    clear_error(error);
    *rows = 0;
    if (count == 0) return QV_DATA_OK;
    const std::size_t ncols = l.columns.size();
    for (std::size_t c = 0; c < ncols; ++c)
        if (!target_fits(l.columns[c], targets[c])) return QV_DATA_ARGUMENT;
    // The chunk's columns: 8 bytes a value, a valid byte, and for the texts
    // wanted their offsets and room for their longest UTF-8.
    const std::size_t chunk = count < kChunk ? count : kChunk;
    std::size_t bytes = 0;
    for (const qv_field_info &info : l.columns)
        bytes += 8 * (chunk + 1) + chunk + (info.column == QV_COLUMN_TEXT ? chunk * info.text_bound + 8 : 0);
    std::vector<unsigned char> scratch(bytes);
    std::vector<qv_column> cols(ncols);
    unsigned char *p = scratch.data();
    for (std::size_t c = 0; c < ncols; ++c) {
        const qv_field_info &info = l.columns[c];
        if (targets[c].values == nullptr && targets[c].valid == nullptr) continue;
        if (info.column == QV_COLUMN_TEXT) {
            cols[c].offsets = reinterpret_cast<uint64_t *>(p);
            cols[c].bytes = reinterpret_cast<char *>(p + 8 * (chunk + 1) + chunk);
            cols[c].bytes_capacity = chunk * info.text_bound + 8;
        } else {
            cols[c].values = p;
        }
        cols[c].valid = p + 8 * (chunk + 1);
        p += 8 * (chunk + 1) + chunk + (info.column == QV_COLUMN_TEXT ? chunk * info.text_bound + 8 : 0);
    }
    qv_record_error first{};
    std::size_t row = 0;
    for (std::size_t r = 0; r < count; r += chunk) {
        const std::size_t k = count - r < chunk ? count - r : chunk;
        for (qv_column &c : cols) c.bytes_used = 0;
        std::size_t got = 0;
        qv_record_error e;
        const qv_data_status s =
            decode(l, records + r * l.layout.record_size, k, on_error, first_record + r, cols.data(), &got, bad, &e);
        if (first.record == 0 && e.record != 0) first = e;
        for (std::size_t c = 0; c < ncols; ++c)
            if (cols[c].valid != nullptr) put_column(l.columns[c], cols[c], got, targets[c], row);
        row += got;
        if (s != QV_DATA_OK) {
            *rows = row;
            if (error) *error = first;
            return s;
        }
    }
    *rows = row;
    if (error && first.record != 0) *error = first;
    return QV_DATA_OK;
}

}  // namespace qv::records
