// decode_test.cpp - the column decoder against the record-by-record path:
// batches that mix good and bad records in every column type (and good
// fields that the column loops leave to that path: texts beyond ASCII, the
// negative zero, typed dates), spanning several blocks, under each error
// policy, with the columns wanted and with some left out. Every status,
// row count, bad count, first error, value, valid byte, offset and text
// byte must be the same.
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

namespace qr = qv::records;

namespace {

// Compiles a layout text for the tests below. The check is an EXPECT, so a text that fails to
// compile is reported with its message and the caller still gets a layout to go on with. The date
// format is set for every layout, though just the typed `date` fields are written to suit it.
std::shared_ptr<qv_layout> compiled(const char *text, const char *encoding) {
    auto l = std::make_shared<qv_layout>();
    qr::LayoutError error;
    qv_layout_options lo{};
    lo.encoding = encoding;
    lo.date_format = "dd.MM.yyyy";
    EXPECT_EQ(qr::compile(text, &lo, l.get(), &error), QV_DATA_OK) << text << ": " << error.message;
    return l;
}

// Bytes for one field: mostly a good value of its type, sometimes random
// bytes, sometimes a bad form of the type (`bad_rate` in a thousand).
void fill_field(const qr::Field &f, std::mt19937_64 &rng, int bad_rate, uint8_t *p) {
    // One draw settles the field's fate: 0 to 29 leaves random bytes, the next `bad_rate` values
    // make a bad form, the rest a good one. With a rate of 20, draws 30 to 49 are bad. The random
    // share stays at 30 in a thousand even when the rate is 0.
    const int pick = static_cast<int>(rng() % 1000);
    // Every byte is filled first, so a case below that returns early or sets just some bytes still
    // leaves a defined field.
    for (std::size_t k = 0; k < f.size; ++k) p[k] = static_cast<uint8_t>(rng());
    if (pick < 30) return;  // random bytes, good or bad as they fall
    const bool bad = pick < 30 + bad_rate;
    // Writes `len` random letters and pads up to `n`. About one non-empty text in eight then has a
    // byte from C0 to FF put over a letter. Under a UTF-8 layout that byte has no continuation
    // after it within the text, so a field meant as good can still be malformed there.
    const auto put_text = [&](uint8_t *s, std::size_t n, uint8_t pad, std::size_t len) {
        for (std::size_t k = 0; k < n; ++k) s[k] = k < len ? static_cast<uint8_t>('a' + rng() % 26) : pad;
        if (len > 0 && rng() % 8 == 0) s[rng() % len] = static_cast<uint8_t>(0xC0 + rng() % 0x40);  // beyond ASCII
    };
    switch (f.type) {
    case qr::Type::Real48:
        // The first byte is the exponent, and zero there means the value zero. Setting a bit in
        // the next byte gives that zero a fraction, which is the bad form.
        if (bad) {
            p[0] = 0, p[1] |= 1;  // a zero with fraction bits
        } else if (rng() % 16 == 0) {
            // One good field in sixteen is a zero with all six bytes clear; half of these get the
            // sign bit, the top bit of the last byte.
            std::memset(p, 0, 6);
            if (rng() & 1) p[5] = 0x80;  // the negative zero
        } else if (p[0] == 0) {
            // A random exponent of zero would turn the random fraction into the bad form above, so
            // it is replaced by a non-zero one.
            p[0] = 0x81;
        }
        break;
    case qr::Type::Float32:
    case qr::Type::Float64: {
        // Three good fields in four keep their random bytes. The rest, and every bad one, become a
        // NaN.
        if (!bad && rng() % 4 != 0) break;
        // A NaN: the quiet NaN of a sign (good) or one with a payload (bad).
        const std::size_t hi = f.big_endian ? 0 : f.size - 1, next = f.big_endian ? 1 : f.size - 2;
        // `hi` is the byte with the sign and `next` the one below it, whichever end they are at. A
        // little-endian float32 becomes 00 00 C0 7F, or 00 00 C0 FF with the sign set; the bad
        // form sets the lowest byte, giving 01 00 C0 7F.
        std::memset(p, 0, f.size);
        p[hi] = 0x7F | (rng() & 0x80);
        p[next] = f.size == 4 ? 0xC0 : 0xF8;
        if (bad) p[f.big_endian ? f.size - 1 : 0] = 1;
        break;
    }
    // Bad values run from 2 to 255, so no bad draw can land on 0 or 1.
    case qr::Type::Bool: p[0] = bad ? static_cast<uint8_t>(2 + rng() % 254) : static_cast<uint8_t>(rng() & 1); break;
    // Good days run from 2298874 to 2298874 + 298767 = 2597641, and one in ten is 0, which stands
    // for no date. The two bad values are the direct neighbours of that range, so a limit that is
    // off by one shows up.
    case qr::Type::Jd: {
        int32_t jd = bad ? (rng() & 1 ? 2298873 : 2597642) : rng() % 10 == 0 ? 0
                                                                             : 2298874 + int32_t(rng() % 298768);
        std::memcpy(p, &jd, 4);
        break;
    }
    case qr::Type::DbDate: {
        // Eight blanks count as good. The bad texts cover a day the month lacks, a letter among
        // the digits, a leap day in 1900, the years just outside 1582 to 2399, a blank in the last
        // place and all zeros. The moduli below must follow the sizes of these arrays.
        const char *texts[] = {"19950305", "        ", "15821015", "23991231", "20000229", "16000229"};
        const char *bads[] = {"19950230", "2000x101", "19000229", "15811231", "24000101", "1995030 ", "00000000"};
        const char *t = bad ? bads[rng() % 7] : texts[rng() % 6];
        std::memcpy(p, t, 8);
        break;
    }
    // The field is a length byte and then the text, with zeros after it. The longest text here has
    // ten characters, so a layout that uses this case needs room for ten, as `date[10]` gives.
    case qr::Type::Date: {
        const char *texts[] = {"5.3.1995", "05.03.95", "", "31.12.2399", "1.1.2000"};
        const char *bads[] = {"31.4.1995", "x", "29.2.1900"};
        const char *t = bad ? bads[rng() % 3] : texts[rng() % 5];
        std::memset(p, 0, f.size);
        p[0] = static_cast<uint8_t>(std::strlen(t));
        std::memcpy(p + 1, t, std::strlen(t));
        // A third of the bad dates also claim a length one above what the field holds, so the
        // length is wrong whatever the text says.
        if (bad && rng() % 3 == 0) p[0] = static_cast<uint8_t>(f.chars + 1);
        break;
    }
    case qr::Type::String: {
        const std::size_t len = rng() % (f.chars + 1);
        // The padding is a random byte, since what lies beyond the length byte is not part of the
        // text and must not change the result.
        put_text(p + 1, f.chars, static_cast<uint8_t>(rng()), len);
        // A bad length lies above the capacity: for `string[6]` it is 7 + 0..248, so 7 to 255. The
        // modulus needs `f.chars` to be below 255.
        p[0] = static_cast<uint8_t>(bad ? f.chars + 1 + rng() % (255 - f.chars) : len);
        break;
    }
    case qr::Type::Chars: {
        const std::size_t len = rng() % (f.chars + 1);
        put_text(p, f.chars, 0, len);
        // Puts a letter behind at least one zero. With `chars[5]` and a length of 2, byte 2 stays
        // zero and the letter goes to byte 3 or 4. A text of four or five characters leaves no
        // room for this, so the field stays good.
        if (bad && len + 1 < f.chars) p[len + 1 + rng() % (f.chars - len - 1)] = 'z';
        break;
    }
    // `bad` plays no part here: the type gets blanks or zeros as padding, one kind for the whole
    // field, and its variety comes from the length and the bytes beyond ASCII.
    case qr::Type::Text: {
        const std::size_t len = rng() % (f.chars + 1);
        put_text(p, f.chars, rng() & 1 ? ' ' : 0, len);
        break;
    }
    // The integer types keep the random bytes, as each bit pattern is a number.
    default: break;
    }
}

// One decode's whole output.
struct Output {
    qv_data_status status;
    std::size_t rows, bad;
    qv_record_error error;
    // The outer index is the column. Each column has an entry in every vector, used or not, so
    // that two outputs can be compared without looking at the column types.
    std::vector<std::vector<uint8_t>> values, valid;
    std::vector<std::vector<uint64_t>> offsets;
    std::vector<std::vector<char>> bytes;
    std::vector<std::size_t> used;
};

using DecodeFn = qv_data_status (*)(const qv_layout &, const uint8_t *, std::size_t, qv_on_error, uint64_t,
                                    qv_column *, std::size_t *, std::size_t *, qv_record_error *);

// Decodes into fresh buffers (filled with 0xA5); column c is left out when
// bit c of `skip` is set. The values of rows beyond *rows are unspecified,
// so only the rows decoded are kept.
Output run(DecodeFn fn, const qv_layout &l, const std::vector<uint8_t> &recs, qv_on_error policy, unsigned skip,
           std::size_t start_used) {
    const std::size_t n = recs.size() / l.layout.record_size, ncols = l.columns.size();
    Output o{};
    // Eight bytes a row is the widest value, so one size serves all columns until the real width
    // is applied below. The fill makes a value that just one of the two decoders wrote stand out.
    o.values.assign(ncols, std::vector<uint8_t>(8 * n, 0xA5));
    o.valid.assign(ncols, std::vector<uint8_t>(n, 0xA5));
    o.offsets.assign(ncols, std::vector<uint64_t>(n + 1, 0xA5A5));
    o.bytes.resize(ncols);
    std::vector<qv_column> cols(ncols);
    for (std::size_t c = 0; c < ncols; ++c) {
        // A column left out keeps its value-initialised `qv_column`, with no buffers set. With
        // `skip` 5 these are columns 0 and 2.
        if (skip >> (c % 32) & 1) continue;
        cols[c].valid = o.valid[c].data();
        if (l.columns[c].column == QV_COLUMN_TEXT) {
            // Room for `text_bound` bytes a record, on top of the `start_used` bytes taken as
            // already present. Those first bytes keep their fill and are compared too, so a
            // decoder that starts at 0 instead of appending is caught.
            o.bytes[c].assign(start_used + n * l.columns[c].text_bound + 4, '\xA5');
            cols[c].offsets = o.offsets[c].data();
            cols[c].bytes = o.bytes[c].data();
            cols[c].bytes_capacity = o.bytes[c].size();
            cols[c].bytes_used = start_used;
        } else {
            cols[c].values = o.values[c].data();
        }
    }
    // The 7 is the number of the first record, so the record at index r is reported as 7 + r.
    o.status = fn(l, recs.data(), n, policy, 7, cols.data(), &o.rows, &o.bad, &o.error);
    for (std::size_t c = 0; c < ncols; ++c) {
        // Booleans take one byte a row and days four. Text columns fall under 8 as well, but their
        // `values` buffer was not handed over and holds just the fill.
        const std::size_t width = l.columns[c].column == QV_COLUMN_BOOL  ? 1
                                  : l.columns[c].column == QV_COLUMN_DAY ? 4
                                                                         : 8;
        o.values[c].resize(width * o.rows);
        o.valid[c].resize(o.rows);
        o.offsets[c].resize(o.rows + 1);
        o.used.push_back(cols[c].bytes_used);
        o.bytes[c].resize(cols[c].bytes_used);
    }
    return o;
}

// Uses EXPECT throughout, so one mismatch does not hide the others. Both outputs must come from
// the same layout, because the loop takes its column count from `want` and indexes `got` with it.
void expect_same(const Output &got, const Output &want, const std::string &where) {
    EXPECT_EQ(got.status, want.status) << where;
    EXPECT_EQ(got.rows, want.rows) << where;
    EXPECT_EQ(got.bad, want.bad) << where;
    EXPECT_EQ(got.error.record, want.error.record) << where;
    EXPECT_EQ(got.error.column, want.error.column) << where;
    EXPECT_STREQ(got.error.message, want.error.message) << where;
    for (std::size_t c = 0; c < want.values.size(); ++c) {
        EXPECT_EQ(got.values[c], want.values[c]) << where << " column " << c;
        EXPECT_EQ(got.valid[c], want.valid[c]) << where << " column " << c;
        EXPECT_EQ(got.offsets[c], want.offsets[c]) << where << " column " << c;
        EXPECT_EQ(got.used[c], want.used[c]) << where << " column " << c;
        EXPECT_EQ(got.bytes[c], want.bytes[c]) << where << " column " << c;
    }
}

}  // namespace

