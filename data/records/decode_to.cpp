// decode_to.cpp - records straight into the caller's memory: the column
// decoder (columns.cpp) fills columns for a chunk of records that stays in
// the cache, and each column's values are then stored in the form and at
// the stride its target asks for (the fields of an array of structures,
// for instance): integers in the field's own width, day numbers as days
// since 1970 with INT64_MIN for no date, texts as fixed-width UCS-4. The
// rows, bad records, statuses and messages are the column decoder's.
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The scratch texts may be read this far past their end: a whole 16 bytes
// from the start of the last 16-byte step of the longest text.
constexpr std::size_t kReadSlack = 16;

#if defined(__SSE2__)
// Sixteen 0xFF bytes and sixteen zeros: loaded from 16 - n, the mask of the
// first n bytes of sixteen.
alignas(32) constexpr uint8_t kFirstBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// `points` (1..16) code points of an ASCII block of `left` bytes at s (16
// readable), zeros from `left` on, at d: the bytes masked, widened to 32
// bits by interleaving with zeros, and stored four at a time, then the one
// to three left.
__attribute__((always_inline)) inline void widen_block(const uint8_t *s, std::size_t left, unsigned char *d,
                                                       std::size_t points) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kFirstBytes + 16 - (left < 16 ? left : 16)));
    const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s)), keep);
    const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
    const __m128i q[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero), _mm_unpacklo_epi16(hi, zero),
                          _mm_unpackhi_epi16(hi, zero)};
    const std::size_t full = points / 4;
    if (full > 0) _mm_storeu_si128(reinterpret_cast<__m128i *>(d), q[0]);
    if (full > 1) _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 16), q[1]);
    if (full > 2) _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 32), q[2]);
    if (full > 3) _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 48), q[3]);
    if (full == 4) return;
    const __m128i t = q[full];
    unsigned char *end = d + 16 * full;
    switch (points % 4) {
    case 3:
        _mm_storel_epi64(reinterpret_cast<__m128i *>(end), t);
        store(end + 8, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(t, 8))));
        break;
    case 2: _mm_storel_epi64(reinterpret_cast<__m128i *>(end), t); break;
    case 1: store(end, static_cast<uint32_t>(_mm_cvtsi128_si32(t))); break;
    default: break;
    }
}
#endif

// An ASCII text of len bytes at s (readable to s + chars rounded up to 16)
// as `chars` code points at d, zeros after it; exactly 4 * chars bytes are
// written, sixteen code points at a time.
__attribute__((always_inline)) inline void widen(const uint8_t *s, std::size_t len, unsigned char *d,
                                                 std::size_t chars) {
#if defined(__SSE2__)
    if (chars <= 16) return widen_block(s, len, d, chars);
    for (std::size_t b = 0; b < chars; b += 16)
        widen_block(s + b, len > b ? len - b : 0, d + 4 * b, chars - b < 16 ? chars - b : 16);
#else
    for (std::size_t m = 0; m < chars; ++m) store(d + 4 * m, m < len ? uint32_t{s[m]} : uint32_t{0});
#endif
}

// UTF-8 texts (valid, as the decoder writes them) as `chars` code points
// each, zeros after the text. A chunk whose bytes are all ASCII (the usual
// case) widens each byte in a loop of fixed length; any other goes
// character by character.
void ucs4(const qv_column &c, std::size_t n, unsigned char *to, std::size_t stride, std::size_t chars) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(c.bytes);
    const std::size_t used = c.bytes_used - c.offsets[0];
    uint64_t high = 0;
    std::size_t k = 0;
    for (; k + 8 <= used; k += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + c.offsets[0] + k, 8);
        high |= w;
    }
    for (; k < used; ++k) high |= bytes[c.offsets[0] + k];
    if ((high & 0x8080808080808080ull) == 0) {
        for (std::size_t i = 0; i < n; ++i)
            widen(bytes + c.offsets[i], c.offsets[i + 1] - c.offsets[i], to + i * stride, chars);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char *d = to + i * stride;
        std::size_t at = c.offsets[i], end = c.offsets[i + 1], m = 0;
        while (at < end) {
            uint32_t cp = bytes[at];
            if (cp < 0x80) {
                ++at;
            } else {
                at += utf8_sequence(bytes + at, end - at, &cp);
            }
            store(d + 4 * m++, cp);
        }
        for (; m < chars; ++m) store(d + 4 * m, uint32_t{0});
    }
}

void put_column(const qv_field_info &info, const qv_column &c, std::size_t n, const qv_target &t,
                std::size_t row) {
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
    const auto room = [chunk](const qv_field_info &info) {
        const std::size_t text = info.column == QV_COLUMN_TEXT ? chunk * info.text_bound + info.chars + kReadSlack : 0;
        return (8 * (chunk + 1) + chunk + text + 7) / 8 * 8;  // each column's part 8-byte aligned
    };
    std::size_t bytes = 0;
    for (const qv_field_info &info : l.columns) bytes += room(info);
    std::vector<uint64_t> scratch(bytes / 8);
    std::vector<qv_column> cols(ncols);
    auto *p = reinterpret_cast<unsigned char *>(scratch.data());
    for (std::size_t c = 0; c < ncols; ++c) {
        const qv_field_info &info = l.columns[c];
        if (targets[c].values == nullptr && targets[c].valid == nullptr) continue;
        if (info.column == QV_COLUMN_TEXT) {
            cols[c].offsets = reinterpret_cast<uint64_t *>(p);
            cols[c].bytes = reinterpret_cast<char *>(p + 8 * (chunk + 1) + chunk);
            cols[c].bytes_capacity = chunk * info.text_bound;
        } else {
            cols[c].values = p;
        }
        cols[c].valid = p + 8 * (chunk + 1);
        p += room(info);
    }
    qv_record_error first{};
    std::size_t row = 0;
    qv_data_status status = QV_DATA_OK;
    for (std::size_t r = 0; r < count && status == QV_DATA_OK; r += chunk) {
        const std::size_t k = count - r < chunk ? count - r : chunk;
        for (qv_column &c : cols) c.bytes_used = 0;
        std::size_t got = 0;
        qv_record_error e;
        status =
            decode(l, records + r * l.layout.record_size, k, on_error, first_record + r, cols.data(), &got, bad, &e);
        if (first.record == 0 && e.record != 0) first = e;
        for (std::size_t c = 0; c < ncols; ++c) {
            if (cols[c].valid == nullptr) continue;
            if (targets[c].valid) std::memcpy(targets[c].valid + row, cols[c].valid, got);
            put_column(l.columns[c], cols[c], got, targets[c], row);
        }
        row += got;
    }
    *rows = row;
    if (error && first.record != 0) *error = first;
    return status;
}

}  // namespace qv::records
