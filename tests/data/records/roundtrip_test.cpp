// roundtrip_test.cpp - the record engine: layouts, and records through CSV
// and JSON Lines and back, byte for byte, including the records that must
// be reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <qv/qvdata.h>

#include "data/records/engine.h"
#include "data/records/records_api.h"
#include "date/calendar.h"
#include "date/date_text.h"
#include "date/db_form.h"

namespace qr = qv::records;

namespace {

// Takes records to text and back through the engine and compares the bytes, then feeds it records
// and texts that it must refuse. layout_of compiles a layout, to_text writes a header and lines
// from raw records, and to_records reads such a text into records again. Both directions skip what
// is bad and pass its message to collect, which appends it to a vector that the test then
// inspects. A round trip gives back the same bytes only where the text carries them, so the tests
// clear skipped bytes and unused tails before they compare.
const char kAllTypes[] =
    "a:int8, b:int16, c:int32, d:uint8, e:uint16, f:uint32, r:real48, j:jd, db:dbdate,\n"
    "dt:date, s:string[6], skip[3], ch:chars[5]  # comment, with a comma\n";

// A compiled layout, with its fields at hand as the tests walk them.
struct TestLayout : qr::Layout {
    // The engine's calls take this object, while the base class is a copy of its layout member for
    // the tests to walk. Copies of a TestLayout share the one compiled layout.
    std::shared_ptr<qv_layout> compiled;
};

qv_text_options options(bool json) {
    qv_text_options o{};
    o.format = json ? QV_TEXT_JSONL : QV_TEXT_CSV;
    o.delimiter = ',';
    // With the skip policy a bad record is left out and reported, and the run goes on, so a test
    // can count the reports and still look at the rest. The lf option stays zero, which gives CSV
    // lines ending in CR LF.
    o.on_error = QV_ON_ERROR_SKIP;
    return o;
}

void collect(void *context, const qv_record_error *e) {
    // The context must point to a vector of strings that outlives the call. The message is copied
    // into it, so nothing is kept of the error object.
    static_cast<std::vector<std::string> *>(context)->push_back(e->message);
}

// Records to text, as the command writes them: the header, then the lines.
std::string to_text(const TestLayout &layout, const std::vector<uint8_t> &bytes, bool json,
                    std::vector<std::string> *bad = nullptr) {
    qv_text_options o = options(json);
    std::vector<std::string> ignored;
    o.on_bad = collect;
    // A caller that passes no vector still needs a valid target for collect, which does not check
    // its context.
    o.context = bad ? bad : &ignored;
    const qv_layout &l = *layout.compiled;
    std::size_t count = bytes.size() / layout.record_size, length = 0, nbad = 0;
    // The buffer serves first for the header and then for the lines, hence the room beyond one
    // line bound per record. It also keeps the buffer from being empty when there are no records.
    std::vector<char> buf(qr::line_bound(l, &o) * (count + 1) + 4096);
    EXPECT_EQ(qr::header(l, o, buf.data(), buf.size(), &length), QV_DATA_OK);
    // The header must be copied out before the next call, which writes its lines over the same
    // buffer.
    std::string s(buf.data(), length);
    // Bad records do not make the status a failure under the skip policy, so OK is expected here
    // even by tests that feed bad records; their reports arrive through collect.
    EXPECT_EQ(qr::format(l, o, bytes.data(), count, 1, buf.data(), buf.size(), &length, &nbad, nullptr), QV_DATA_OK);
    return s + std::string(buf.data(), length);
}

std::vector<uint8_t> to_records(const TestLayout &layout, const std::string &text, bool json,
                                std::vector<std::string> *bad) {
    qv_text_options o = options(json);
    o.on_bad = collect;
    o.context = bad;
    // The reader comes from the engine and must go back through free_reader, which the deleter
    // does when the function returns.
    std::unique_ptr<qv_text_reader, void (*)(qv_text_reader *)> r(qr::new_reader(*layout.compiled, o),
                                                                  qr::free_reader);
    // A record cannot come from less than one character of text, so this capacity is enough for
    // any input, the empty text included.
    std::size_t cap = text.size() + 1;
    std::vector<uint8_t> out(cap * layout.record_size);
    std::size_t consumed = 0, written = 0, nbad = 0;
    qv_record_error e;
    qv_data_status s = qr::read_text(r.get(), text.data(), text.size(), true, out.data(), cap, &consumed, &written,
                                     &nbad, &e);
    // A call that fails as a whole joins the same list as the skipped records, so an empty list
    // means that nothing went wrong in either way.
    if (s != QV_DATA_OK) bad->push_back(e.message);
    // Cuts the output from its full capacity down to the records really written.
    out.resize(written * layout.record_size);
    return out;
}

TestLayout layout_of(const char *text, const char *encoding = nullptr) {
    TestLayout l;
    l.compiled = std::make_shared<qv_layout>();
    qr::LayoutError error;
    qv_layout_options lo{};
    lo.encoding = encoding;
    lo.date_format = "dd.MM.yyyy";
    EXPECT_EQ(qr::compile(text, &lo, l.compiled.get(), &error), QV_DATA_OK) << error.message;
    // Copied after the compile has filled the layout; an earlier copy would leave the tests
    // walking an empty field list.
    static_cast<qr::Layout &>(l) = l.compiled->layout;
    return l;
}

}  // namespace

