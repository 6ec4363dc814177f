// api_test.cpp - the record engine through libqvdata's C interface alone:
// every type through CSV, JSON Lines and columns and back, byte for byte;
// the error policies; the text reader fed in pieces of every size; code
// pages; one compiled layout used by many threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <qv/qvdata.h>

namespace {

using Layout = std::unique_ptr<qv_layout, void (*)(qv_layout *)>;

Layout compile(const std::string &text, const char *encoding = nullptr, const char *date_format = "dd.MM.yyyy") {
    // Zeroed first, so an option that is not set below reaches the library as zero. The date
    // format is how the text inside a date[n] field is laid out; output is yyyy-mm-dd regardless.
    qv_layout_options o{};
    o.encoding = encoding;
    o.date_format = date_format;
    qv_layout *l = nullptr;
    qv_layout_error e{};
    qv_data_status s = qv_layout_compile(text.data(), text.size(), &o, &l, &e);
    // This check does not end the caller, so a layout that fails to compile is reported with its
    // text and the library's message, and the test goes on with whatever pointer was set.
    EXPECT_EQ(s, QV_DATA_OK) << text << ": " << e.message;
    return Layout(l, qv_layout_free);
}

qv_text_options text_options(bool json, qv_on_error on_error = QV_ON_ERROR_STOP) {
    // The zeroed delimiter and no_header fields stand for a comma and a header line, as the reader
    // tests below show.
    qv_text_options o{};
    o.format = json ? QV_TEXT_JSONL : QV_TEXT_CSV;
    o.on_error = on_error;
    return o;
}

void collect(void *context, const qv_record_error *e) {
    // The context must be a vector of strings that outlives the call. The message is copied into
    // it, so nothing points into the error record after the callback returns.
    static_cast<std::vector<std::string> *>(context)->push_back(e->message);
}

struct Text {
    qv_data_status status;
    std::string text;
    std::size_t bad;
};

Text format(const qv_layout *l, const std::vector<uint8_t> &records, qv_text_options o,
            std::vector<std::string> *messages = nullptr) {
    // The options came by value, so the callback is set on a copy and the caller's struct can be
    // used again.
    o.on_bad = messages ? collect : nullptr;
    o.context = messages;
    std::size_t count = records.size() / qv_layout_record_size(l);
    // Room for one line per record, one line more and 1024 bytes of slack, since the same buffer
    // first takes the header.
    std::vector<char> buf(qv_records_line_bound(l, &o) * (count + 1) + 1024);
    std::size_t n = 0, bad = 0;
    EXPECT_EQ(qv_records_header(l, &o, buf.data(), buf.size(), &n), QV_DATA_OK);
    // The header has to be copied out here, because the next call writes the records over it from
    // the start of the buffer. For JSON Lines it is empty.
    std::string s(buf.data(), n);
    // The 1 is the number of the first record, used in messages. Records written before a stop are
    // still in the buffer, so the result carries them along with the failing status.
    qv_data_status st = qv_records_format(l, &o, records.data(), count, 1, buf.data(), buf.size(), &n, &bad, nullptr);
    return {st, s + std::string(buf.data(), n), bad};
}

struct Records {
    qv_data_status status;
    std::vector<uint8_t> bytes;
    std::size_t bad;
    std::string error;
};

// The text fed to one reader in pieces of `piece` bytes (0: all at once).
Records read(const qv_layout *l, const std::string &text, qv_text_options o, std::size_t piece = 0,
             std::vector<std::string> *messages = nullptr) {
    o.on_bad = messages ? collect : nullptr;
    o.context = messages;
    qv_text_reader *r = nullptr;
    EXPECT_EQ(qv_text_reader_new(l, &o, &r), QV_DATA_OK);
    const std::size_t size = qv_layout_record_size(l);
    Records out{QV_DATA_OK, {}, 0, ""};
    // Room for only four records per call, so a longer text makes the reader stop on a full buffer
    // and resume, on top of the stops that the pieces cause.
    std::vector<uint8_t> recs(4 * size);
    // Holds the text that was given but not yet consumed. An unfinished line stays at the front
    // and is offered again with the next piece joined to it.
    std::string window;
    std::size_t given = 0;
    for (;;) {
        // Ten bytes in pieces of 3 are taken as 3, 3, 3 and 1. An empty text gives an empty, final
        // window on the first pass, which is how the missing header is met.
        std::size_t take = piece == 0 ? text.size() - given : std::min(piece, text.size() - given);
        window.append(text, given, take);
        given += take;
        const bool final = given == text.size();
        for (;;) {
            std::size_t consumed = 0, written = 0, bad = 0;
            qv_record_error e{};
            qv_data_status s = qv_text_reader_read(r, window.data(), window.size(), final, recs.data(), 4, &consumed,
                                                   &written, &bad, &e);
            // Done before the status is looked at, so records finished ahead of a failing one are
            // kept.
            out.bytes.insert(out.bytes.end(), recs.begin(), recs.begin() + static_cast<long>(written * size));
            out.bad += bad;
            window.erase(0, consumed);
            if (s != QV_DATA_OK) {
                out.status = s;
                out.error = e.message;
                qv_text_reader_free(r);
                return out;
            }
            // A full batch may leave complete lines in the window, so the reader is called again
            // on it: nine records given at once come out as 4, 4 and 1. Fewer than four means that
            // it needs more text or is done.
            if (written < 4) break;
        }
        if (final) break;
    }
    qv_text_reader_free(r);
    return out;
}

std::vector<uint8_t> bytes(std::initializer_list<int> b) {
    // The list is of int so that characters and values such as 0x80 can be mixed freely; each one
    // is cut to a byte here.
    std::vector<uint8_t> v;
    for (int x : b) v.push_back(static_cast<uint8_t>(x));
    return v;
}

}  // namespace

