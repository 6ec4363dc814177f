// date_array.cpp - array forms of the date conversions over the date
// library's own core: every element is the single call's result (the
// core's inline DATE_JD, CHECK_DATE, CHECK_JD and JD_DATE, its MAKEJDS,
// DBTOPASDATUM and MAKEDBSTRING) under the caller's settings.
//
// The calendar functions are branch-free inline code, so the loops over
// them are built twice: portable, and for AVX2, where the compiler turns
// eight conversions into one pass of vector instructions. The first
// invalid element is found afterwards from the validity results, which
// keeps the loops free of early exits.
#include "data/date_array.h"

#include <cstring>

#include "date/calendar.h"
#include "date/db_form.h"
#include "date/parse.h"
#include "date/settings.h"
#include "date/user_format.h"
#include "data/typed_lanes.h"

namespace qv::data {
namespace d = qv::date;

// The core parses the format, and its two fields are copied into the public struct in the order
// that core_settings reads them back. A null argument returns before anything is written.
qv_data_status settings_from_format(const char *format, qv_date_settings *out) {
    if (format == nullptr || out == nullptr) return QV_DATA_ARGUMENT;
    const d::date_settings s = d::settings_from_format(format);
    *out = qv_date_settings{s.DATE_ORDER, s.DATE_SEPARATOR};
    return QV_DATA_OK;
}

qv_data_status settings_user(qv_date_settings *out) {
    // Tested before the read, so a null out costs no look-up of the user's format.
    if (out == nullptr) return QV_DATA_ARGUMENT;
    // The date library's own load-time read, with its limits.
    return settings_from_format(d::read_user_format().c, out);
}

namespace {

d::date_settings core_settings(const qv_date_settings &s) {
    return d::date_settings{s.order, s.separator};
}

// The core's loops, one element at a time.
#define QV_DATE_LOOPS(suffix, attr)                                                     \
    [[maybe_unused]] attr void to_jd_##suffix(const int16_t *day, const int16_t *month, \
                                              const int16_t *year, std::size_t n,       \
                                              int32_t *jd, qv_bool *valid) {            \
        for (std::size_t i = 0; i < n; ++i) {                                           \
            jd[i] = d::DATE_JD(day[i], month[i], year[i]);                              \
            valid[i] = d::CHECK_DATE(day[i], month[i], year[i]) ? 1 : 0;                \
        }                                                                               \
    }                                                                                   \
    attr void to_date_##suffix(const int32_t *jd, std::size_t n, int16_t *day,          \
                               int16_t *month, int16_t *year, unsigned *any_invalid) {  \
        unsigned bad = 0;                                                               \
        for (std::size_t i = 0; i < n; ++i) {                                           \
            int16_t dd, mm, yy;                                                         \
            d::JD_DATE(jd[i], &dd, &mm, &yy);                                           \
            day[i] = dd;                                                                \
            month[i] = mm;                                                              \
            year[i] = yy;                                                               \
            bad |= d::CHECK_JD(jd[i]) ? 0u : 1u;                                        \
        }                                                                               \
        *any_invalid = bad;                                                             \
    }

// The empty attribute builds this copy for the program's baseline target, so it needs no processor
// test. The avx2 copy below may be called only once path_available(Path::avx2) has said yes.
QV_DATE_LOOPS(portable, )
#if defined(__x86_64__)
QV_DATE_LOOPS(avx2, __attribute__((target("avx2"))))
#endif

// The core's lane form of DATE_JD and CHECK_DATE (calendar.h), which the
// compiler turns into 32-bit vector lanes. A block holding a date outside
// the lane form's domain is converted again by the core's loop, so every
// result is DATE_JD's.
template <int Width>
__attribute__((always_inline)) inline unsigned to_jd_lanes(const int16_t *day, const int16_t *month,
                                                           const int16_t *year, std::size_t n,
                                                           int32_t *jd, qv_bool *valid) {
    // Gathered with OR instead of returning at the first hit, so the loop keeps a fixed trip
    // count. Width takes no part in the body; it gives the 256-bit and 512-bit callers an
    // instantiation each.
    unsigned outside = 0;
    for (std::size_t i = 0; i < n; ++i) {
        jd[i] = d::date_jd_lane(day[i], month[i], year[i]);
        // Only month and year decide the domain, so a day that is out of range does not cause a
        // second pass by itself; it is left to the validity byte.
        outside |= d::in_lane_domain(month[i], year[i]) ? 0u : 1u;
        valid[i] = d::check_date_lane(day[i], month[i], year[i]) ? 1 : 0;
    }
    return outside;
}

}  // namespace