TEST(Layout, OffsetsSizesAndErrors) {
    TestLayout l = layout_of(kAllTypes);
    // The skip counts as a field but not as a column, hence 13 here and 12 below.
    ASSERT_EQ(l.fields.size(), 13u);
    // The terms follow the order of the fields and add up to 58. The string[6] takes 7 with its
    // length byte, and the last 5 are ch, which therefore starts at 53.
    EXPECT_EQ(l.record_size, 1 + 2 + 4 + 1 + 2 + 4 + 6 + 4 + 8 + 11 + 7 + 3 + 5u);
    EXPECT_EQ(l.fields[9].size, 11u);  // date alone: length byte and 10
    EXPECT_EQ(l.fields[12].offset, l.record_size - 5);
    EXPECT_EQ(l.columns.size(), 12u);
    struct Case {
        const char *text, *error;
    } bad[] = {
        {"x:int65", "unknown type"},
        {"x:string", "needs a count"},
        {"x:string[256]", "at most 255"},
        {"x:int16[2][2]", "takes one count at most"},
        {"x:chars[0]", "count of 1 or more"},
        {"x:chars[3", "closing"},
        {"1x:int8", "not a name"},
        {"x:int8, x:int16", "used twice"},
        {"int8", "needs a name"},
        {"skip[4]", "names no field"},
        {"", "names no field"},
    };
    for (const Case &c : bad) {
        qr::Layout out;
        qr::LayoutError error;
        // Calls the parser directly, without options, so these errors come from the layout text
        // alone.
        EXPECT_FALSE(qr::parse_layout(c.text, &out, &error)) << c.text;
        EXPECT_NE(error.message.find(c.error), std::string::npos) << c.text << ": " << error.message;
    }
}

