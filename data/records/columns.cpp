// columns.cpp - records to typed columns and back.
//
// Decoding is column-major: a block of records at a time, each column's
// loop (column_kernels.h) reads its field of every record of the block,
// the record size apart, and stops at the first field it does not read
// itself. The records before the earliest such stop are good in every
// column and are kept as they are; that record is then decoded field by
// field (read_field, which words each bad field's message, and the error
// policy), and the next block starts after it. So bad records cost one
// record's fields twice, and every value, status and message is the one
// the field-by-field reading gives. Texts come out as UTF-8 bytes with
// offsets. The way back writes each value into its field.
#include <cmath>
#include <cstring>

#include "data/real48_number.h"
#include "data/records/column_kernels.h"
#include "data/records/column_put.h"
#include "data/records/field_codec.h"
#include "data/records/records_api.h"
#include "data/records/text_form.h"
#include "date/calendar.h"

namespace qv::records {
namespace {

// Records a block: their fields stay in the first-level cache from one
// column's loop to the next.
constexpr std::size_t kBlock = 128;

enum class Outcome { kKept,
                     kLeftOut,
                     kStop };

// One record, field by field: its values into row `row` of the columns
// (nulls for bad fields under NULL), its bad fields reported. Under STOP and
// SKIP a bad record's texts are taken back.
Outcome decode_record(const qv_layout &l, const uint8_t *rec, uint64_t number, qv_on_error on_error,
                      qv_column *columns, std::size_t row, std::size_t *bad, qv_record_error *error) {
    qv_text_options o{};
    o.on_error = on_error;
    const std::size_t ncols = l.columns.size();
    bool record_bad = false;
    std::size_t c = 0;
    for (; c < ncols; ++c) {
        const qv_field_info &info = l.columns[c];
        qv_column &col = columns[c];
        Value v;
        Message why;
        const Field &f = l.layout.fields[l.layout.columns[c]];
        if (read_field(l, f, rec + f.offset, &v, &why)) {
            if (wanted(info, col)) put_value(l, f, info, v, col, row);
            continue;
        }
        record_error(l, number, c, 0, why.text, error, o);
        record_bad = true;
        if (on_error != QV_ON_ERROR_NULL) break;
        if (wanted(info, col)) put_null(info, col, row);
    }
    if (!record_bad) return Outcome::kKept;
    ++*bad;
    if (on_error == QV_ON_ERROR_NULL) return Outcome::kKept;
    // Take back the texts of the columns already filled for this row.
    for (std::size_t k = 0; k < c; ++k)
        if (l.columns[k].column == QV_COLUMN_TEXT && wanted(l.columns[k], columns[k]))
            columns[k].bytes_used = columns[k].offsets[row];
    return on_error == QV_ON_ERROR_STOP ? Outcome::kStop : Outcome::kLeftOut;
}

// Room for the texts, checked once for the whole batch; each text
// column's first offset.
bool text_room(const qv_layout &l, std::size_t count, qv_column *columns) {
    for (std::size_t c = 0; c < l.columns.size(); ++c) {
        const qv_field_info &info = l.columns[c];
        qv_column &col = columns[c];
        if (info.column != QV_COLUMN_TEXT || !wanted(info, col)) continue;
        if (col.bytes_used > col.bytes_capacity ||
            (info.text_bound > 0 && (col.bytes_capacity - col.bytes_used) / info.text_bound < count))
            return false;
        col.offsets[0] = col.bytes_used;
    }
    return true;
}

}  // namespace

qv_data_status decode(const qv_layout &l, const uint8_t *records, std::size_t count, qv_on_error on_error,
                      uint64_t first_record, qv_column *columns, std::size_t *rows, std::size_t *bad,
                      qv_record_error *error) {
    std::size_t none = 0;
    if (bad == nullptr) bad = &none;
    clear_error(error);
    if (!text_room(l, count, columns)) return QV_DATA_SPACE;
    const std::size_t ncols = l.columns.size();
    const std::size_t size = l.layout.record_size;
    const KernelPlan plan = kernel_plan(l);
    std::size_t row = 0, r = 0;
    while (r < count) {
        // The block's good records: each column's loop over those that all
        // the columns before it read.
        std::size_t good = count - r < kBlock ? count - r : kBlock;
        for (std::size_t c = 0; c < ncols && good > 0; ++c) {
            const Field &f = l.layout.fields[l.layout.columns[c]];
            good = read_column(l, plan, f, l.columns[c], records + r * size + f.offset, size, good, columns[c], row,
                               wanted(l.columns[c], columns[c]));
        }
        // Texts read past the good records are taken back.
        for (std::size_t c = 0; c < ncols; ++c)
            if (l.columns[c].column == QV_COLUMN_TEXT && wanted(l.columns[c], columns[c]))
                columns[c].bytes_used = columns[c].offsets[row + good];
        r += good, row += good;
        if (r == count || good == kBlock) continue;
        switch (decode_record(l, records + r * size, first_record + r, on_error, columns, row, bad, error)) {
        case Outcome::kKept: ++row; break;
        case Outcome::kLeftOut: break;
        case Outcome::kStop: *rows = row; return QV_DATA_RECORD;
        }
        ++r;
    }
    *rows = row;
    return QV_DATA_OK;
}

qv_data_status decode_by_record(const qv_layout &l, const uint8_t *records, std::size_t count,
                                qv_on_error on_error, uint64_t first_record, qv_column *columns, std::size_t *rows,
                                std::size_t *bad, qv_record_error *error) {
    std::size_t none = 0;
    if (bad == nullptr) bad = &none;
    clear_error(error);
    if (!text_room(l, count, columns)) return QV_DATA_SPACE;
    const std::size_t size = l.layout.record_size;
    std::size_t row = 0;
    for (std::size_t r = 0; r < count; ++r) {
        switch (decode_record(l, records + r * size, first_record + r, on_error, columns, row, bad, error)) {
        case Outcome::kKept: ++row; break;
        case Outcome::kLeftOut: break;
        case Outcome::kStop: *rows = row; return QV_DATA_RECORD;
        }
    }
    *rows = row;
    return QV_DATA_OK;
}

qv_data_status encode(const qv_layout &l, const qv_column *columns, std::size_t count, uint8_t *records,
                      qv_record_error *error) {
    clear_error(error);
    const std::size_t size = l.layout.record_size;
    const std::size_t ncols = l.columns.size();
    qv_text_options o{};
    for (std::size_t r = 0; r < count; ++r) {
        uint8_t *rec = records + r * size;
        std::memset(rec, 0, size);
        for (std::size_t c = 0; c < ncols; ++c) {
            const qv_field_info &info = l.columns[c];
            const qv_column &col = columns[c];
            const Field &f = l.layout.fields[l.layout.columns[c]];
            if (!wanted(info, col)) continue;
            const bool valid = col.valid == nullptr || col.valid[r] != 0;
            Value v;
            uint8_t real[6];
            Message why;
            bool ok = true;
            if (!valid) {
                if (info.column == QV_COLUMN_DAY) {
                    v.kind = ValueKind::NoDate;
                    ok = write_field(l, f, v, rec + f.offset, &why);
                }
                continue;
            }
            switch (info.column) {
            case QV_COLUMN_DOUBLE: {
                double d = static_cast<const double *>(col.values)[r];
                v.d = d;
                v.kind = ValueKind::Float;
                if (f.type == Type::Real48) {
                    qv_real48 x;
                    qv_data_status s = data::from_double(d, &x);
                    if (QV_DATA_FAILED(s)) ok = fail(&why, "%.17g has no 48-bit real (%s)", d, data::status_text(s));
                    if (d == 0 && std::signbit(d)) x.b[5] = 0x80;  // negative zero keeps its sign
                    std::memcpy(real, x.b, 6);
                    v.kind = ValueKind::Real48;
                    v.real = real;
                } else if (f.type == Type::Float32 && std::isfinite(d) &&
                           static_cast<double>(static_cast<float>(d)) != d) {
                    ok = fail(&why, "%.17g is not a float32 value", d);
                }
                break;
            }
            case QV_COLUMN_INT64: {
                int64_t i = static_cast<const int64_t *>(col.values)[r];
                const unsigned bits = static_cast<unsigned>(8 * f.size);
                const bool is_unsigned = f.type >= Type::UInt8 && f.type <= Type::UInt64;
                const int64_t lo = is_unsigned ? 0 : (bits == 64 ? INT64_MIN : -(int64_t{1} << (bits - 1)));
                const int64_t hi = bits == 64 ? INT64_MAX : is_unsigned ? (int64_t{1} << bits) - 1
                                                                        : (int64_t{1} << (bits - 1)) - 1;
                if (i < lo || i > hi) ok = fail(&why, "%lld is not in %lld..%lld", static_cast<long long>(i),
                                                static_cast<long long>(lo), static_cast<long long>(hi));
                v.i = i;
                v.kind = ValueKind::Int;
                break;
            }
            case QV_COLUMN_UINT64:
                v.u = static_cast<const uint64_t *>(col.values)[r];
                v.kind = ValueKind::UInt;
                break;
            case QV_COLUMN_BOOL: {
                uint8_t b = static_cast<const uint8_t *>(col.values)[r];
                if (b > 1) ok = fail(&why, "%u is not a Boolean (0 or 1)", b);
                v.i = b;
                v.kind = ValueKind::Bool;
                break;
            }
            case QV_COLUMN_DAY: {
                int32_t jd = static_cast<const int32_t *>(col.values)[r];
                if (jd == 0) {
                    v.kind = ValueKind::NoDate;
                } else if (!date::CHECK_JD(jd)) {
                    ok = fail(&why, "day number %ld is outside the calendar", static_cast<long>(jd));
                } else {
                    date::JD_DATE(jd, &v.day, &v.month, &v.year);
                    v.jd = jd;
                    v.kind = ValueKind::Date;
                }
                break;
            }
            case QV_COLUMN_TEXT: {
                uint64_t a = col.offsets[r], b = col.offsets[r + 1];
                if (b < a) ok = fail(&why, "offsets %llu and %llu are out of order", static_cast<unsigned long long>(a),
                                     static_cast<unsigned long long>(b));
                v.text = reinterpret_cast<const uint8_t *>(col.bytes) + a;
                v.len = static_cast<std::size_t>(b - a);
                v.kind = ValueKind::Text;
                break;
            }
            }
            if (ok) ok = write_field(l, f, v, rec + f.offset, &why);
            if (!ok) {
                record_error(l, r + 1, c, 0, why.text, error, o);
                return QV_DATA_RECORD;
            }
        }
    }
    return QV_DATA_OK;
}

}  // namespace qv::records
