// plain_pass_test.cpp - the text writer's plain pass against its full path:
// random records over every type the pass writes itself (and one it hands
// on), with bytes chosen to sit at its edges (integers at each digit count
// and at their limits, texts with every byte that needs quoting or
// converting at every place, dates that are not dates, the zeros that are
// bad), in CSV under each error policy, delimiter and line end and in
// JSON Lines (arrays of repeated fields among them): the same text, the
// same count of bad records and the same first report.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <qv/qvdata.h>

#include "data/real48_number.h"
#include "data/records/engine.h"
#include "data/records/records_api.h"

namespace qr = qv::records;

namespace {

std::shared_ptr<qv_layout> compile(const char *text) {
    auto l = std::make_shared<qv_layout>();
    qr::LayoutError error;
    qv_layout_options lo{};
    EXPECT_EQ(qr::compile(text, &lo, l.get(), &error), QV_DATA_OK) << error.message;
    return l;
}

// An integer of n bytes near a power of ten or a limit of its width.
uint64_t edge_integer(std::mt19937_64 &rng, std::size_t n) {
    static const uint64_t kTens[] = {1, 10, 100, 1000, 10000, 100000,
                                     1000000, 10000000, 100000000, 1000000000, 10000000000, 100000000000,
                                     1000000000000, 10000000000000, 100000000000000, 1000000000000000};
    const uint64_t mask = n == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
    switch (rng() % 4) {
    case 0: return (kTens[rng() % 16] - rng() % 2) & mask;
    case 1: return (mask >> (rng() % 2)) - rng() % 2;  // the top of the signed or unsigned range
    case 2: return (0 - (rng() % 3)) & mask;           // -2..0
    default: return rng() & mask;
    }
}

// A text byte: mostly letters and blanks, sometimes one that CSV must quote
// or that needs the full path (control bytes, zero, bytes above ASCII).
uint8_t text_byte(std::mt19937_64 &rng) {
    static const uint8_t kOdd[] = {'"', '\\', ',', ';', '\t', '\r', '\n', 0, 1, 0x1F, 0x7F, 0x80, 0xE9, 0xFF};
    if (rng() % 12 != 0) return static_cast<uint8_t>(rng() % 3 == 0 ? ' ' : 'a' + rng() % 26);
    return kOdd[rng() % sizeof kOdd];
}

void fill(std::mt19937_64 &rng, const qv_layout &l, uint8_t *rec) {
    for (std::size_t i : l.layout.columns) {
        const qr::Field &f = l.layout.fields[i];
        uint8_t *p = rec + f.offset;
        switch (f.type) {
        case qr::Type::Real48: {
            const uint64_t w = rng();
            std::memcpy(p, &w, 6);
            if (rng() % 8 == 0) p[0] = 0;  // a zero, bad unless plain
            if (rng() % 2 == 0 && p[0] == 0) std::memset(p + 1, 0, 4), p[5] &= 0x80;
            break;
        }
        case qr::Type::DbDate: {
            const int16_t d = static_cast<int16_t>(1 + rng() % 31), m = static_cast<int16_t>(1 + rng() % 12),
                          y = static_cast<int16_t>(1570 + rng() % 840);
            char text[9];
            std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
            std::memcpy(p, text, 8);
            if (rng() % 10 == 0) std::memset(p, ' ', 8);
            if (rng() % 10 == 0) p[rng() % 8] = static_cast<uint8_t>(rng());
            break;
        }
        case qr::Type::Chars:
            for (std::size_t k = 0; k < f.chars; ++k) p[k] = text_byte(rng);
            break;
        default: {
            const uint64_t v = edge_integer(rng, f.size);
            std::memcpy(p, &v, f.size);
            break;
        }
        }
    }
}

struct Output {
    qv_data_status status;
    std::string text, first;
    std::size_t bad;
};

Output run(const qv_layout &l, const qv_text_options &o, const std::vector<uint8_t> &recs, bool full) {
    const std::size_t count = recs.size() / l.layout.record_size;
    std::vector<char> buf(qr::line_bound(l, &o) * count);
    std::size_t length = 0, bad = 0;
    qv_record_error e;
    const qv_data_status s =
        full ? qr::format_full(l, o, recs.data(), count, 1, buf.data(), buf.size(), &length, &bad, &e)
             : qr::format(l, o, recs.data(), count, 1, buf.data(), buf.size(), &length, &bad, &e);
    return {s, std::string(buf.data(), length), e.message, bad};
}

}  // namespace

TEST(PlainPass, SameBytesAsTheFullPath) {
    const char *layouts[] = {
        "opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]",
        "a:int8, b:int16, c:int32, d:int64, e:uint8, f:uint16, g:uint32, h:uint64",
        "c1:chars[1], c7:chars[7], c8:chars[8], c9:chars[9], c16:chars[16], c17:chars[17], r:real48",
        "x:int32be, r:real48, f:float64, t:chars[3]",  // int32be and float64 through put_field
        "only:real48",
        "r:real48[3], n:uint16, c:chars[9][2], d:dbdate[2]",  // arrays in JSON
    };
    std::mt19937_64 rng(600);
    for (const char *text : layouts) {
        const auto l = compile(text);
        std::vector<uint8_t> recs(l->layout.record_size * 4000);
        for (std::size_t at = 0; at < recs.size(); at += l->layout.record_size) fill(rng, *l, recs.data() + at);
        for (qv_on_error policy : {QV_ON_ERROR_SKIP, QV_ON_ERROR_NULL, QV_ON_ERROR_STOP}) {
            for (char delimiter : {',', ';', '\t', 'J'}) {  // J: JSON Lines
                for (int lf : {0, 1}) {
                    qv_text_options o{};
                    o.format = delimiter == 'J' ? QV_TEXT_JSONL : QV_TEXT_CSV;
                    o.delimiter = delimiter == 'J' ? ',' : delimiter;
                    o.on_error = policy;
                    o.lf = lf;
                    const Output plain = run(*l, o, recs, false), full = run(*l, o, recs, true);
                    ASSERT_EQ(plain.status, full.status) << text;
                    ASSERT_EQ(plain.bad, full.bad) << text;
                    ASSERT_EQ(plain.first, full.first) << text;
                    ASSERT_EQ(plain.text, full.text) << text << " policy " << policy << " delimiter " << delimiter;
                }
            }
        }
    }
}

// The demo's records go through the plain pass whole: each line is its
// fields, in order, with no quoting.
TEST(PlainPass, DemoRecordsLineByLine) {
    const auto l = compile("opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]");
    std::vector<uint8_t> rec(32, ' ');
    std::memcpy(rec.data(), "19950305", 8);
    qv_real48 p, r;
    ASSERT_EQ(qv::data::from_double(40000, &p), QV_DATA_OK);
    ASSERT_EQ(qv::data::from_double(5, &r), QV_DATA_OK);
    std::memcpy(rec.data() + 8, p.b, 6);
    std::memcpy(rec.data() + 14, r.b, 6);
    rec[20] = 0x2C, rec[21] = 0x01;  // 300
    std::memcpy(rec.data() + 22, "Smith", 5);
    qv_text_options o{};
    o.format = QV_TEXT_CSV;
    o.delimiter = ',';
    EXPECT_EQ(run(*l, o, rec, false).text, "1995-03-05,40000,5,300,Smith     \r\n");
    o.lf = 1;
    EXPECT_EQ(run(*l, o, rec, false).text, "1995-03-05,40000,5,300,Smith     \n");
}