// Random records of every type, valid by construction, and random bytes.
TEST(RoundTrip, RandomRecordsBothFormats) {
    TestLayout l = layout_of(kAllTypes);
    // A fixed seed makes every run use the same records, so a failure can be repeated.
    std::mt19937_64 rng(13);
    std::vector<uint8_t> valid;
    const int kRecords = 3000;
    for (int i = 0; i < kRecords; ++i) {
        std::vector<uint8_t> r(l.record_size);
        // Random bytes go in everywhere first. The switch then repairs the types for which some
        // patterns are bad; the integers take any pattern and fall to the default.
        for (auto &x : r) x = static_cast<uint8_t>(rng());
        for (const qr::Field &f : l.fields) {
            uint8_t *p = r.data() + f.offset;
            // Days stop at 28, so they exist in every month, and the years run from 1583 to 2398,
            // past the calendar's start in 1582.
            int16_t d = static_cast<int16_t>(1 + rng() % 28), m = static_cast<int16_t>(1 + rng() % 12),
                    y = static_cast<int16_t>(1583 + rng() % 816);
            switch (f.type) {
            case qr::Type::Real48:
                // A zero first byte makes the real a zero, and the engine reports one whose other
                // bits are set. Clearing bytes 1 to 4 and all but the top bit of byte 5 leaves
                // plus or minus zero, and the sign must survive the trip.
                if (p[0] == 0) std::memset(p + 1, 0, 4), p[5] &= 0x80;  // the plain zeros
                break;
            case qr::Type::Jd: {
                // One in ten is day number 0, which must pass and come back as 0, unlike day
                // number 1, which is reported as outside the calendar.
                int32_t jd = rng() % 10 == 0 ? 0 : qv::date::DATE_JD(d, m, y);
                std::memcpy(p, &jd, 4);
                break;
            }
            case qr::Type::DbDate:
                // Eight blanks are a database date that holds nothing; they too must come back as
                // they were.
                if (rng() % 10 == 0) std::memset(p, ' ', 8);
                else std::memcpy(p, qv::date::MAKEDBSTRING(d, m, y).text, 8);
                break;
            case qr::Type::Date: {
                qv_short_string s = qv::date::MAKEDATESTRING(qv::date::default_settings, d, m, y);
                // Only the length byte changes for an empty date. The random bytes behind the text
                // stay, to show that the writer does not look past the length.
                p[0] = rng() % 10 == 0 ? 0 : s.len;
                std::memcpy(p + 1, s.text, p[0]);
                break;
            }
            case qr::Type::String:
                // Lengths run from 0 to the full count, so both the empty and the full string
                // occur.
                p[0] = static_cast<uint8_t>(rng() % (f.chars + 1));
                break;
            case qr::Type::Chars: {
                // In a chars field the first zero ends the text and only zeros may follow. With a
                // length of 3 in chars[5], the first three bytes are made non-zero and the last
                // two zero.
                std::size_t len = rng() % (f.chars + 1);
                for (std::size_t k = 0; k < f.chars; ++k)
                    if (k >= len) p[k] = 0;
                    else if (p[k] == 0) p[k] = 1;
                break;
            }
            default: break;
            }
        }
        valid.insert(valid.end(), r.begin(), r.end());
    }
    // What comes back: the same bytes but zeros where the text holds nothing.
    std::vector<uint8_t> expected = valid;
    for (std::size_t at = 0; at < expected.size(); at += l.record_size)
        for (const qr::Field &f : l.fields) {
            // Skipped bytes never reach the text and come back as zeros, as does the part of a
            // string or date beyond its length. For string[6] with length 4, bytes 5 and 6 are
            // cleared. The subtraction relies on the length byte not exceeding the count, which
            // the loop above ensured.
            uint8_t *p = expected.data() + at + f.offset;
            if (f.type == qr::Type::Skip) std::memset(p, 0, f.size);
            if (f.type == qr::Type::String || f.type == qr::Type::Date)
                std::memset(p + 1 + p[0], 0, f.chars - p[0]);
        }
    for (bool json : {false, true}) {
        std::vector<std::string> bad;
        std::string text = to_text(l, valid, json, &bad);
        // The message is evaluated only when the check fails, so bad[0] is not read from an empty
        // vector.
        EXPECT_TRUE(bad.empty()) << bad[0];
        std::vector<uint8_t> back = to_records(l, text, json, &bad);
        EXPECT_TRUE(bad.empty()) << bad[0];
        // Must stop the test on a difference, as the loop below reads both vectors up to the size
        // of back.
        ASSERT_EQ(back.size(), expected.size());
        for (std::size_t at = 0; at < back.size(); at += l.record_size)
            ASSERT_EQ(std::memcmp(back.data() + at, expected.data() + at, l.record_size), 0)
                << "record " << at / l.record_size + 1 << (json ? " JSON" : " CSV");
    }
    // Random bytes: each record is reported or reads back to itself.
    std::vector<uint8_t> noise(l.record_size * 2000);
    for (auto &x : noise) x = static_cast<uint8_t>(rng());
    // This layout takes 56 bytes, not 58, so the 116000 bytes of noise hold 2071 whole records and
    // the division drops the rest. A length byte above 40 is enough to make a record bad, so many
    // are.
    TestLayout loose = layout_of("r:real48, s:string[40], i:int32, c:chars[3], x:uint16");
    for (bool json : {false, true}) {
        std::vector<std::string> bad;
        std::string text = to_text(loose, noise, json, &bad);
        EXPECT_GT(bad.size(), 0u);
        std::vector<std::string> bad_back;
        std::vector<uint8_t> back = to_records(loose, text, json, &bad_back);
        EXPECT_TRUE(bad_back.empty()) << bad_back[0];
        // Every input record must be accounted for, either read back or reported, and none twice.
        EXPECT_EQ(back.size() / loose.record_size + bad.size(), noise.size() / loose.record_size);
        // Each record that came back is one of the inputs with its fill.
        std::string again = to_text(loose, back, json);
        std::string header_and_text = text;
        // Compares texts rather than bytes, as the noise behind a string's length is not in the
        // text. The first text already lacks the bad records, so writing the good ones again must
        // give it exactly.
        EXPECT_EQ(again, header_and_text);
    }
}