// Each batch is decoded twice from the same bytes, with `decode_by_record` as the reference, so
// the test needs no list of expected values. It also need not know which fields turned out bad.
TEST(ColumnDecode, SameAsRecordByRecord) {
    struct Case {
        const char *layout;
        const char *encoding;
    } cases[] = {
        {"opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]", nullptr},
        {"a:int8, b:int16, c:int32, d:int64, e:uint8, f:uint16, g:uint32, h:uint64, r:real48[3]", nullptr},
        {"a:int16be, b:int32be, c:int64be, e:uint16be, f:uint32be, h:uint64be, x:float32be, y:float64be", nullptr},
        {"x:float32, y:float64, t:bool, j:jd, db:dbdate, skip[3], dt:date[10]", nullptr},
        {"s:string[6], ch:chars[5], tx:text[7], r:real48", nullptr},
        {"s:string[6], ch:chars[5], tx:text[7], db:dbdate", "utf-8"},
        {"s:string[6], ch:chars[5], tx:text[7], j:jd", "cp437"},
        {"s:string[6], ch:chars[5], tx:text[7], t:bool", "latin-1"},
        {"s:string[6], ch:chars[5], tx:text[7], n:int8", "cp1251"},
    };
    const qv_on_error policies[] = {QV_ON_ERROR_STOP, QV_ON_ERROR_SKIP, QV_ON_ERROR_NULL};
    // The fixed seed makes each run build the same batches. One generator serves all cases in
    // turn, so a draw added to `fill_field` or a layout put in the middle changes every batch
    // after it.
    std::mt19937_64 rng(2024);
    for (const Case &k : cases) {
        auto l = compiled(k.layout, k.encoding);
        const std::size_t size = l->layout.record_size;
        // Bad fields from none at all to one in a few records.
        for (int bad_rate : {0, 1, 20, 200}) {
            // The sizes 127, 128 and 129 lie just below, on and just above a block edge, 1 is the
            // smallest batch, and 1000 goes through several blocks and ends in a partial one.
            for (std::size_t n : {std::size_t{1}, std::size_t{127}, std::size_t{128}, std::size_t{129},
                                  std::size_t{1000}}) {
                std::vector<uint8_t> recs(n * size);
                for (std::size_t r = 0; r < n; ++r)
                    for (const qr::Field &f : l->layout.fields) fill_field(f, rng, bad_rate, &recs[r * size + f.offset]);
                // The records are built once above and reused for all policies, so the results
                // differ through the policy and not through the data.
                for (qv_on_error policy : policies) {
                    for (unsigned skip : {0u, 0x5u}) {
                        for (std::size_t start_used : {std::size_t{0}, std::size_t{3}}) {
                            char where[200];
                            // `snprintf` cuts a label that is too long for the buffer instead of
                            // writing past it.
                            std::snprintf(where, sizeof where, "%s (%s), bad %d/1000, %zu records, policy %d, skip %x",
                                          k.layout, k.encoding ? k.encoding : "default", bad_rate, n,
                                          static_cast<int>(policy), skip);
                            expect_same(run(qr::decode, *l, recs, policy, skip, start_used),
                                        run(qr::decode_by_record, *l, recs, policy, skip, start_used), where);
                        }
                    }
                }
            }
        }
    }
}

