// date_parse_fuzz - GETDATUM, MAKEJDS and GETTMJ on arbitrary short strings
// and numbers, in every field order, against the model of the scan, and
// with the invariants that callers rely on: true only for a date that
// CHECK_DATE accepts, MAKEJDS 0 or inside FIRSTJD..LASTJD, the out
// arguments untouched when a scan fails.
//
// Input: order byte, three 16-bit numbers for GETTMJ, then the text (at
// most 255 bytes). The text lives in a heap block of exactly its length
// byte and characters, so that reading past its length is caught.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "date/calendar.h"
#include "date/parse.h"
#include "fuzz/date_text_model.h"
#include "fuzz/fuzz_check.h"
#include "tests/refcheck/date_model.h"

using namespace qv::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    const uint8_t order = in.byte();
    const auto a = in.take<int16_t>(), b = in.take<int16_t>(), c = in.take<int16_t>();
    const qv::date::date_settings settings{order, '.'};

    // GETTMJ: any three numbers, any order value.
    {
        int16_t d = 0, m = 0, y = 0;
        qv::date::GETTMJ(settings, a, b, c, &d, &m, &y);
        const Dmy want = model_gettmj(order, a, b, c);
        QV_FUZZ_CHECK(d == want.d && m == want.m && y == want.y);
    }

    // The text: length byte and exactly that many characters.
    const size_t len = in.remaining() < 255 ? in.remaining() : 255;
    std::unique_ptr<uint8_t[]> block(new uint8_t[1 + len]);
    block[0] = static_cast<uint8_t>(len);
    std::memcpy(block.get() + 1, in.rest(), len);
    const auto *text = reinterpret_cast<const qv_short_string *>(block.get());
    const char *chars = reinterpret_cast<const char *>(block.get() + 1);

    // The model: three scans, then GETTMJ and the validity check.
    bool scanned = len > 0;
    int pos = 1;
    int16_t n[3] = {0, 0, 0};
    for (int i = 0; i < 3 && scanned; ++i) scanned = model_scan(chars, static_cast<int>(len), pos, n[i]);

    const int16_t sentinel = static_cast<int16_t>(0x5A5A ^ a);
    int16_t d = sentinel, m = sentinel, y = sentinel;
    const bool ok = qv::date::GETDATUM(settings, text, &d, &m, &y);
    if (!scanned) {
        QV_FUZZ_CHECK(!ok);
        QV_FUZZ_CHECK(d == sentinel && m == sentinel && y == sentinel);
    } else {
        const Dmy want = model_gettmj(order, n[0], n[1], n[2]);
        QV_FUZZ_CHECK(d == want.d && m == want.m && y == want.y);
        QV_FUZZ_CHECK(ok == model_check_date(d, m, y));
    }
    if (ok) QV_FUZZ_CHECK(qv::date::CHECK_DATE(d, m, y));

    const int32_t jd = qv::date::MAKEJDS(settings, text);
    if (ok) {
        QV_FUZZ_CHECK(jd == qv::refcheck::model_date_jd(d, m, y));
        QV_FUZZ_CHECK(jd >= qv::date::FIRSTJD && jd <= qv::date::LASTJD);
    } else {
        QV_FUZZ_CHECK(jd == 0);
    }
    return 0;
}