TEST(RoundTrip, TextsThatNeedQuotingAndEscapes) {
    TestLayout l = layout_of("s:string[20], c:chars[12]");
    const char *texts[] = {"a,b", "say \"hi\"", "two\r\nlines", "tab\there", "\x80uro \x9f \xe9",
                           "back\\slash", "\x81\x8d\x8f\x90\x9d", "", "\x01\x1f\x7f"};
    std::vector<uint8_t> recs;
    for (const char *t : texts) {
        // The record starts as zeros, so the unused tails already have the form in which they read
        // back and the result can be compared with recs as it is.
        std::vector<uint8_t> r(l.record_size, 0);
        std::size_t n = std::strlen(t);
        r[0] = static_cast<uint8_t>(n);
        std::memcpy(r.data() + 1, t, n);
        // The chars field starts at 21, after the string's length byte and 20 characters.
        std::memcpy(r.data() + 21, t, std::min<std::size_t>(n, 12));
        recs.insert(recs.end(), r.begin(), r.end());
    }
    std::string csv = to_text(l, recs, false);
    EXPECT_NE(csv.find("\"a,b\",\"a,b\"\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"say \"\"hi\"\"\""), std::string::npos);
    // In windows-1252 the byte 0x80 is the euro sign, three bytes in UTF-8, and 0x9F and 0xE9
    // become two bytes each.
    EXPECT_NE(csv.find("\xe2\x82\xac"
                       "uro \xc5\xb8 \xc3\xa9"),
              std::string::npos);  // UTF-8
    std::string json = to_text(l, recs, true);
    EXPECT_NE(json.find("\"two\\r\\nlines\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"back\\\\slash\""), std::string::npos);
    // JSON needs an escape for control characters below 0x20; 0x7F is not one of them and stands
    // as it is.
    EXPECT_NE(json.find("\\u0001\\u001f\x7f"), std::string::npos);
    for (bool as_json : {false, true}) {
        std::vector<std::string> bad;
        EXPECT_EQ(to_records(l, as_json ? json : csv, as_json, &bad), recs);
        EXPECT_TRUE(bad.empty());
    }
}

// Texts are scanned eight bytes at a time: a byte that needs quoting or
// a code-page character at any place of a long text, in or past the first
// eight, still gives the quoted field, and reads back.
TEST(RoundTrip, SpecialBytesAtEveryPlaceOfALongText) {
    // Eighteen bytes make two steps of eight and a rest of two, so the special byte visits both
    // steps and the tail.
    TestLayout l = layout_of("c:chars[18]");
    const char kBase[] = "abcdefghijklmnopqr";
    for (char special : {',', '"', '\r', '\n', '\xe9', ' '}) {
        for (std::size_t at = 0; at < 18; ++at) {
            std::vector<uint8_t> rec(kBase, kBase + 18);
            rec[at] = static_cast<uint8_t>(special);
            std::string field(kBase, 18);
            field[at] = special;
            // The expected field is built in this order because the replacements count on at still
            // being the byte's place; the quotes around the field would shift it by one. A quote
            // at place 1 gives a, two quotes, then c onwards, all in quotes. The code-page letter
            // and the blank need no quotes, not even at the ends.
            if (special == '\xe9') field.replace(at, 1, "\xc3\xa9");
            if (special == '"') field.replace(at, 1, "\"\"");
            if (special != '\xe9' && special != ' ') field = '"' + field + '"';
            std::string csv = to_text(l, rec, false);
            EXPECT_EQ(csv, "c\r\n" + field + "\r\n") << at << " " << int(special);
            std::vector<std::string> bad;
            EXPECT_EQ(to_records(l, csv, false, &bad), rec) << at << " " << int(special);
        }
    }
}