// A bad record at each place of a block, alone in an otherwise good batch,
// in each column: found, numbered and named, and the records on either side
// kept.
TEST(ColumnDecode, OneBadRecordAnywhere) {
    auto l = compiled("d:dbdate, r:real48, t:bool, s:chars[4]", nullptr);
    // The fields lie at bytes 0, 8, 14 and 15, which makes 19 bytes a record. The offsets written
    // by hand below depend on this order.
    const std::size_t size = l->layout.record_size, n = 300;
    std::vector<uint8_t> good(n * size);
    for (std::size_t r = 0; r < n; ++r) {
        uint8_t *p = &good[r * size];
        std::memcpy(p, "20000101", 8);
        // A real with exponent 81 and no fraction bits, a true Boolean, and a text of two letters
        // with two zeros after it. Bytes 9 to 13 are already zero from the vector.
        p[8] = 0x81, p[14] = 1, std::memcpy(p + 15, "ab\0\0", 4);
    }
    // `bytes` overwrites the good record from offset `at`. Offset 4 is the first digit of the
    // month, so 20000101 becomes 20003101; offset 18 is the last byte of the text, behind the zero
    // at 17.
    struct Spoil {
        std::size_t at;
        std::vector<uint8_t> bytes;
        const char *message;
    } spoils[] = {{4, {'3'}, "d: '20003101' is not a valid date yyyymmdd"},
                  {8, {0, 0, 1, 0, 0, 0}, "r: a zero with a non-zero fraction (bytes 00 00 01 00 00 00)"},
                  {14, {7}, "t: byte 07 is not a Boolean (0 or 1)"},
                  {18, {'x'}, "s: byte 78 after the zero that ends the text"}};
    for (const Spoil &s : spoils) {
        // The first two records, the three around index 128, and the last of the batch.
        for (std::size_t bad_at : {std::size_t{0}, std::size_t{1}, std::size_t{126}, std::size_t{127},
                                   std::size_t{128}, std::size_t{299}}) {
            std::vector<uint8_t> recs = good;
            std::memcpy(&recs[bad_at * size + s.at], s.bytes.data(), s.bytes.size());
            for (qv_on_error policy : {QV_ON_ERROR_STOP, QV_ON_ERROR_SKIP, QV_ON_ERROR_NULL}) {
                Output got = run(qr::decode, *l, recs, policy, 0, 0);
                // Stopping keeps the records before the bad one, skipping loses just that one (299
                // rows), and the null policy keeps all 300.
                const std::size_t rows = policy == QV_ON_ERROR_STOP ? bad_at : policy == QV_ON_ERROR_SKIP ? n - 1
                                                                                                          : n;
                EXPECT_EQ(got.rows, rows) << s.message << " at " << bad_at;
                EXPECT_EQ(got.bad, 1u);
                EXPECT_EQ(got.error.record, 7 + bad_at);
                // The right side is a `std::string`, so this compares the characters and not the
                // pointers. For the Boolean at index 127 the text is "record 134: t: byte 07 is
                // not a Boolean (0 or 1)".
                EXPECT_EQ(got.error.message, "record " + std::to_string(7 + bad_at) + ": " + s.message);
                EXPECT_EQ(got.status, policy == QV_ON_ERROR_STOP ? QV_DATA_RECORD : QV_DATA_OK);
                // Every text kept is "ab", the bad record's left out or empty under NULL.
                const std::size_t texts = policy == QV_ON_ERROR_NULL && s.at == 18 ? rows - 1 : rows;
                // Column 3 is the text, at two bytes a row. Under the null policy a spoiled text
                // gives 2 * 299 = 598 bytes, while a spoiled date leaves the text in place and
                // gives 600.
                EXPECT_EQ(got.used[3], 2 * texts) << s.message << " at " << bad_at;
            }
        }
    }
}

