// column_kernels.cpp - the loops of the column decoder, one per kind of
// field: integers of each width and byte order, six-byte reals (the array
// kernel of real48_array.h, every record size apart), floats, Booleans,
// day numbers, database dates (the eight digits taken in pairs from one
// 64-bit word, then CHECK_DATE and DATE_JD) and the three text types when
// their bytes are ASCII (copied whole). Each loop stops at the first field
// it does not read itself and leaves that record to the record-by-record
// path; every other type (date[N], texts in UTF-8 or in code pages with
// bytes that have no character) is read by read_field in a loop of its
// own, which the same stop rule serves.
#include "data/records/column_kernels.h"

#include <cstring>
#include <type_traits>

#include "data/real48_array.h"
#include "data/records/column_put.h"
#include "data/records/field_codec.h"
#include "date/calendar.h"

namespace qv::records {
namespace {

template <typename T>
inline T load(const uint8_t *p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename U>
inline U swap_bytes(U v) {
    if constexpr (sizeof(U) == 1) return v;
    else if constexpr (sizeof(U) == 2) return __builtin_bswap16(v);
    else if constexpr (sizeof(U) == 4) return __builtin_bswap32(v);
    else return __builtin_bswap64(v);
}

inline void mark_valid(qv_column &c, std::size_t row, std::size_t n) {
    if (c.valid) std::memset(c.valid + row, 1, n);
}

// Integers of type T (its width and signedness), in either byte order, as
// 64-bit values of type Out.
template <typename T, bool kBig, typename Out>
std::size_t integers(const uint8_t *p, std::size_t stride, std::size_t n, qv_column &c, std::size_t row) {
    using U = std::make_unsigned_t<T>;
    Out *out = static_cast<Out *>(c.values) + row;
    for (std::size_t i = 0; i < n; ++i) {
        U u = load<U>(p + i * stride);
        if constexpr (kBig) u = swap_bytes(u);
        out[i] = static_cast<Out>(static_cast<T>(u));
    }
    mark_valid(c, row, n);
    return n;
}

template <typename T>
std::size_t integers_of(bool big, const uint8_t *p, std::size_t stride, std::size_t n, qv_column &c,
                        std::size_t row) {
    using Out = std::conditional_t<std::is_same_v<T, uint64_t>, uint64_t, int64_t>;
    return big ? integers<T, true, Out>(p, stride, n, c, row) : integers<T, false, Out>(p, stride, n, c, row);
}

std::size_t reals(const uint8_t *p, std::size_t stride, std::size_t n, qv_column &c, std::size_t row) {
    const std::size_t k = data::decode_fields(p, stride, n, static_cast<double *>(c.values) + row);
    mark_valid(c, row, k);
    return k;
}

// float32 and float64: a NaN other than the quiet NaN of its sign is a bad
// field (no text keeps its payload).
template <typename U, typename F, bool kBig>
std::size_t floats(const uint8_t *p, std::size_t stride, std::size_t n, qv_column &c, std::size_t row) {
    constexpr U kMagnitude = static_cast<U>(~U{0}) >> 1;
    constexpr U kQuiet = sizeof(U) == 4 ? U{0x7FC00000u} : static_cast<U>(0x7FF8000000000000ull);
    double *out = static_cast<double *>(c.values) + row;
    for (std::size_t i = 0; i < n; ++i) {
        U u = load<U>(p + i * stride);
        if constexpr (kBig) u = swap_bytes(u);
        F x;
        std::memcpy(&x, &u, sizeof x);
        if (x != x && (u & kMagnitude) != kQuiet) [[unlikely]] {
            mark_valid(c, row, i);
            return i;
        }
        out[i] = static_cast<double>(x);
    }
    mark_valid(c, row, n);
    return n;
}

std::size_t booleans(const uint8_t *p, std::size_t stride, std::size_t n, qv_column &c, std::size_t row) {
    uint8_t *out = static_cast<uint8_t *>(c.values) + row;
    std::size_t i = 0;
    for (; i < n; ++i) {
        const uint8_t b = p[i * stride];
        if (b > 1) [[unlikely]]
            break;
        out[i] = b;
    }
    mark_valid(c, row, i);
    return i;
}

// Day numbers: 0 is no date (valid 0), any other outside the calendar bad.
std::size_t day_numbers(const uint8_t *p, std::size_t stride, std::size_t n, qv_column &c, std::size_t row) {
    int32_t *out = static_cast<int32_t *>(c.values) + row;
    uint8_t *valid = c.valid ? c.valid + row : nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        const auto jd = static_cast<int32_t>(load<uint32_t>(p + i * stride));
        if (jd != 0 && !date::CHECK_JD(jd)) [[unlikely]]
            return i;
        out[i] = jd;
        if (valid) valid[i] = jd != 0;
    }
    return n;
}

// Database dates yyyymmdd: eight blanks are no date; eight digits are
// taken in pairs (each byte less '0', then ten times a byte plus the next,
// then the year's two pairs), checked and converted as read_field does.
std::size_t db_dates(const uint8_t *p, std::size_t stride, std::size_t n, qv_column &c, std::size_t row) {
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    constexpr uint64_t kZeros = 0x3030303030303030ull;
    int32_t *out = static_cast<int32_t *>(c.values) + row;
    uint8_t *valid = c.valid ? c.valid + row : nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        const uint64_t w = load<uint64_t>(p + i * stride);
        if (w == kBlanks) {
            out[i] = 0;
            if (valid) valid[i] = 0;
            continue;
        }
        if ((((w - kZeros) | (w + 0x4646464646464646ull) | w) & 0x8080808080808080ull) != 0) [[unlikely]]
            return i;
        const uint64_t digits = w - kZeros;                                            // 0..9 a byte
        const uint64_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFull;  // 0..99 a 16-bit lane
        const auto year = static_cast<int16_t>((pairs & 0xFF) * 100 + ((pairs >> 16) & 0xFF));
        const auto month = static_cast<int16_t>((pairs >> 32) & 0xFF);
        const auto day = static_cast<int16_t>(pairs >> 48);
        if (!date::CHECK_DATE(day, month, year)) [[unlikely]]
            return i;
        out[i] = date::DATE_JD(day, month, year);
        if (valid) valid[i] = 1;
    }
    return n;
}

// Whether the n bytes at s are all ASCII.
inline bool ascii(const uint8_t *s, std::size_t n) {
    uint64_t high = 0;
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) high |= load<uint64_t>(s + k);
    for (; k < n; ++k) high |= s[k];
    return (high & 0x8080808080808080ull) == 0;
}

