// column_put.h - one value (or null) of a field into its row of a typed
// column: what the column decoder's kernels and its record-by-record path
// both store, so that a value comes out the same whichever path read it.
#ifndef QV_DATA_RECORDS_COLUMN_PUT_H
#define QV_DATA_RECORDS_COLUMN_PUT_H

#include <cmath>
#include <cstddef>
#include <cstring>

#include "data/real48_number.h"
#include "data/records/field_codec.h"

namespace qv::records {

// Whether the caller asked for the column (a NULL values, for texts a NULL
// offsets or bytes, skips it).
inline bool wanted(const qv_field_info &info, const qv_column &c) {
    return info.column == QV_COLUMN_TEXT ? c.offsets != nullptr && c.bytes != nullptr : c.values != nullptr;
}

// A text value's UTF-8 form into the column's bytes.
inline void put_text(const qv_layout &l, const Value &v, qv_column &c) {
    char *p = c.bytes + c.bytes_used;
    if (l.cp.utf8_mode) {
        std::memcpy(p, v.text, v.len);
        p += v.len;
    } else {
        for (std::size_t k = 0; k < v.len; ++k) p = put_utf8(p, l.cp, v.text[k]);
    }
    c.bytes_used = static_cast<std::size_t>(p - c.bytes);
}

// The null of a column (a bad field under NULL, or no date).
inline void put_null(const qv_field_info &info, qv_column &c, std::size_t row) {
    if (c.valid) c.valid[row] = 0;
    switch (info.column) {
    case QV_COLUMN_DOUBLE: static_cast<double *>(c.values)[row] = std::nan(""); break;
    case QV_COLUMN_INT64: static_cast<int64_t *>(c.values)[row] = 0; break;
    case QV_COLUMN_UINT64: static_cast<uint64_t *>(c.values)[row] = 0; break;
    case QV_COLUMN_DAY: static_cast<int32_t *>(c.values)[row] = 0; break;
    case QV_COLUMN_BOOL: static_cast<uint8_t *>(c.values)[row] = 0; break;
    case QV_COLUMN_TEXT: c.offsets[row + 1] = c.bytes_used; break;
    }
}

inline void put_value(const qv_layout &l, const Field &f, const qv_field_info &info, const Value &v,
                      qv_column &c, std::size_t row) {
    if (c.valid) c.valid[row] = 1;
    switch (info.column) {
    case QV_COLUMN_DOUBLE: {
        double d = v.d;
        if (v.kind == ValueKind::Real48) {
            qv_real48 x;
            std::memcpy(x.b, v.real, 6);
            data::to_double(x, &d);
            if (x.b[0] == 0 && (x.b[5] & 0x80)) d = -0.0;  // the sign of a negative zero is kept
        }
        static_cast<double *>(c.values)[row] = d;
        break;
    }
    case QV_COLUMN_INT64: static_cast<int64_t *>(c.values)[row] = v.i; break;
    case QV_COLUMN_UINT64: static_cast<uint64_t *>(c.values)[row] = v.u; break;
    case QV_COLUMN_DAY:
        static_cast<int32_t *>(c.values)[row] = v.kind == ValueKind::Date ? day_number(f, v) : 0;
        if (c.valid && v.kind != ValueKind::Date) c.valid[row] = 0;
        break;
    case QV_COLUMN_BOOL: static_cast<uint8_t *>(c.values)[row] = static_cast<uint8_t>(v.i); break;
    case QV_COLUMN_TEXT:
        put_text(l, v, c);
        c.offsets[row + 1] = c.bytes_used;
        break;
    }
}

}  // namespace qv::records

#endif