// decode_to gives decode's rows and messages, each value in its target's
// form: the columns laid out as the packed fields of an array of
// structures (so most of them unaligned), integers in their field's width,
// days since 1970 with INT64_MIN for no date, texts as UCS-4.
TEST(ColumnDecode, ToTargets) {
    const char *layouts[] = {
        "opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]",
        "a:int8, b:int16be, c:int32, d:int64, e:uint8, f:uint16, g:uint32be, h:uint64, x:float32, t:bool, j:jd, "
        "dt:date[10], s:string[6], tx:text[7]",
    };
    std::mt19937_64 rng(77);
    for (const char *text : layouts) {
        for (const char *encoding : {static_cast<const char *>(nullptr), "utf-8"}) {
            auto l = compiled(text, encoding);
            const std::size_t size = l->layout.record_size, ncols = l->columns.size(), n = 700;
            std::vector<uint8_t> recs(n * size);
            for (std::size_t r = 0; r < n; ++r)
                for (const qr::Field &f : l->layout.fields) fill_field(f, rng, 20, &recs[r * size + f.offset]);
            // Each column's width in the structure, and where it starts.
            std::vector<std::size_t> width(ncols), at(ncols);
            std::size_t stride = 0;
            for (std::size_t c = 0; c < ncols; ++c) {
                const qv_field_info &info = l->columns[c];
                // A text takes four bytes a character plus one more for a closing zero, so
                // `chars[10]` needs 44. The first layout has widths 8, 8, 8, 2 and 44, which gives
                // a stride of 70 and puts the name at byte 26.
                width[c] = info.column == QV_COLUMN_TEXT                                       ? 4 * (info.chars + 1)
                           : info.column == QV_COLUMN_INT64 || info.column == QV_COLUMN_UINT64 ? info.size
                           : info.column == QV_COLUMN_BOOL                                     ? 1
                                                                                               : 8;
                at[c] = stride;
                stride += width[c];
            }
            for (qv_on_error policy : {QV_ON_ERROR_STOP, QV_ON_ERROR_SKIP, QV_ON_ERROR_NULL}) {
                std::vector<unsigned char> out(n * stride + 1, 0xA5);
                std::vector<std::vector<uint8_t>> valid(ncols, std::vector<uint8_t>(n, 0xA5));
                std::vector<qv_target> targets(ncols);
                for (std::size_t c = 0; c < ncols; ++c) {
                    const qv_field_info &info = l->columns[c];
                    targets[c].values = out.data() + 1 + at[c];  // odd addresses
                    targets[c].stride = stride;
                    targets[c].valid = valid[c].data();
                    // Integers take the field form, which keeps their own width; Booleans and
                    // reals take the column form, the same bytes that `decode` gives.
                    targets[c].form = info.column == QV_COLUMN_TEXT                                       ? QV_TARGET_UCS4
                                      : info.column == QV_COLUMN_DAY                                      ? QV_TARGET_DAYS
                                      : info.column == QV_COLUMN_INT64 || info.column == QV_COLUMN_UINT64 ? QV_TARGET_FIELD
                                                                                                          : QV_TARGET_COLUMN;
                    targets[c].chars = info.chars + 1;
                }
                std::size_t rows = 0, bad = 0;
                qv_record_error e{};
                const qv_data_status s =
                    qr::decode_to(*l, recs.data(), n, policy, 7, targets.data(), &rows, &bad, &e);
                // `decode` supplies the expected values, and SameAsRecordByRecord checks it
                // against the other path. The start number and the records must match the call
                // above for the messages to agree.
                const Output want = run(qr::decode, *l, recs, policy, 0, 0);
                const std::string where = std::string(text) + " policy " + std::to_string(policy);
                // These two are ASSERTs because the loops below index the expected buffers by
                // `rows`, and a larger count would read past their ends.
                ASSERT_EQ(s, want.status) << where;
                ASSERT_EQ(rows, want.rows) << where;
                EXPECT_EQ(bad, want.bad) << where;
                EXPECT_EQ(e.record, want.error.record) << where;
                EXPECT_STREQ(e.message, want.error.message) << where;
                for (std::size_t c = 0; c < ncols; ++c) {
                    const qv_field_info &info = l->columns[c];
                    valid[c].resize(rows);
                    EXPECT_EQ(valid[c], want.valid[c]) << where << " column " << c;
                    for (std::size_t i = 0; i < rows; ++i) {
                        const unsigned char *got = out.data() + 1 + at[c] + i * stride;
                        // Starts as zeros, so the unused end of a text is expected to be cleared
                        // and not left at the A5 fill.
                        std::vector<unsigned char> expect(width[c]);
                        if (info.column == QV_COLUMN_TEXT) {
                            // UTF-8 to code points, by hand, and zeros after.
                            const char *b = want.bytes[c].data();
                            // Equal offsets mean an empty text; the loop then does not run and the
                            // whole field must be zero.
                            std::size_t k = want.offsets[c][i], end = want.offsets[c][i + 1], m = 0;
                            while (k < end) {
                                auto u = static_cast<uint8_t>(b[k]);
                                uint32_t cp = u;
                                // The first byte tells the length of the sequence. This relies on
                                // `decode` giving well-formed UTF-8, since no continuation byte is
                                // checked.
                                std::size_t len = u < 0x80 ? 1 : u < 0xE0 ? 2
                                                             : u < 0xF0   ? 3
                                                                          : 4;
                                // The shifted mask drops the length bits: 1F, 0F or 07 for two,
                                // three or four bytes. C3 A9 gives 3, then 3 << 6 | 29 = E9.
                                if (len > 1) cp = u & (0x7F >> len);
                                for (std::size_t q = 1; q < len; ++q) cp = cp << 6 | (static_cast<uint8_t>(b[k + q]) & 0x3F);
                                std::memcpy(&expect[4 * m++], &cp, 4);
                                k += len;
                            }
                        } else if (info.column == QV_COLUMN_DAY) {
                            int32_t jd;
                            std::memcpy(&jd, &want.values[c][4 * i], 4);
                            // 2440588 is the Julian day of 1 January 1970. Day 2449782, which is 5
                            // March 1995, becomes 9194.
                            const int64_t d = jd == 0 ? INT64_MIN : int64_t{jd} - 2440588;
                            std::memcpy(expect.data(), &d, 8);
                        } else {
                            // `decode` widens integers to eight bytes a row, and the first `width`
                            // bytes are the field's own value on a little-endian machine: -2 as
                            // int16 is FE FF. An int8 is also one byte wide but still steps by
                            // eight, hence the test of the column type.
                            std::memcpy(expect.data(), &want.values[c][(width[c] == 1 && info.column == QV_COLUMN_BOOL ? 1 : 8) * i],
                                        width[c]);
                        }
                        // Comparing bytes and not numbers lets a NaN equal itself and tells the
                        // negative zero from the positive one.
                        EXPECT_EQ(std::vector<unsigned char>(got, got + width[c]), expect)
                            << where << " column " << c << " row " << i;
                    }
                }
            }
        }
    }
}