#if defined(__x86_64__)
// Stands outside the unnamed namespace, so it has external linkage. A result other than 0 means
// that at least one of the n dates lay outside the lane domain, and the caller must then convert
// the block again before using jd or valid.
__attribute__((target("avx2"))) unsigned to_jd_avx2_lanes(const int16_t *day, const int16_t *month,
                                                          const int16_t *year, std::size_t n,
                                                          int32_t *jd, qv_bool *valid) {
    // The template is always_inline, so its loop becomes part of this function and is compiled for
    // this function's target.
    return to_jd_lanes<256>(day, month, year, n, jd, valid);
}
// GCC keeps to 256-bit vectors on AVX-512 unless told otherwise.
#if defined(__clang__)
#define QV_AVX512_LANES __attribute__((target("avx512f,avx512bw,avx512vl")))
#else
#define QV_AVX512_LANES __attribute__((target("avx512f,avx512bw,avx512vl,prefer-vector-width=512")))
#endif
namespace {
QV_AVX512_LANES unsigned to_jd_avx512_lanes(
    const int16_t *day, const int16_t *month, const int16_t *year, std::size_t n, int32_t *jd,
    qv_bool *valid) {
    return to_jd_lanes<512>(day, month, year, n, jd, valid);
}
}  // namespace

// Converts dates held as 32-bit numbers and writes 0 for each invalid one. Returns 1 if at least
// one result is 0, else 0, so the caller can skip a search when all went well. The processor must
// have AVX2.
__attribute__((target("avx2"))) unsigned makejds_dates_avx2(const int32_t *day, const int32_t *month,
                                                            const int32_t *year, std::size_t n, int32_t *jd) {
    unsigned zero = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // The casts keep the low 16 bits only, so day, month and year must already fit in an
        // int16_t for the result to mean anything.
        const auto dd = static_cast<int16_t>(day[k]), mm = static_cast<int16_t>(month[k]);
        // The year is widened before the check and the conversion, so both work on the same full
        // year.
        const int16_t yy = d::widen_two_digit_year(static_cast<int16_t>(year[k]));
        // Validity is folded into the value: 0 stands for no date, which is also how
        // makejds_array_on reads its results.
        const int32_t v = d::check_date_lane(dd, mm, yy) ? d::date_jd_lane(dd, mm, yy) : 0;
        jd[k] = v;
        zero |= v == 0 ? 1u : 0u;
    }
    return zero;
}
#endif

namespace {

// Blocks of this many elements keep the validity bytes in the cache.
constexpr std::size_t kBlock = 256;

}  // namespace

// The path for callers that name none; makejds_array passes it on.
Path date_path() {
    return best_path();
}

// Every element is converted even after an invalid one, so jd is filled to the end and the status
// reports only that some date failed. Both valid and first may be null.
qv_data_status date_to_jd_array(Path p, const int16_t *day, const int16_t *month,
                                const int16_t *year, std::size_t count, int32_t *jd,
                                qv_bool *valid, std::size_t *first) {
    // Set before the argument checks, so it is defined on every return; the value count means that
    // no bad element was found.
    if (first != nullptr) *first = count;
    // An empty array succeeds before the pointers are looked at, so they may be null then.
    if (count == 0) return QV_DATA_OK;
    if (day == nullptr || month == nullptr || year == nullptr || jd == nullptr)
        return QV_DATA_ARGUMENT;
#if defined(__x86_64__)
    using Lanes = unsigned (*)(const int16_t *, const int16_t *, const int16_t *, std::size_t,
                               int32_t *, qv_bool *);
    // An unavailable path steps down: AVX-512 falls back to AVX2, and without AVX2 the pointer
    // stays null and the portable loop does all the work.
    const Lanes lanes = p == Path::avx512 && path_available(Path::avx512) ? &to_jd_avx512_lanes
                        : p != Path::scalar && path_available(Path::avx2) ? &to_jd_avx2_lanes
                                                                          : nullptr;
#else
    (void)p;
#endif
    std::size_t bad = count;
    qv_bool local[kBlock];
    for (std::size_t at = 0; at < count; at += kBlock) {
        // The last block takes what is left: 600 elements run as 256, 256 and 88.
        const std::size_t n = count - at < kBlock ? count - at : kBlock;
        // Without an array from the caller, each block overwrites the same local bytes. In both
        // cases v starts at the block's first element, not the array's.
        qv_bool *v = valid != nullptr ? valid + at : local;
#if defined(__x86_64__)
        // A block with a date outside the lane domain is done again in full, replacing both its jd
        // values and its validity bytes. The portable call is the body of this if; on other
        // processors it runs unconditionally.
        if (lanes == nullptr || lanes(day + at, month + at, year + at, n, jd + at, v) != 0)
#endif
            to_jd_portable(day + at, month + at, year + at, n, jd + at, v);
        // Blocks run in ascending order, so the first one with a zero byte holds the first invalid
        // date. Later blocks are still converted but no longer searched.
        if (bad == count) {
            // The offset found is relative to the block: a zero at v[4] in the block starting at
            // 256 gives 260.
            const void *z = std::memchr(v, 0, n);
            if (z != nullptr) bad = at + static_cast<std::size_t>(static_cast<const qv_bool *>(z) - v);
        }
    }
    if (first != nullptr) *first = bad;
    return bad == count ? QV_DATA_OK : QV_DATA_DATE;
}