// Each type: records, their CSV and JSON text, and back to the same bytes.
TEST(RecordsApi, EveryTypeThroughCsvAndJsonAndBack) {
    // A null csv or json marks a record that must be refused. Otherwise both texts must match
    // exactly and read back to the same bytes, the padding behind short strings and empty dates
    // included.
    struct Case {
        const char *layout;
        std::vector<uint8_t> record;
        const char *csv, *json;
    } cases[] = {
        {"v:int8", bytes({0x80}), "-128", "-128"},
        {"v:int16", bytes({0x00, 0x80}), "-32768", "-32768"},
        {"v:int32", bytes({0xFF, 0xFF, 0xFF, 0x7F}), "2147483647", "2147483647"},
        {"v:int64", bytes({0, 0, 0, 0, 0, 0, 0, 0x80}), "-9223372036854775808", "-9223372036854775808"},
        {"v:uint8", bytes({0xFF}), "255", "255"},
        {"v:uint16", bytes({0x34, 0x12}), "4660", "4660"},
        {"v:uint32", bytes({0xFF, 0xFF, 0xFF, 0xFF}), "4294967295", "4294967295"},
        {"v:uint64", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "18446744073709551615",
         "18446744073709551615"},
        {"v:int16be", bytes({0xFF, 0xFE}), "-2", "-2"},
        {"v:int32be", bytes({0x00, 0x01, 0x00, 0x00}), "65536", "65536"},
        {"v:int64be", bytes({0x80, 0, 0, 0, 0, 0, 0, 1}), "-9223372036854775807", "-9223372036854775807"},
        {"v:uint16be", bytes({0x12, 0x34}), "4660", "4660"},
        {"v:uint32be", bytes({0x01, 0x02, 0x03, 0x04}), "16909060", "16909060"},
        {"v:uint64be", bytes({0, 0, 0, 0, 0, 0, 0x01, 0x00}), "256", "256"},
        {"v:real48", bytes({0x81, 0, 0, 0, 0, 0}), "1", "1"},
        {"v:real48", bytes({0, 0, 0, 0, 0, 0x80}), "-0", "-0"},
        {"v:float32", bytes({0xCD, 0xCC, 0xCC, 0x3D}), "0.1", "0.1"},
        {"v:float32be", bytes({0x3D, 0xCC, 0xCC, 0xCD}), "0.1", "0.1"},
        {"v:float64", bytes({0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}), "0.1", "0.1"},
        {"v:float64be", bytes({0x80, 0, 0, 0, 0, 0, 0, 0}), "-0", "-0"},
        {"v:float64", bytes({0, 0, 0, 0, 0, 0, 0xF0, 0xFF}), "-inf", "\"-inf\""},
        {"v:float32", bytes({0, 0, 0xC0, 0x7F}), "nan", "\"nan\""},
        {"v:bool", bytes({1}), "true", "true"},
        {"v:bool", bytes({0}), "false", "false"},
        {"v:jd", bytes({0x76, 0x61, 0x25, 0x00}), "1995-03-05", "\"1995-03-05\""},
        {"v:jd", bytes({0, 0, 0, 0}), "", "null"},
        {"v:dbdate", bytes({'2', '4', '0', '0', '0', '1', '0', '1'}), nullptr, nullptr},  // beyond 2399: bad
        {"v:dbdate", bytes({'2', '0', '0', '0', '0', '2', '2', '9'}), "2000-02-29", "\"2000-02-29\""},
        {"v:dbdate", bytes({' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}), "", "null"},
        {"v:date[10]", bytes({10, '0', '5', '.', '0', '3', '.', '1', '9', '9', '5'}), "1995-03-05",
         "\"1995-03-05\""},
        {"v:date[10]", bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "", "null"},
        {"v:string[5]", bytes({2, 'a', 'b', 0, 0, 0}), "ab", "\"ab\""},
        {"v:string[5]", bytes({5, 'a', 'b', 0, 0, 0}), "ab\0\0\0", "\"ab\\u0000\\u0000\\u0000\""},
        {"v:chars[5]", bytes({'a', 'b', 0, 0, 0}), "ab", "\"ab\""},
        {"v:chars[3]", bytes({'a', ',', '"'}), "\"a,\"\"\"", "\"a,\\\"\""},
        {"v:text[6]", bytes({'a', ' ', 'b', ' ', ' ', ' '}), "a b", "\"a b\""},
        {"v:int8[3]", bytes({1, 0xFF, 3}), "1,-1,3", "[1,-1,3]"},
        {"v:chars[2][2]", bytes({'a', 'b', 'c', 0}), "ab,c", "[\"ab\",\"c\"]"},
        {"v:bool[1]", bytes({1}), "true", "[true]"},
    };
    for (const Case &c : cases) {
        Layout l = compile(c.layout);
        // Sizes include the length byte of the counted types: string[5] takes 6 bytes and date[10]
        // takes 11, while chars[5] and text[6] have none.
        ASSERT_EQ(qv_layout_record_size(l.get()), c.record.size()) << c.layout;
        for (bool json : {false, true}) {
            SCOPED_TRACE(std::string(c.layout) + (json ? " JSON" : " CSV"));
            Text t = format(l.get(), c.record, text_options(json));
            const char *want = json ? c.json : c.csv;
            if (want == nullptr) {
                EXPECT_EQ(t.status, QV_DATA_RECORD);
                continue;
            }
            ASSERT_EQ(t.status, QV_DATA_OK);
            std::string value = want;
            if (c.record.size() == 6 && c.record[0] == 5 && !json) value = std::string("ab\0\0\0", 5);
            // The CSV header is skipped rather than compared, since array fields have several
            // column names. JSON Lines has no header.
            const std::size_t at = json ? 0 : t.text.find("\r\n") + 2;
            std::string line = t.text.substr(at);
            if (json) {
                EXPECT_EQ(line, "{\"v\":" + value + "}\n");
            } else {
                EXPECT_EQ(line, value + "\r\n");
            }
            // Reads the whole output, header included, so the CSV pass also checks that the reader
            // accepts the column names that the writer makes.
            Records back = read(l.get(), t.text, text_options(json));
            ASSERT_EQ(back.status, QV_DATA_OK) << back.error;
            std::vector<uint8_t> want_bytes = c.record;
            if (std::strncmp(c.layout, "v:text", 6) == 0) want_bytes = bytes({'a', ' ', 'b', ' ', ' ', ' '});
            EXPECT_EQ(back.bytes, want_bytes);
        }
    }
}

// One reading of every record: the cases where two readers of the same
// bytes once disagreed.
TEST(RecordsApi, OneReadingOfTheDoubtfulCases) {
    // A string takes its count byte at its word, so a count of 5 keeps the NULs. A chars field
    // ends at its first NUL and is bad if anything else follows, while a text field keeps a NUL in
    // the middle. The date 5.3.95 is accepted under dd.MM.yyyy with single digits and a two-digit
    // year.
    struct Case {
        const char *layout;
        std::vector<uint8_t> record;
        const char *json;  // nullptr: a bad record
    } cases[] = {
        {"s:string[5]", bytes({5, 'a', 'b', 0, 0, 0}), "{\"s\":\"ab\\u0000\\u0000\\u0000\"}\n"},
        {"s:string[5]", bytes({2, 'a', 'b', 0, 0, 0}), "{\"s\":\"ab\"}\n"},
        {"s:chars[5]", bytes({'a', 'b', 0, 'c', 'd'}), nullptr},
        {"s:text[5]", bytes({'a', 'b', 0, 'c', 'd'}), "{\"s\":\"ab\\u0000cd\"}\n"},
        {"d:date[10]", bytes({6, '5', '.', '3', '.', '9', '5', 0, 0, 0, 0}), "{\"d\":\"1995-03-05\"}\n"},
        {"r:real48", bytes({0, 0, 0, 0, 0, 0x80}), "{\"r\":-0}\n"},
    };
    for (const Case &c : cases) {
        Layout l = compile(c.layout);
        Text t = format(l.get(), c.record, text_options(true));
        if (c.json == nullptr) {
            EXPECT_EQ(t.status, QV_DATA_RECORD) << c.layout;
        } else {
            EXPECT_EQ(t.text, c.json) << c.layout;
        }
        // The columns say the same.
        qv_field_info info;
        ASSERT_EQ(qv_layout_column(l.get(), 0, &info), QV_DATA_OK);
        double d = 0;
        int64_t i = 0;
        int32_t day = 0;
        // Text columns need one offset more than rows: row k runs from offsets[k] to offsets[k +
        // 1], so one row takes two.
        uint64_t offsets[2];
        char text[64];
        uint8_t valid = 9;
        qv_column col{};
        col.valid = &valid;
        // The element type has to match the column's kind, because values is an untyped pointer:
        // double for reals, int32 for days, int64 otherwise. Text arrives through offsets and
        // bytes instead.
        col.values = info.column == QV_COLUMN_DOUBLE ? static_cast<void *>(&d)
                     : info.column == QV_COLUMN_DAY  ? static_cast<void *>(&day)
                                                     : static_cast<void *>(&i);
        col.offsets = offsets;
        col.bytes = text;
        col.bytes_capacity = sizeof text;
        std::size_t rows = 0, bad = 0;
        qv_data_status s =
            qv_records_decode(l.get(), c.record.data(), 1, QV_ON_ERROR_STOP, 1, &col, &rows, &bad, nullptr);
        EXPECT_EQ(s, c.json ? QV_DATA_OK : QV_DATA_RECORD) << c.layout;
        if (c.json == nullptr) continue;
        if (info.column == QV_COLUMN_TEXT) {
            std::string got(text, offsets[1] - offsets[0]);
            // Expected lengths: 5 for the string with count 5, 5 for the text with a NUL inside, 2
            // for the string with count 2. The chars case has already left the loop as a bad
            // record.
            EXPECT_EQ(got.size(), std::strcmp(c.layout, "s:string[5]") == 0 && c.record[0] == 5 ? 5u
                                  : std::strcmp(c.layout, "s:text[5]") == 0                     ? 5u
                                                                                                : 2u)
                << c.layout;
        }
        if (info.column == QV_COLUMN_DAY) {
            // The Julian day number of 1995-03-05, the same day that the text path prints for this
            // record.
            EXPECT_EQ(day, 2449782);
        }
        if (info.column == QV_COLUMN_DOUBLE) {
            // Both zeros compare equal to 0, so the sign bit has to be asked for separately.
            EXPECT_TRUE(d == 0 && std::signbit(d)) << "negative zero keeps its sign";
        }
    }
    // A count with a non-ASCII digit does not compile.
    qv_layout *l = nullptr;
    qv_layout_error e{};
    const char t[] = "s:chars[\xd9\xa5]";
    // The length leaves out the array's closing NUL. Null options are accepted here.
    EXPECT_EQ(qv_layout_compile(t, sizeof t - 1, nullptr, &l, &e), QV_DATA_LAYOUT);
    EXPECT_EQ(l, nullptr);
    EXPECT_EQ(e.line, 1u);
    // Columns count from 1: "s:chars[" is eight characters, so the error points at the first one
    // inside the bracket.
    EXPECT_EQ(e.column, 9u);
}

// The policies over a batch with bad records 2 and 4.
TEST(RecordsApi, ErrorPolicies) {
    Layout l = compile("n:uint8, d:dbdate");
    std::vector<uint8_t> recs;
    // February 30 does not exist and 2000x101 has a letter among its digits, so those two are bad.
    // Eight blanks are a valid way to say no date and do not count as bad.
    const char *dates[] = {"19950305", "19950230", "        ", "2000x101", "20000101"};
    for (int k = 0; k < 5; ++k) {
        recs.push_back(static_cast<uint8_t>(k + 1));
        // Copies exactly eight characters without the closing NUL, making records of 9 bytes.
        recs.insert(recs.end(), dates[k], dates[k] + 8);
    }
    // STOP keeps the lines before the first bad record and counts that one. SKIP drops the whole
    // record. NULL keeps it and blanks just the field that failed, so in the text records 2 and 4
    // look like record 3, whose date is really absent; the bad count tells them apart.
    struct Case {
        qv_on_error policy;
        bool json;
        qv_data_status status;
        std::size_t bad;
        const char *text;
    } cases[] = {
        {QV_ON_ERROR_STOP, false, QV_DATA_RECORD, 1, "n,d\r\n1,1995-03-05\r\n"},
        {QV_ON_ERROR_SKIP, false, QV_DATA_OK, 2, "n,d\r\n1,1995-03-05\r\n3,\r\n5,2000-01-01\r\n"},
        {QV_ON_ERROR_NULL, false, QV_DATA_OK, 2, "n,d\r\n1,1995-03-05\r\n2,\r\n3,\r\n4,\r\n5,2000-01-01\r\n"},
        {QV_ON_ERROR_NULL, true, QV_DATA_OK, 2,
         "{\"n\":1,\"d\":\"1995-03-05\"}\n{\"n\":2,\"d\":null}\n{\"n\":3,\"d\":null}\n{\"n\":4,\"d\":null}\n"
         "{\"n\":5,\"d\":\"2000-01-01\"}\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> messages;
        Text t = format(l.get(), recs, text_options(c.json, c.policy), &messages);
        EXPECT_EQ(t.status, c.status) << c.policy;
        EXPECT_EQ(t.bad, c.bad) << c.policy;
        EXPECT_EQ(t.text, c.text) << c.policy;
        // One message per bad record, under STOP as well. This has to be an assertion that ends
        // the test, since the next line reads the first message.
        ASSERT_EQ(messages.size(), c.bad);
        EXPECT_EQ(messages[0], "record 2: d: '19950230' is not a valid date yyyymmdd");
    }
    // Columns: SKIP compacts, NULL marks.
    int64_t n[5];
    int32_t day[5];
    uint8_t valid[5];
    // Zeroing leaves the valid pointer of the first column null, so no validity is asked for n.
    qv_column cols[2] = {};
    cols[0].values = n;
    cols[1].values = day;
    cols[1].valid = valid;
    std::size_t rows = 0, bad = 0;
    qv_record_error e{};
    EXPECT_EQ(qv_records_decode(l.get(), recs.data(), 5, QV_ON_ERROR_SKIP, 1, cols, &rows, &bad, &e), QV_DATA_OK);
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(bad, 2u);
    // Records 1, 3 and 5 are moved together, so row 1 is record 3 and a row index no longer gives
    // the record number.
    EXPECT_EQ(n[1], 3);
    EXPECT_EQ(valid[1], 0);  // eight blanks: no date
    // Record 4 failed too, but the error that is handed back is the first one.
    EXPECT_STREQ(e.message, "record 2: d: '19950230' is not a valid date yyyymmdd");
    // This column counts from 0 and is the index into cols, unlike the column of a layout error,
    // which counts from 1.
    EXPECT_EQ(e.column, 1u);
    EXPECT_EQ(qv_records_decode(l.get(), recs.data(), 5, QV_ON_ERROR_NULL, 1, cols, &rows, &bad, &e), QV_DATA_OK);
    EXPECT_EQ(rows, 5u);
    // Row 3 is record 4: its place and its n are kept, and just the date is marked as absent.
    EXPECT_EQ(valid[3], 0);
    EXPECT_EQ(n[3], 4);
    // The batch starts at record 10, so its second record is reported as 11. A caller that works
    // in batches passes this number to get positions in the whole input.
    EXPECT_EQ(qv_records_decode(l.get(), recs.data(), 5, QV_ON_ERROR_STOP, 10, cols, &rows, &bad, &e),
              QV_DATA_RECORD);
    EXPECT_EQ(rows, 1u);
    EXPECT_EQ(e.record, 11u);
}

// Columns and back give the same records, and the same as the text path.
TEST(RecordsApi, ColumnsRoundTrip) {
    // Byte offsets used below: a at 0, b at 2, r at 10 and 16, f at 22, t at 26, j at 27, d at 31
    // with its count byte, s at 42 with its count byte, and the skipped bytes at 47 and 48. A
    // change to this layout moves them.
    Layout l = compile("a:int16be, b:uint64, r:real48[2], f:float32, t:bool, j:jd, d:date, s:string[4], skip[2]");
    std::vector<uint8_t> recs;
    for (int k = 0; k < 3; ++k) {
        // Starts as zeros because the encoder is expected to write zeros into unused string and
        // date bytes and into the skipped ones; any other filling would not survive the round
        // trip.
        std::vector<uint8_t> r(qv_layout_record_size(l.get()), 0);
        // Big-endian 0x80 followed by k is -32768 + k, so row 1 holds -32767.
        r[0] = 0x80, r[1] = static_cast<uint8_t>(k);
        r[2] = 0xFF;
        r[10] = 0x81, r[15] = static_cast<uint8_t>(k ? 0x80 : 0);  // 1 and -1
        r[16] = 0x84;
        float f = 1.5f * static_cast<float>(k);
        std::memcpy(&r[22], &f, 4);
        r[26] = static_cast<uint8_t>(k & 1);
        // Row 1 has day number 0 and row 2 an empty date text, the two stored forms of no date
        // that are checked through the valid flags below.
        int32_t jd = k == 1 ? 0 : 2451545 + k;
        std::memcpy(&r[27], &jd, 4);
        const char *dt = k == 2 ? "" : "01.01.2000";
        r[31] = static_cast<uint8_t>(std::strlen(dt));
        std::memcpy(&r[32], dt, std::strlen(dt));
        r[42] = 2, r[43] = 'h', r[44] = static_cast<uint8_t>(0xE9);
        recs.insert(recs.end(), r.begin(), r.end());
    }
    const std::size_t ncols = qv_layout_column_count(l.get());
    // r gives a column for each of its two elements and skip gives none, so the string is column
    // 8.
    ASSERT_EQ(ncols, 9u);
    // Eight bytes per row are enough for the widest element, an int64 or a double. Narrower
    // columns use the front of the buffer.
    std::vector<std::vector<uint8_t>> values(ncols, std::vector<uint8_t>(3 * 8));
    std::vector<std::vector<uint8_t>> valid(ncols, std::vector<uint8_t>(3));
    std::vector<uint64_t> offsets(4);
    std::vector<char> text(3 * 16);
    std::vector<qv_column> cols(ncols);
    for (std::size_t c = 0; c < ncols; ++c) {
        cols[c].values = values[c].data();
        cols[c].valid = valid[c].data();
    }
    cols[8].offsets = offsets.data();
    cols[8].bytes = text.data();
    cols[8].bytes_capacity = text.size();
    std::size_t rows = 0, bad = 0;
    ASSERT_EQ(qv_records_decode(l.get(), recs.data(), 3, QV_ON_ERROR_STOP, 1, cols.data(), &rows, &bad, nullptr),
              QV_DATA_OK);
    // The stored byte E9 becomes two bytes of UTF-8, so this row takes 3 bytes in the column
    // though its count is 2.
    EXPECT_EQ(std::string(text.data(), offsets[1]), "h\xc3\xa9");
    int64_t a;
    std::memcpy(&a, values[0].data() + 8, 8);
    EXPECT_EQ(a, -32767);
    double r2;
    std::memcpy(&r2, values[2].data() + 8, 8);
    EXPECT_EQ(r2, -1.0);
    EXPECT_EQ(valid[6][1], 0);  // jd 0
    EXPECT_EQ(valid[7][2], 0);  // date length 0
    // Filled with 0xAA so that a byte the encoder leaves unwritten shows up in the comparison.
    std::vector<uint8_t> back(recs.size(), 0xAA);
    qv_record_error e{};
    ASSERT_EQ(qv_records_encode(l.get(), cols.data(), 3, back.data(), &e), QV_DATA_OK) << e.message;
    EXPECT_EQ(back, recs);
    // A NaN with a payload is written as the quiet NaN of its sign, which reads back.
    Layout fl = compile("x:float64, y:float32be");
    uint64_t payload = 0xFFF0000000000123ull;
    double nan_values[1];
    // Copied as bytes so that the NaN's payload is in place when the encoder sees it.
    std::memcpy(&nan_values[0], &payload, 8);
    qv_column fcols[2] = {};
    fcols[0].values = nan_values;
    fcols[1].values = nan_values;
    std::vector<uint8_t> nan_rec(12);
    ASSERT_EQ(qv_records_encode(fl.get(), fcols, 1, nan_rec.data(), nullptr), QV_DATA_OK);
    // The double is little-endian FFF8000000000000 and the float big-endian FFC00000: sign kept,
    // payload gone, quiet bit set.
    EXPECT_EQ(nan_rec, bytes({0, 0, 0, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xC0, 0, 0}));
    EXPECT_EQ(format(fl.get(), nan_rec, text_options(false)).text, "x,y\r\n-nan,-nan\r\n");
    // A value a field cannot hold names its row and column.
    int16_t big[1];
    (void)big;
    // Fits the int64 that the column holds but not the int16 field, so the failure comes from the
    // encoder's range check.
    int64_t too_big = 40000;
    std::memcpy(values[0].data(), &too_big, 8);
    EXPECT_EQ(qv_records_encode(l.get(), cols.data(), 3, back.data(), &e), QV_DATA_RECORD);
    EXPECT_STREQ(e.message, "record 1: a: 40000 is not in -32768..32767");
}

// The reader takes its text in pieces of any size, the header by name, a
// byte-order mark, LF or CR LF, another delimiter; lines have a bound.
TEST(RecordsApi, ReaderInPiecesAndHeaders) {
    Layout l = compile("a:int8, s:string[8], d:dbdate");
    // Each record has 18 bytes: one for a, nine for s with its count, eight for d. The empty date
    // of the second record is stored as blanks.
    const std::vector<uint8_t> want = bytes({1, 3, 'x', ',', 'y', 0, 0, 0, 0, 0, '2', '0', '0', '0', '0', '1', '0', '1',
                                             2, 1, '\n', 0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
    // The second text adds a byte-order mark, puts the columns in another order and ends without a
    // newline. With ';' as delimiter, x,y needs no quotes. The last has no header, so its values
    // go by layout order. The quoted newline must never end a line.
    struct Case {
        const char *text;
        char delimiter;
        int no_header;
    } cases[] = {
        {"a,s,d\r\n1,\"x,y\",2000-01-01\r\n2,\"\n\",\r\n", 0, 0},
        {"\xEF\xBB\xBF"
         "d,a,s\n2000-01-01,1,\"x,y\"\n,2,\"\n\"",
         0, 0},
        {"a;s;d\n1;x,y;2000-01-01\n2;\"\n\";\n", ';', 0},
        {"1\t\"x,y\"\t2000-01-01\r\n2\t\"\n\"\t\r\n", '\t', 1},
    };
    for (const Case &c : cases)
        for (std::size_t piece : {0, 1, 2, 3, 7}) {
            // Pieces of one byte split the byte-order mark, CR LF and quoted values at every
            // position; 0 gives the text whole. The records must not depend on it.
            qv_text_options o = text_options(false);
            o.delimiter = c.delimiter;
            o.no_header = c.no_header;
            Records r = read(l.get(), c.text, o, piece);
            EXPECT_EQ(r.status, QV_DATA_OK) << c.text << " " << piece << ": " << r.error;
            EXPECT_EQ(r.bytes, want) << c.text << " " << piece;
        }
    // Each error is a part of the expected message. A blank line is not passed over: it counts as
    // a record with one empty value, so the complaint is about the second field.
    struct Bad {
        const char *text;
        const char *error;
    } bad[] = {
        {"a,s\n", "line 1: the header line does not name the layout's columns: missing d"},
        {"a,s,d,e\n", "not in the layout e"},
        {"a,s,a,d\n", "named twice a"},
        // An empty name is not a column either: the values under it would
        // have no field to go to.
        {"a,s,,d\n1,x,,2000-01-01\n", "not in the layout \"\""},
        {",a,s,d\n", "not in the layout \"\""},
        {"", "line 1: missing header line"},
        {"a,s,d\n1,x,2000-01-01,5\n", "record 1 (line 2): 4 values for the layout's 3 fields"},
        {"a,s,d\n1,x\n", "record 1 (line 2): d: missing: the line has 2 fields"},
        {"a,s,d\n\n", "record 1 (line 2): s: missing: the line has 1 fields"},
    };
    for (const Bad &b : bad) {
        Records r = read(l.get(), b.text, text_options(false), 2);
        EXPECT_EQ(r.status, QV_DATA_RECORD) << b.text;
        EXPECT_NE(r.error.find(b.error), std::string::npos) << b.text << ": " << r.error;
    }
    // A line beyond the bound: an error, whatever the pieces.
    std::string long_line = "a,s,d\n1,\"" + std::string(QV_TEXT_LINE_MAX(qv_records_line_bound(l.get(), nullptr)), 'x');
    // The quoted value alone is as long as the limit, and the characters before it take the line
    // over. The quote is never closed, so the reader has to give up by length rather than wait for
    // an end.
    Records r = read(l.get(), long_line, text_options(false), 1 << 16);
    EXPECT_EQ(r.status, QV_DATA_RECORD);
    EXPECT_NE(r.error.find("record 1 (line 2): the line is longer than"), std::string::npos) << r.error;
    // Under skip the reader goes on after the long line.
    std::vector<std::string> messages;
    // The added quote and newline end the long line, and the good record behind it must be the
    // only one that comes out.
    r = read(l.get(), long_line + "\"\n2,z,\n", text_options(false, QV_ON_ERROR_SKIP), 1 << 16, &messages);
    EXPECT_EQ(r.status, QV_DATA_OK) << r.error;
    EXPECT_EQ(r.bytes.size(), qv_layout_record_size(l.get()));
    EXPECT_EQ(r.bad, 1u);
}

// Code pages: the bytes 80..FF of each through text and back.
TEST(RecordsApi, CodePages) {
    struct Case {
        const char *encoding;
        uint8_t byte;
        const char *utf8;  // nullptr: the byte has no character
    } cases[] = {
        {"windows-1252", 0x80, "\xe2\x82\xac"},
        {"windows-1252", 0x81, "\xc2\x81"},
        {"latin-1", 0x80, "\xc2\x80"},
        {"cp437", 0x82, "\xc3\xa9"},
        {"cp437", 0xDB, "\xe2\x96\x88"},
        {"cp850", 0xD5, "\xc4\xb1"},
        {"cp852", 0x85, "\xc5\xaf"},
        {"cp1250", 0x8A, "\xc5\xa0"},
        {"cp1251", 0xC0, "\xd0\x90"},
        {"cp1251", 0x98, nullptr},
        {"utf-8", 0xC3, nullptr},
    };
    for (const Case &c : cases) {
        Layout l = compile("s:string[2]", c.encoding);
        // One character of the code page with count 1; the second byte is unused and must come
        // back as 0.
        std::vector<uint8_t> rec = bytes({1, c.byte, 0});
        for (bool json : {false, true}) {
            Text t = format(l.get(), rec, text_options(json));
            // Byte 98 has no character in cp1251, and a lone C3 is just the start of a UTF-8
            // sequence. Both make the record bad in either format.
            if (c.utf8 == nullptr) {
                EXPECT_EQ(t.status, QV_DATA_RECORD) << c.encoding;
                continue;
            }
            EXPECT_NE(t.text.find(c.utf8), std::string::npos) << c.encoding << " " << int(c.byte);
            Records r = read(l.get(), t.text, text_options(json));
            EXPECT_EQ(r.bytes, rec) << c.encoding << ": " << r.error;
        }
    }
    // UTF-8 texts are kept as they are; a character another page lacks is named.
    Layout u = compile("s:string[4]", "utf-8");
    // The literal is split because a hex escape takes every hex digit that follows, so "ab" would
    // be read as part of the escape. The text is exactly 4 bytes long, the most the field holds.
    Records r = read(u.get(),
                     "s\n\xc3\xa9"
                     "ab\n",
                     text_options(false));
    EXPECT_EQ(r.bytes, bytes({4, 0xC3, 0xA9, 'a', 'b'})) << r.error;
    // Two characters but 2 + 3 = 5 bytes: the field's size is counted in stored bytes.
    r = read(u.get(), "s\n\xc3\xa9\xe2\x82\xac\n", text_options(false));
    EXPECT_NE(r.error.find("longer than 4 bytes"), std::string::npos) << r.error;
    Layout w = compile("s:string[4]", "cp1251");
    // cp1251 has the first character, the euro sign, so the message must name the second one.
    r = read(w.get(), "s\n\xe2\x82\xac\xc3\xa9\n", text_options(false));
    EXPECT_NE(r.error.find("U+00E9 that cp1251 lacks"), std::string::npos) << r.error;
}

// One layout, many threads: each thread's text is that of one thread alone.
TEST(RecordsApi, OneLayoutManyThreads) {
    Layout l = compile("d:dbdate, r:real48[2], s:string[12], x:float64be");
    const std::size_t size = qv_layout_record_size(l.get());
    std::vector<uint8_t> recs(2000 * size, 0);
    for (std::size_t k = 0; k < 2000; ++k) {
        uint8_t *r = recs.data() + k * size;
        // Writes eight digits and a NUL; the NUL lands on r[8], which the next line overwrites, so
        // the order matters. Years run from 1600 to 2299, and January 1 exists in all of them.
        std::snprintf(reinterpret_cast<char *>(r), 9, "%04zu0101", 1600 + k % 700);
        r[8] = static_cast<uint8_t>(0x81 + k % 50);
        r[14] = 0x90;
        // Lengths go from 0 to 11, so the string never fills its 12 bytes and the fill below
        // cannot run into the next field.
        r[20] = static_cast<uint8_t>(k % 12);
        std::memset(r + 21, 'a' + static_cast<int>(k % 26), r[20]);
        // Sets just the top byte of a big-endian double. With the rest zero, even 0x7F and 0xFF
        // give finite numbers, so no NaN or infinity arises.
        r[33] = static_cast<uint8_t>(k);
    }
    const std::string expected = format(l.get(), recs, text_options(true)).text;
    // Sized before the threads start and never resized, so each thread can write its own string
    // without a lock.
    std::vector<std::string> got(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < got.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                // Each call to read makes its own reader and each call to format its own buffers,
                // so the compiled layout and the input records are all that the threads share, and
                // neither is written to here.
                Records back = read(l.get(), format(l.get(), recs, text_options(true)).text, text_options(true), 4096);
                got[t] = format(l.get(), back.bytes, text_options(true)).text;
            }
        });
    // All threads must have ended before their strings are read.
    for (auto &th : threads) th.join();
    for (const std::string &g : got) EXPECT_EQ(g, expected);
}