// Targets that their columns cannot take.
TEST(ColumnDecode, ToTargetsRefused) {
    auto l = compiled("n:uint16, d:dbdate, s:chars[4], r:real48", nullptr);
    std::vector<uint8_t> rec(l->layout.record_size, 0);
    unsigned char out[64];
    // Each case pairs a column with a form that does not fit its type: days or text for an
    // integer, the field form for a date or a real48, the column form for a text. The one with 3
    // characters has the right form but too little room for `chars[4]`.
    struct Case {
        std::size_t column;
        qv_target_form form;
        std::size_t chars;
    } cases[] = {{0, QV_TARGET_DAYS, 0}, {0, QV_TARGET_UCS4, 4}, {1, QV_TARGET_FIELD, 0}, {2, QV_TARGET_COLUMN, 0}, {2, QV_TARGET_UCS4, 3}, {3, QV_TARGET_FIELD, 0}, {3, QV_TARGET_DAYS, 0}};
    for (const Case &k : cases) {
        // The other targets stay without `values`, so just the column of the case can lead to the
        // refusal.
        qv_target t[4] = {};
        t[k.column].values = out;
        t[k.column].form = k.form;
        t[k.column].chars = k.chars;
        // Starts at 9 so that the 0 checked below must have been written by the refused call.
        std::size_t rows = 9, bad = 0;
        EXPECT_EQ(qr::decode_to(*l, rec.data(), 1, QV_ON_ERROR_STOP, 1, t, &rows, &bad, nullptr),
                  QV_DATA_ARGUMENT)
            << k.column << " " << k.form;
        EXPECT_EQ(rows, 0u);
    }
}