// The eight bytes of a database date are checked all at once: a byte just
// below '0' or above '9' at any place makes the record bad; digits give
// the ISO date.
TEST(Bad, DatabaseDateWithANonDigitAtEachPlace) {
    TestLayout l = layout_of("d:dbdate");
    // A leap day, so the unchanged date also needs the right length for February.
    std::vector<uint8_t> good = {'2', '0', '2', '4', '0', '2', '2', '9'};
    EXPECT_EQ(to_text(l, good, false), "d\r\n2024-02-29\r\n");
    EXPECT_EQ(to_text(l, good, true), "{\"d\":\"2024-02-29\"}\n");
    for (std::size_t at = 0; at < 8; ++at) {
        // The slash and the colon are the direct neighbours of '0' and '9'. 0xB0 is '0' with the
        // top bit set, which a check of the lower seven bits alone would let through.
        for (uint8_t c : {uint8_t{'/'}, uint8_t{':'}, uint8_t{' '}, uint8_t{0xB0}}) {
            std::vector<uint8_t> rec = good;
            rec[at] = c;
            std::vector<std::string> bad;
            to_text(l, rec, false, &bad);
            ASSERT_EQ(bad.size(), 1u) << at << " " << int(c);
            EXPECT_NE(bad[0].find("is not a valid date yyyymmdd"), std::string::npos) << bad[0];
        }
    }
}

TEST(Bad, RecordsThatCannotReadBack) {
    // Bytes are given as stored, with the length byte first for strings and dates. Some rows are
    // well formed but name no real day, such as 31 April, or one before the calendar starts, such
    // as 31 December 1581.
    struct Case {
        const char *layout;
        std::vector<uint8_t> bytes;
        const char *message;
    } cases[] = {
        {"x:real48", {0x00, 0x01, 0, 0, 0, 0}, "x: a zero with a non-zero fraction"},
        {"x:real48", {0x00, 0, 0, 0, 0, 0x81}, "x: a zero with a non-zero fraction"},
        {"when:dbdate", {'1', '9', '9', '5', '0', '2', '2', '9'}, "when: '19950229' is not a valid date"},
        {"when:dbdate", {'1', '5', '8', '1', '1', '2', '3', '1'}, "not a valid date"},
        {"when:dbdate", {0, 0, 0, 0, 0, 0, 0, 0}, "'\\x00\\x00"},
        {"j:jd", {1, 0, 0, 0}, "j: day number 1 is outside the calendar"},
        {"s:string[3]", {4, 'a', 'b', 'c'}, "s: length byte 4 beyond 3"},
        {"d:date[10]", {11, '0', '5', '.', '0', '3', '.', '1', '9', '9', '5', 0}, "d: length byte 11 beyond 10"},
        {"d:date[10]", {10, '3', '1', '.', '0', '4', '.', '1', '9', '9', '5', 0}, "'31.04.1995' is not a valid date"},
        {"c:chars[4]", {'a', 0, 'b', 0}, "c: byte 62 after the zero"},
    };
    for (const Case &c : cases) {
        TestLayout l = layout_of(c.layout);
        std::vector<std::string> bad;
        // The count is the whole records in the bytes, so the two date rows, with 12 bytes for an
        // 11-byte record, still give one record and one report.
        std::string text = to_text(l, c.bytes, false, &bad);
        ASSERT_EQ(bad.size(), 1u) << c.layout;
        EXPECT_NE(bad[0].find(c.message), std::string::npos) << bad[0];
        // The first line end must also be the last thing in the text, which holds only if no
        // record line follows the header.
        EXPECT_EQ(text.find("\r\n"), text.size() - 2) << "only the header is written";
    }
}