qv_data_status jd_to_date_array(Path p, const int32_t *jd, std::size_t count, int16_t *day,
                                int16_t *month, int16_t *year, std::size_t *first) {
    if (first != nullptr) *first = count;
    if (count == 0) return QV_DATA_OK;
    if (jd == nullptr || day == nullptr || month == nullptr || year == nullptr)
        return QV_DATA_ARGUMENT;
    unsigned any = 0;
#if defined(__x86_64__)
    if (p != Path::scalar && path_available(Path::avx2)) to_date_avx2(jd, count, day, month, year, &any);
    else
#endif
        to_date_portable(jd, count, day, month, year, &any);
    (void)p;
    if (any == 0) return QV_DATA_OK;
    // The scan needs no bound, because any != 0 proves that some jd[i] fails the same CHECK_JD.
    std::size_t bad = 0;
    while (d::CHECK_JD(jd[bad])) ++bad;
    if (first != nullptr) *first = bad;
    return QV_DATA_DATE;
}

namespace {

// One status per text; keeps the first that is not OK.
struct FirstBad {
    // Callers start it at count, so an index never touched by note is already the answer for no
    // bad element.
    std::size_t index;
    qv_data_status status = QV_DATA_OK;
    // Must be called in ascending order of i, since the first failure wins whatever its kind: a
    // length error at 3 and a date error at 7 report index 3 and QV_DATA_LENGTH.
    void note(std::size_t i, qv_data_status s) {
        if (status == QV_DATA_OK && s != QV_DATA_OK) {
            index = i;
            status = s;
        }
    }
};

}  // namespace

qv_data_status makejds_array(const void *buffer, std::size_t size, std::size_t offset,
                             std::size_t stride, std::size_t width, std::size_t count,
                             const qv_date_settings *settings, int32_t *jd, std::size_t *first) {
    return makejds_array_on(date_path(), buffer, size, offset, stride, width, count, settings, jd,
                            first);
}

// Record i starts at offset + i * stride and holds a length byte followed by room for width
// characters. A bad record gets jd 0 and the loop goes on, so all the others are still converted.
qv_data_status makejds_array_on(Path p, const void *buffer, std::size_t size, std::size_t offset,
                                std::size_t stride, std::size_t width, std::size_t count,
                                const qv_date_settings *settings, int32_t *jd,
                                std::size_t *first) {
    if (first != nullptr) *first = count;
    if (count == 0) return QV_DATA_OK;
    // One length byte cannot describe more than 255 characters, hence the limit on width.
    if (buffer == nullptr || settings == nullptr || jd == nullptr || width > 255)
        return QV_DATA_ARGUMENT;
    // Checked before the first read. The added 1 is the length byte: a width of 10 takes 11 bytes
    // per record.
    if (!records_fit(size, offset, stride, count, width + 1)) return QV_DATA_BOUNDS;
    const d::date_settings s = core_settings(*settings);
    const unsigned char *base = static_cast<const unsigned char *>(buffer);
    const bool lanes = p != Path::scalar && path_available(Path::avx2);
    FirstBad bad{count};
    // The core reads the text as whole words within the 256 bytes of a
    // short string; a record with fewer bytes after it is copied first.
    qv_short_string copy{};
    // One flag per element of the block: nonzero means that MAKEJDS must still convert it, zero
    // that jd already holds the lanes' result.
    uint8_t core[kBlock];
    for (std::size_t i0 = 0; i0 < count; i0 += kBlock) {
        const std::size_t n = count - i0 < kBlock ? count - i0 : kBlock;
        if (lanes) {
            if (makejds_lanes(base, size, offset, stride, width, i0, n, s.DATE_ORDER, jd, core) == 0)
                continue;  // every text converted to a valid date
        } else {
            // Without lanes, every element is marked for the core.
            std::memset(core, 1, n);
        }
        for (std::size_t i = i0; i < i0 + n; ++i) {
            const std::size_t at = offset + i * stride;
            const unsigned char *rec = base + at;
            // Tested before the flag, so an overlong record ends as 0 with a length error even if
            // the lanes wrote something. With width 10, a length byte of 12 would claim two
            // characters beyond the record.
            if (rec[0] > width) {
                jd[i] = 0;
                bad.note(i, QV_DATA_LENGTH);
                continue;
            }
            if (core[i - i0]) {
                const qv_short_string *text;
                // With a whole short string's bytes left in the buffer, the record is read in
                // place, which spares the copy for all but those near the end.
                if (size - at >= sizeof(qv_short_string)) {
                    text = reinterpret_cast<const qv_short_string *>(rec);
                } else {
                    // The length was checked against width above, so these bytes lie within the
                    // record.
                    std::memcpy(&copy, rec, 1u + rec[0]);
                    text = &copy;
                }
                jd[i] = d::MAKEJDS(s, text);
            }
            // Covers both sources, the lanes and the core, as each gives 0 for a text that is no
            // date.
            if (jd[i] == 0) bad.note(i, QV_DATA_DATE);
        }
    }
    if (first != nullptr) *first = bad.index;
    return bad.status;
}

