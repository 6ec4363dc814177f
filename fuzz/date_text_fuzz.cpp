// date_text_fuzz - the date text writers with arbitrary values, settings
// and maximum lengths: MAKEDATESTR and JD_DATESTR into a caller's buffer
// surrounded by guard bytes (nothing may be written past the maximum length
// plus 1, nor past 18 bytes, nor before the buffer), MAKEDATESTRING and
// MAKEDBSTRING against the model, and DBTOPASDATUM on short strings of every
// length (at most 11 bytes of the record rewritten, the rest untouched).
//
// Input: order, separator, day, month, year (16 bits each), Julian day
// number (32 bits), maximum length (16 bits), then the database text.
#include <cstdint>
#include <cstring>
#include <string>

#include "date/calendar.h"
#include "date/date_text.h"
#include "date/db_form.h"
#include "fuzz/date_text_model.h"
#include "fuzz/fuzz_check.h"
#include "tests/refcheck/date_model.h"

using namespace qv::fuzz;

namespace {

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kFront = 16;  // guard bytes before the buffer
constexpr size_t kRoom = 300;  // buffer and guard bytes after it

// What a writer may leave in the buffer: the text cut to the maximum
// length, then one zero byte; a negative maximum length writes only it.
void check_buffer(const uint8_t *area, const char *returned, const std::string &text, int16_t maxlen) {
    const char *buffer = reinterpret_cast<const char *>(area + kFront);
    QV_FUZZ_CHECK(returned == buffer);
    for (size_t i = 0; i < kFront; ++i) QV_FUZZ_CHECK(area[i] == kGuard);
    size_t n = maxlen < 0 ? 0 : text.size();
    if (maxlen >= 0 && n > static_cast<size_t>(maxlen)) n = static_cast<size_t>(maxlen);
    QV_FUZZ_CHECK(n + 1 <= 18);
    QV_FUZZ_CHECK(std::memcmp(buffer, text.data(), n) == 0);
    QV_FUZZ_CHECK(buffer[n] == '\0');
    for (size_t i = kFront + n + 1; i < kFront + kRoom; ++i) QV_FUZZ_CHECK(area[i] == kGuard);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    const uint8_t order = in.byte();
    const char sep = static_cast<char>(in.byte());
    const auto day = in.take<int16_t>(), month = in.take<int16_t>(), year = in.take<int16_t>();
    const auto jd = in.take<int32_t>();
    const auto maxlen = in.take<int16_t>();
    const qv::date::date_settings s{order, sep};

    // MAKEDATESTRING and the buffer writers.
    const std::string text = model_date_text(order, sep, day, month, year);
    const qv_short_string ss = qv::date::MAKEDATESTRING(s, day, month, year);
    QV_FUZZ_CHECK(ss.len == text.size() && ss.len <= 17);
    QV_FUZZ_CHECK(std::memcmp(ss.text, text.data(), ss.len) == 0);

    static uint8_t area[kFront + kRoom];
    std::memset(area, kGuard, sizeof area);
    char *buffer = reinterpret_cast<char *>(area + kFront);
    check_buffer(area, qv::date::MAKEDATESTR(s, buffer, day, month, year, maxlen), text, maxlen);

    std::memset(area, kGuard, sizeof area);
    std::string jd_text;
    if (jd >= qv::date::FIRSTJD && jd <= qv::date::LASTJD) {
        const auto ymd = qv::refcheck::model_jd_date(jd);
        jd_text = model_date_text(order, sep, ymd.day, ymd.month, ymd.year);
    } else {
        jd_text = model_date_text(order, sep, 0, 0, 0);
    }
    check_buffer(area, qv::date::JD_DATESTR(s, buffer, jd, maxlen), jd_text, maxlen);

    // MAKEDBSTRING.
    const std::string db = model_db_string(day, month, year);
    const qv_short_string dbs = qv::date::MAKEDBSTRING(day, month, year);
    QV_FUZZ_CHECK(dbs.len == db.size());
    QV_FUZZ_CHECK(std::memcmp(dbs.text, db.data(), dbs.len) == 0);

    // DBTOPASDATUM on the rest of the input as a short string of any length;
    // the bytes past its length are the input's too, and must not matter.
    qv_short_string rec;
    std::memset(&rec, kGuard, sizeof rec);
    const size_t len = in.remaining() < 255 ? in.remaining() : 255;
    rec.len = static_cast<uint8_t>(len);
    std::memcpy(rec.text, in.rest(), len);
    const qv_short_string before = rec;
    const std::string want = model_db_to_text(order, sep, std::string(rec.text, len));
    qv::date::DBTOPASDATUM(s, &rec);
    QV_FUZZ_CHECK(rec.len == want.size() && rec.len <= 10);
    QV_FUZZ_CHECK(std::memcmp(rec.text, want.data(), rec.len) == 0);
    // Only the length byte and the first 10 characters may change.
    QV_FUZZ_CHECK(std::memcmp(rec.text + 10, before.text + 10, sizeof rec.text - 10) == 0);
    return 0;
}