TEST(Bad, TextsThatDoNotFitTheLayout) {
    TestLayout l = layout_of("n:int8, r:real48, d:dbdate, s:string[3]");
    // Each line has one fault. The empty third value is a date that holds nothing and is accepted,
    // so it does not add a report. In the row with two foreign characters the first, the trade
    // mark sign, exists in windows-1252, and the report must name the second.
    struct Case {
        const char *line;
        const char *message;
    } cases[] = {
        {"128,1,,ab", "'128' is not an integer in -128..127"},
        {"1,x,,ab", "'x' is not a decimal number"},
        {"1,2e38,,ab", "beyond the 48-bit real's range"},
        {"1,1,1995-02-29,ab", "'1995-02-29' is not a valid date"},
        {"1,1,19950228,ab", "not a valid date yyyy-mm-dd"},
        {"1,1,,abcd", "longer than 3 characters"},
        {"1,1,,\xe2\x82", "not valid UTF-8"},
        {"1,1,,\xe2\x84\xa2\xe4\xb8\x80", "U+4E00 that windows-1252 lacks"},
        {"1,1,", "missing"},
        {"1,1,,a,b", "5 values for the layout's 4 fields"},
        {"1,1,,\"a", "not closed"},
        {"1,1,,a\"b", "a quote inside an unquoted field"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> bad;
        to_records(l, std::string("n,r,d,s\r\n") + c.line + "\r\n", false, &bad);
        ASSERT_EQ(bad.size(), 1u) << c.line;
        EXPECT_NE(bad[0].find(c.message), std::string::npos) << c.line << ": " << bad[0];
    }
    const char *json_cases[][2] = {
        {"{\"n\":1,\"r\":1,\"d\":null}", "missing"},
        {"{\"n\":\"1\",\"r\":1,\"d\":null,\"s\":\"\"}", "not an integer"},
        {"{\"n\":1,\"r\":1,\"d\":null,\"s\":2}", "not a text"},
        {"{\"n\":1,\"r\":1,\"d\":null,\"s\":\"\\ud800\"}", "not a valid JSON string"},
        {"[1]", "not a JSON object"},
        {"{\"n\":1,\"r\":1,\"d\":null,\"s\":\"\",\"t\":1}", "5 values"},
    };
    for (auto &c : json_cases) {
        std::vector<std::string> bad;
        to_records(l, std::string(c[0]) + "\n", true, &bad);
        ASSERT_EQ(bad.size(), 1u) << c[0];
        EXPECT_NE(bad[0].find(c[1]), std::string::npos) << c[0] << ": " << bad[0];
    }
    // Keys in any order; surrogate pairs; a header in another order is refused.
    std::vector<std::string> bad;
    auto r = to_records(l, "{\"s\":\"\\u00e9\",\"d\":\"2000-01-01\",\"r\":-0,\"n\":-5}\n", true, &bad);
    // The 19 bytes in layout order: -5 as 0xFB, minus zero with just its sign bit, eight digits of
    // the date, then length 1, the letter as one windows-1252 byte, and two zeros of fill.
    const std::vector<uint8_t> want = {0xFB, 0, 0, 0, 0, 0, 0x80, '2', '0', '0', '0', '0', '1', '0', '1', 1, 0xE9, 0, 0};
    EXPECT_EQ(r, want);
    // A header names the columns in any order; one that leaves a column out is refused.
    auto moved = to_records(l, "r,n,d,s\r\n-0,-5,2000-01-01,\xc3\xa9\r\n", false, &bad);
    EXPECT_EQ(moved, want);
    // The list has gathered reports from both reads above, and it must be empty here for the count
    // after the next read to be that read's alone.
    EXPECT_TRUE(bad.empty());
    to_records(l, "r,n,s\r\n-0,-5,\xc3\xa9\r\n", false, &bad);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_NE(bad[0].find("missing d"), std::string::npos) << bad[0];
}