// Takes terminated strings instead of records, and rebuilds each as a short string for the core. A
// failed text gets jd 0 and does not stop the rest.
qv_data_status makejds_texts(const char *const *texts, std::size_t count,
                             const qv_date_settings *settings, int32_t *jd, std::size_t *first) {
    if (first != nullptr) *first = count;
    if (count == 0) return QV_DATA_OK;
    if (texts == nullptr || settings == nullptr || jd == nullptr) return QV_DATA_ARGUMENT;
    const d::date_settings s = core_settings(*settings);
    FirstBad bad{count};
    qv_short_string copy{};
    for (std::size_t i = 0; i < count; ++i) {
        const char *t = texts[i];
        // The terminator must be among the first 256 characters, so 255 is the longest text
        // accepted. The search ends at the terminator and reads nothing after it. A null pointer
        // is handled like an overlong text.
        const void *end = t != nullptr ? std::memchr(t, '\0', 256) : nullptr;
        if (end == nullptr) {
            jd[i] = 0;
            bad.note(i, QV_DATA_LENGTH);
            continue;
        }
        const std::size_t len = static_cast<std::size_t>(static_cast<const char *>(end) - t);
        // At most 255 here, so the cast loses nothing.
        copy.len = static_cast<uint8_t>(len);
        std::memcpy(copy.text, t, len);
        jd[i] = d::MAKEJDS(s, &copy);
        if (jd[i] == 0) bad.note(i, QV_DATA_DATE);
    }
    if (first != nullptr) *first = bad.index;
    return bad.status;
}

// Each entry is exactly eight characters and needs no terminator; a stride below 8 would make
// entries overlap and is refused.
qv_data_status dbtext_to_jd_array(const char *texts, std::size_t stride, std::size_t count,
                                  const qv_date_settings *settings, int32_t *jd,
                                  std::size_t *first) {
    if (first != nullptr) *first = count;
    if (count == 0) return QV_DATA_OK;
    if (texts == nullptr || settings == nullptr || jd == nullptr || stride < 8)
        return QV_DATA_ARGUMENT;
    const d::date_settings s = core_settings(*settings);
    FirstBad bad{count};
    qv_short_string text{};
    for (std::size_t i = 0; i < count; ++i) {
        // DBTOPASDATUM works on text in place, so length and characters are both set anew for each
        // entry before MAKEJDS reads the result.
        text.len = 8;
        std::memcpy(text.text, texts + i * stride, 8);
        d::DBTOPASDATUM(s, &text);
        jd[i] = d::MAKEJDS(s, &text);
        if (jd[i] == 0) bad.note(i, QV_DATA_DATE);
    }
    if (first != nullptr) *first = bad.index;
    return bad.status;
}

// Writes eight characters per entry without a terminator; with a larger stride the bytes between
// entries are left as they were.
qv_data_status jd_to_dbtext_array(const int32_t *jd, std::size_t count, char *out,
                                  std::size_t stride, std::size_t *first) {
    if (first != nullptr) *first = count;
    if (count == 0) return QV_DATA_OK;
    if (jd == nullptr || out == nullptr || stride < 8) return QV_DATA_ARGUMENT;
    FirstBad bad{count};
    for (std::size_t i = 0; i < count; ++i) {
        char *o = out + i * stride;
        // Checked first, so JD_DATE sees only day numbers in range. A bad one leaves the text
        // 00000000, so its entry never holds stale characters.
        if (!d::CHECK_JD(jd[i])) {
            std::memset(o, '0', 8);
            bad.note(i, QV_DATA_DATE);
            continue;
        }
        int16_t dd, mm, yy;
        d::JD_DATE(jd[i], &dd, &mm, &yy);
        const qv_short_string t = d::MAKEDBSTRING(dd, mm, yy);
        std::memcpy(o, t.text, 8);  // years 1582..2399: always eight characters
    }
    if (first != nullptr) *first = bad.index;
    return bad.status;
}

}  // namespace qv::data