// The three text types, their bytes ASCII: the whole field's characters
// are copied (the column has room for four bytes a character) and the
// text's length kept. A text with a byte beyond ASCII, or a bad field,
// stops the loop.
template <Type kType>
std::size_t texts(const Field &f, const uint8_t *p, std::size_t stride, std::size_t n, qv_column &c,
                  std::size_t row) {
    const std::size_t chars = f.chars;
    uint64_t *offsets = c.offsets + row + 1;
    std::size_t used = c.bytes_used;
    std::size_t i = 0;
    for (; i < n; ++i) {
        const uint8_t *rec = p + i * stride;
        const uint8_t *s = kType == Type::String ? rec + 1 : rec;
        std::size_t len;
        if constexpr (kType == Type::String) {
            len = rec[0];
            if (len > chars) [[unlikely]]
                break;
        } else if constexpr (kType == Type::Chars) {
            const void *z = std::memchr(s, 0, chars);
            len = z ? static_cast<std::size_t>(static_cast<const uint8_t *>(z) - s) : chars;
            bool tail_zero = true;
            for (std::size_t k = len; k < chars; ++k) tail_zero &= s[k] == 0;
            if (!tail_zero) [[unlikely]]
                break;
        } else {
            len = chars;
            while (len > 0 && (s[len - 1] == ' ' || s[len - 1] == 0)) --len;
        }
        if (!ascii(s, len)) [[unlikely]]
            break;
        std::memcpy(c.bytes + used, s, chars);
        used += len;
        offsets[i] = used;
    }
    c.bytes_used = used;
    mark_valid(c, row, i);
    return i;
}

// Any field, through read_field and put_value.
std::size_t fields(const qv_layout &l, const Field &f, const qv_field_info &info, const uint8_t *p,
                   std::size_t stride, std::size_t n, qv_column &c, std::size_t row, bool store) {
    for (std::size_t i = 0; i < n; ++i) {
        Value v;
        Message why;
        if (!read_field(l, f, p + i * stride, &v, &why)) return i;
        if (store) put_value(l, f, info, v, c, row + i);
    }
    return n;
}

}  // namespace

KernelPlan kernel_plan(const qv_layout &l) {
    bool same = l.cp.complete && !l.cp.utf8_mode;
    for (unsigned b = 0; b < 0x80 && same; ++b)
        same = l.cp.utf8_len[b] == 1 && static_cast<uint8_t>(l.cp.utf8[b][0]) == b;
    return KernelPlan{same};
}

std::size_t read_column(const qv_layout &l, const KernelPlan &plan, const Field &f, const qv_field_info &info,
                        const uint8_t *p, std::size_t stride, std::size_t n, qv_column &c, std::size_t row,
                        bool store) {
    if (!store) return fields(l, f, info, p, stride, n, c, row, false);
    const bool big = f.big_endian;
    switch (f.type) {
    case Type::Int8: return integers_of<int8_t>(false, p, stride, n, c, row);
    case Type::Int16: return integers_of<int16_t>(big, p, stride, n, c, row);
    case Type::Int32: return integers_of<int32_t>(big, p, stride, n, c, row);
    case Type::Int64: return integers_of<int64_t>(big, p, stride, n, c, row);
    case Type::UInt8: return integers_of<uint8_t>(false, p, stride, n, c, row);
    case Type::UInt16: return integers_of<uint16_t>(big, p, stride, n, c, row);
    case Type::UInt32: return integers_of<uint32_t>(big, p, stride, n, c, row);
    case Type::UInt64: return integers_of<uint64_t>(big, p, stride, n, c, row);
    case Type::Real48: return reals(p, stride, n, c, row);
    case Type::Float32:
        return big ? floats<uint32_t, float, true>(p, stride, n, c, row)
                   : floats<uint32_t, float, false>(p, stride, n, c, row);
    case Type::Float64:
        return big ? floats<uint64_t, double, true>(p, stride, n, c, row)
                   : floats<uint64_t, double, false>(p, stride, n, c, row);
    case Type::Bool: return booleans(p, stride, n, c, row);
    case Type::Jd: return day_numbers(p, stride, n, c, row);
    case Type::DbDate: return db_dates(p, stride, n, c, row);
    case Type::String:
        if (plan.ascii_texts) return texts<Type::String>(f, p, stride, n, c, row);
        break;
    case Type::Chars:
        if (plan.ascii_texts) return texts<Type::Chars>(f, p, stride, n, c, row);
        break;
    case Type::Text:
        if (plan.ascii_texts) return texts<Type::Text>(f, p, stride, n, c, row);
        break;
    default: break;
    }
    return fields(l, f, info, p, stride, n, c, row, true);
}

}  // namespace qv::records
