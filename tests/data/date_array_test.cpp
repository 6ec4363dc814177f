// date_array_test.cpp - the array forms of the date conversions against
// the date library's single calls under the same settings, on both
// calendar paths, over random and boundary values; and the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/date_array.h"
#include "date/calendar.h"
#include "date/db_form.h"
#include "date/parse.h"
#include "date/settings.h"

namespace {

using qv::data::Path;
namespace d = qv::date;

// Returns the paths that path_available accepts on the running machine, in the fixed order scalar,
// avx2, avx512. The tests loop over this list, so a path the processor lacks is skipped without a
// failure.
std::vector<Path> paths() {
    std::vector<Path> p;
    for (Path x : {Path::scalar, Path::avx2, Path::avx512})
        if (qv::data::path_available(x)) p.push_back(x);
    return p;
}

// Draws from lo to hi with both ends included: pick(rng, 0, 32) takes the remainder by 33 and
// gives 0..32. It needs lo <= hi, and both within 16 bits, since the sum is narrowed at the end.
int16_t pick(std::mt19937_64 &rng, int lo, int hi) {
    return static_cast<int16_t>(lo + static_cast<int>(rng() % static_cast<uint64_t>(hi - lo + 1)));
}

// Feeds the same arrays to the array form and, element by element, to DATE_JD and CHECK_DATE. The
// lengths include the empty array and the odd sizes 1, 7 and 33, which leave a remainder after
// blocks of any even size.
TEST(DateArray, ToJdMatchesSingleCalls) {
    std::mt19937_64 rng(91);
    for (Path p : paths()) {
        for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{33}, std::size_t{5000}}) {
            std::vector<int16_t> day(n), month(n), year(n);
            for (std::size_t i = 0; i < n; ++i) {
                if (i % 3 == 0) {  // anything within the conversion's domain
                    day[i] = pick(rng, 0, 400);
                    month[i] = pick(rng, 0, 255);
                    year[i] = pick(rng, 1, 25000);
                } else {  // near the calendar's edges
                    day[i] = pick(rng, 0, 32);
                    month[i] = pick(rng, 0, 13);
                    year[i] = pick(rng, 1580, 2401);
                }
            }
            // The valid array is optional. The second round passes null for it and must still give
            // the same day numbers, status and first index.
            for (bool with_valid : {true, false}) {
                // One element more than n is allocated and filled with -7; it must still hold -7
                // after the call, which shows that nothing is stored past the n results.
                std::vector<int32_t> jd(n + 1, -7);
                std::vector<qv_bool> valid(n + 1, 9);
                // An odd starting value, so that a call which forgets to store the index is
                // noticed, also for n = 0, where 0 is expected.
                std::size_t first = 12345;
                const qv_data_status st = qv::data::date_to_jd_array(
                    p, day.data(), month.data(), year.data(), n, jd.data(), with_valid ? valid.data() : nullptr, &first);
                // Here n stands for "no invalid element". The test expect == n below lets only the
                // first invalid index in, and for an empty array it leaves 0 together with
                // QV_DATA_OK.
                std::size_t expect = n;
                for (std::size_t i = 0; i < n; ++i) {
                    // Compared for invalid dates too: the array form must give the number that
                    // DATE_JD computes for them, not a marker such as 0. Validity is reported only
                    // through valid, first and the status.
                    ASSERT_EQ(jd[i], d::DATE_JD(day[i], month[i], year[i])) << i;
                    const bool ok = d::CHECK_DATE(day[i], month[i], year[i]);
                    if (with_valid) { ASSERT_EQ(valid[i], ok ? 1 : 0) << i; }
                    if (!ok && expect == n) expect = i;
                }
                EXPECT_EQ(jd[n], -7);
                EXPECT_EQ(first, expect);
                EXPECT_EQ(st, expect == n ? QV_DATA_OK : QV_DATA_DATE);
            }
        }
    }
}

// Every month 0..300 and the extremes, years around both ends of the range
// and of the vector form's domain, every day around the month lengths.
TEST(DateArray, ToJdEdgesOnEveryPath) {
    // The three lists are combined in full: 310 months, 62 years and 39 days make 749580 dates.
    // Adding a value to one list therefore multiplies the work by the sizes of the other two.
    std::vector<int16_t> months, years, days;
    for (int m = -3; m <= 300; ++m) months.push_back(static_cast<int16_t>(m));
    for (int m : {32767, -32768, 511, 256, 257, 258}) months.push_back(static_cast<int16_t>(m));
    for (int y = 1578; y <= 1606; ++y) years.push_back(static_cast<int16_t>(y));
    for (int y = 1896; y <= 1904; ++y) years.push_back(static_cast<int16_t>(y));
    for (int y = 2395; y <= 2404; ++y) years.push_back(static_cast<int16_t>(y));
    for (int y : {0, 1, 2, 99, 100, 400, 25598, 25599, 25600, 25601, 32767, -1, -100, -32768})
        years.push_back(static_cast<int16_t>(y));
    for (int dd = -1; dd <= 33; ++dd) days.push_back(static_cast<int16_t>(dd));
    // The cast to 16 bits turns 65535 into -1, so this entry is the same day as the first one of
    // the loop above.
    for (int dd : {32767, -32768, 366, 65535}) days.push_back(static_cast<int16_t>(dd));
    std::vector<int16_t> day, month, year;
    for (int16_t m : months)
        for (int16_t y : years)
            for (int16_t dd : days) {
                day.push_back(dd);
                month.push_back(m);
                year.push_back(y);
            }
    const std::size_t n = day.size();
    for (Path p : paths()) {
        std::vector<int32_t> jd(n);
        std::vector<qv_bool> valid(n);
        std::size_t first;
        // The status and the first index are not looked at here; this test is about the value and
        // the validity of each element. A failure prints the date itself, because an index into
        // the combined lists would say little.
        qv::data::date_to_jd_array(p, day.data(), month.data(), year.data(), n, jd.data(), valid.data(), &first);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(jd[i], d::DATE_JD(day[i], month[i], year[i])) << day[i] << " " << month[i] << " " << year[i];
            ASSERT_EQ(valid[i], d::CHECK_DATE(day[i], month[i], year[i]) ? 1 : 0)
                << day[i] << " " << month[i] << " " << year[i];
        }
    }
}

// The first four dates are valid, among them 29.2.2000. The fifth, 29.2.1900, is not, since a
// century year is a leap year only when 400 divides it.
TEST(DateArray, ToJdAllValidAndFirstInvalid) {
    const int16_t day[] = {1, 31, 29, 15, 29};
    const int16_t month[] = {1, 12, 2, 10, 2};
    const int16_t year[] = {1582, 2399, 2000, 1582, 1900};
    int32_t jd[5];
    std::size_t first;
    for (Path p : paths()) {
        EXPECT_EQ(qv::data::date_to_jd_array(p, day, month, year, 4, jd, nullptr, &first), QV_DATA_OK);
        // With four elements, 4 means that none is invalid; in the second call, with five, the
        // same 4 is the index of the bad date. Only the status, or a comparison with n, tells the
        // two apart.
        EXPECT_EQ(first, 4u);
        EXPECT_EQ(jd[0], 2298874);
        EXPECT_EQ(jd[1], 2597641);
        // 15.10.1582 lies 287 days after 1.1.1582 (2299161 - 2298874), the plain distance in a
        // common year. So the Gregorian rules run back to January, with no gap of ten days in
        // October.
        EXPECT_EQ(jd[3], 2299161);
        EXPECT_EQ(qv::data::date_to_jd_array(p, day, month, year, 5, jd, nullptr, &first), QV_DATA_DATE);
        EXPECT_EQ(first, 4u);
    }
}

// The reverse direction, checked against JD_DATE and CHECK_JD in the same way. Day numbers outside
// the supported range must still give the same day, month and year as the single call; they only
// count as invalid.
TEST(DateArray, ToDateMatchesSingleCalls) {
    std::mt19937_64 rng(3);
    for (Path p : paths()) {
        for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{9}, std::size_t{4099}}) {
            std::vector<int32_t> jd(n);
            // Every fourth number comes from a wide span. The others lie in 2298872..2597643,
            // which reaches two days beyond 1.1.1582 (2298874) and 31.12.2399 (2597641) and so
            // touches both limits.
            for (std::size_t i = 0; i < n; ++i)
                jd[i] = i % 4 == 0 ? 1721120 + static_cast<int32_t>(rng() % (13689325 - 1721120 + 1))
                                   : 2298872 + static_cast<int32_t>(rng() % (2597644 - 2298872));
            std::vector<int16_t> day(n + 1, -1), month(n + 1, -1), year(n + 1, -1);
            std::size_t first = 777;
            const qv_data_status st =
                qv::data::jd_to_date_array(p, jd.data(), n, day.data(), month.data(), year.data(), &first);
            std::size_t expect = n;
            for (std::size_t i = 0; i < n; ++i) {
                int16_t dd, mm, yy;
                d::JD_DATE(jd[i], &dd, &mm, &yy);
                ASSERT_EQ(day[i], dd);
                ASSERT_EQ(month[i], mm);
                ASSERT_EQ(year[i], yy);
                if (!d::CHECK_JD(jd[i]) && expect == n) expect = i;
            }
            // The element after the last result still has its initial -1, so the call stored no
            // more than n days.
            EXPECT_EQ(day[n], -1);
            EXPECT_EQ(first, expect);
            EXPECT_EQ(st, expect == n ? QV_DATA_OK : QV_DATA_DATE);
        }
    }
}

// Random texts of digits and separators, as users type them and worse.
std::string random_text(std::mt19937_64 &rng) {
    // 40 of the 51 characters are digits; the rest are separators, a sign, a letter and two bytes
    // above 127. The draw leaves out the terminating zero, so a text never holds a zero byte and
    // reads the same as a short string and as a C string.
    static const char alphabet[] = "0123456789012345678901234567890123456789../-- x+\x80\xff:";
    std::string t;
    const int n = static_cast<int>(rng() % 20);
    for (int i = 0; i < n; ++i) t += alphabet[rng() % (sizeof alphabet - 1)];
    // Two of the four cases replace the random characters by something close to a date; the other
    // two keep them. C++ leaves open in which order the rng() calls within one expression run, so
    // a seed may give other texts with another compiler. The tests only compare results for the
    // same text, so that does no harm.
    switch (rng() % 4) {
    case 0:  // a date as typed, in any order, with one- to four-digit fields
        t = std::to_string(rng() % 33) + "." + std::to_string(rng() % 14) + "." + std::to_string(rng() % 2500);
        break;
    case 1: {  // zero-padded fields and two-digit years
        char b[32];
        // The star takes the minimum width of the year from the argument list, 1 to 4: a year of 5
        // becomes "5" or "0005". The result has at most 10 characters, so the callers' cut to 12
        // never shortens it.
        std::snprintf(b, sizeof b, "%02u%c%02u%c%0*u", static_cast<unsigned>(rng() % 40), "./- "[rng() % 4],
                      static_cast<unsigned>(rng() % 15), "./-x"[rng() % 4], static_cast<int>(1 + rng() % 4),
                      static_cast<unsigned>(rng() % 10000));
        t = b;
        break;
    }
    default: break;
    }
    return t;
}

// Order 0 puts the month first, 1 the day and 2 the year. The last two entries are odd on purpose
// for the comparison: an order outside 0..2 with a zero separator, and a digit as separator. The
// array forms must follow the core there as well.
const qv_date_settings kSettings[] = {{1, '.'}, {0, '/'}, {2, '-'}, {7, '\0'}, {1, '5'}};

// Converts the public settings struct into the core's own type, so that both sides of a comparison
// run under the same order and separator.
d::date_settings core(const qv_date_settings &s) { return d::date_settings{s.order, s.separator}; }

TEST(DateArray, MakejdsMatchesSingleCalls) {
    std::mt19937_64 rng(17);
    for (const qv_date_settings &s : kSettings) {
        const std::size_t n = 3000;
        // Short strings of width 12 in records of 16 bytes, the last ones
        // close to the end of the buffer.
        const std::size_t stride = 16, width = 12;
        // The last record has no padding behind its field: 16 * 2999 + 13 = 47997 bytes. Reading
        // 16 bytes at the start of that record would run 3 bytes past the end.
        std::vector<unsigned char> recs(stride * (n - 1) + width + 1);
        std::vector<std::string> texts(n);
        std::vector<qv_short_string> singles(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Cutting to the field width keeps each length byte within the field, so the failures
            // in this test come from the content of the text and not from its length.
            texts[i] = random_text(rng).substr(0, width);
            qv_short_string &ss = singles[i];
            std::memset(&ss, 0, sizeof ss);
            ss.len = static_cast<uint8_t>(texts[i].size());
            std::memcpy(ss.text, texts[i].data(), texts[i].size());
            recs[i * stride] = ss.len;
            std::memcpy(&recs[i * stride + 1], texts[i].data(), texts[i].size());
        }
        std::vector<int32_t> jd(n), jd2(n);
        std::size_t first, first2;
        const qv_data_status st =
            qv::data::makejds_array(recs.data(), recs.size(), 0, stride, width, n, &s, jd.data(), &first);
        for (Path p : paths()) {
            // A result is a day number or 0, so an element left at -1 shows up as a difference.
            // Each path is held against the call without a path argument, and that one against
            // MAKEJDS further down.
            std::vector<int32_t> on(n, -1);
            std::size_t f;
            EXPECT_EQ(qv::data::makejds_array_on(p, recs.data(), recs.size(), 0, stride, width, n, &s, on.data(), &f),
                      st);
            EXPECT_EQ(f, first);
            EXPECT_EQ(on, jd) << "path " << static_cast<int>(p);
        }
        std::vector<const char *> ptrs(n);
        // The pointers refer into texts, which must stay unchanged until makejds_texts has
        // returned.
        for (std::size_t i = 0; i < n; ++i) ptrs[i] = texts[i].c_str();
        const qv_data_status st2 = qv::data::makejds_texts(ptrs.data(), n, &s, jd2.data(), &first2);
        std::size_t expect = n;
        for (std::size_t i = 0; i < n; ++i) {
            const int32_t single = d::MAKEJDS(core(s), &singles[i]);
            ASSERT_EQ(jd[i], single) << texts[i];
            ASSERT_EQ(jd2[i], single) << texts[i];
            // MAKEJDS returns 0 for a text that is no date, so the expected first index follows
            // from the single results.
            if (single == 0 && expect == n) expect = i;
        }
        EXPECT_EQ(first, expect);
        EXPECT_EQ(first2, expect);
        EXPECT_EQ(st, expect == n ? QV_DATA_OK : QV_DATA_DATE);
        EXPECT_EQ(st2, st);
    }
}

// Records packed closer than a lane's 16 bytes, or all in one place
// (stride 0), each buffer ending with its last record: every path reads
// what the core reads, and nothing past the buffer.
TEST(DateArray, MakejdsOverlappingAndPackedRecords) {
    const char *const typed[] = {"1.2.1995", "31.12.99", "7/4/2001", "29.2.2000", "29.2.1900", "x", "12.13.14"};
    const qv_date_settings s{1, '.'};
    for (const std::size_t stride : {0, 1, 5, 9, 11, 15, 16, 17})
        for (const char *t : typed) {
            const std::size_t len = std::strlen(t), n = 21;
            // The size ends exactly with the last record: "1.2.1995" at stride 5 gives 5 * 20 + 9
            // = 109 bytes. With stride 0 only one record's bytes remain.
            const std::size_t size = stride * (n - 1) + len + 1;
            // Record i holds t at its start; with a stride below the text's
            // bytes, the records overlap and each is read where it starts.
            std::vector<unsigned char> recs(size, '.');
            // Written from the last record to the first, so where records overlap the earlier one
            // wins and record 0 stays whole. With "1.2.1995" at stride 5, byte 5 is first the
            // length of record 1 and then the character '1' of record 0.
            for (std::size_t i = n; i-- > 0;) {
                recs[i * stride] = static_cast<unsigned char>(len);
                std::memcpy(&recs[i * stride + 1], t, len);
            }
            for (Path p : paths()) {
                std::vector<int32_t> jd(n, -1);
                std::size_t first;
                const unsigned char *buf = recs.data();
                qv::data::makejds_array_on(p, buf, size, 0, stride, len, n, &s, jd.data(), &first);
                for (std::size_t i = 0; i < n; ++i) {
                    qv_short_string one{};
                    // Rebuilds the record as it stands in the buffer after the overlaps. The last
                    // record has exactly 1 + len bytes left, so the copy stays inside the buffer.
                    std::memcpy(&one, buf + i * stride, std::min<std::size_t>(size - i * stride, 1 + len));
                    // An overwritten length byte is often a character: '1' reads as length 49,
                    // more than the field of "1.2.1995" holds. For such a record the array form
                    // must give 0, and MAKEJDS is not asked.
                    ASSERT_EQ(jd[i], one.len <= len ? d::MAKEJDS(core(s), &one) : 0)
                        << t << " stride " << stride << " record " << i;
                }
            }
        }
}

TEST(DateArray, MakejdsShortStringArrayAndLimits) {
    std::vector<qv_short_string> arr(3);
    std::memset(arr.data(), 0, arr.size() * sizeof arr[0]);
    const char *t[] = {"1.1.2000", "5.3.95", "31.4.1995"};
    for (int i = 0; i < 3; ++i) {
        arr[i].len = static_cast<uint8_t>(std::strlen(t[i]));
        std::memcpy(arr[i].text, t[i], arr[i].len);
    }
    const qv_date_settings s{1, '.'};
    int32_t jd[3];
    std::size_t first;
    // A stride of 256 with a width of 255 describes an array of full short strings: one length
    // byte and 255 characters. The third text fails because April has 30 days.
    EXPECT_EQ(qv::data::makejds_array(arr.data(), sizeof(qv_short_string) * 3, 0, 256, 255, 3, &s, jd, &first),
              QV_DATA_DATE);
    EXPECT_EQ(jd[0], 2451545);
    EXPECT_EQ(jd[1], d::DATE_JD(5, 3, 1995));
    EXPECT_EQ(jd[2], 0);
    EXPECT_EQ(first, 2u);
    // A length byte beyond the field, and records past the buffer.
    unsigned char recs[] = {3, '1', '.', '1', 9, '1', '.', '1'};
    // Both records fail, the first as "1.1" is no date and the second as its length 9 exceeds the
    // width 3. The status belongs to the first failure, hence QV_DATA_DATE with index 0.
    EXPECT_EQ(qv::data::makejds_array(recs, sizeof recs, 0, 4, 3, 2, &s, jd, &first), QV_DATA_DATE);
    EXPECT_EQ(first, 0u);
    // Offset 4 starts at the second record, so the length error is now the first one.
    EXPECT_EQ(qv::data::makejds_array(recs, sizeof recs, 4, 4, 3, 1, &s, jd, &first), QV_DATA_LENGTH);
    EXPECT_EQ(jd[0], 0);
    // From offset 1 the second record would end at byte 1 + 4 + 4 = 9 of an 8-byte buffer, so the
    // call is refused with the bounds status.
    EXPECT_EQ(qv::data::makejds_array(recs, sizeof recs, 1, 4, 3, 2, &s, jd, &first), QV_DATA_BOUNDS);
    // On every path, a length byte beyond the field at the very end of the
    // buffer reads nothing past it (the sanitizer build checks).
    for (Path p : paths()) {
        // The length byte claims 8 characters where the field and the buffer have 5. Set to 5
        // below, the same bytes read as "1.1.2", whose one-digit year becomes 2002.
        std::vector<unsigned char> tail = {8, '1', '.', '1', '.', '2'};
        EXPECT_EQ(qv::data::makejds_array_on(p, tail.data(), tail.size(), 0, 6, 5, 1, &s, jd, &first),
                  QV_DATA_LENGTH);
        tail[0] = 5;
        EXPECT_EQ(qv::data::makejds_array_on(p, tail.data(), tail.size(), 0, 6, 5, 1, &s, jd, &first), QV_DATA_OK);
        EXPECT_EQ(jd[0], d::DATE_JD(1, 1, 2002));
    }
    // Zero-terminated texts: null and too long.
    const std::string longer(256, '1');
    // The long text has 256 characters, one more than a length byte can express. Null and
    // over-long entries both give 0 without stopping the call, and the null at index 1 is reported
    // as the first failure.
    const char *texts[] = {"1.1.2000", nullptr, longer.c_str()};
    EXPECT_EQ(qv::data::makejds_texts(texts, 3, &s, jd, &first), QV_DATA_LENGTH);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(jd[0], 2451545);
    EXPECT_EQ(jd[1], 0);
    EXPECT_EQ(jd[2], 0);
}

TEST(DateArray, DatabaseTexts) {
    std::mt19937_64 rng(5);
    for (const qv_date_settings &s : kSettings) {
        const std::size_t n = 2000, stride = 10;
        // Each text takes 8 of the 10 bytes; the two between stay 'z', so reading beyond a text
        // would meet a character that is no digit.
        std::vector<char> texts(n * stride, 'z');
        for (std::size_t i = 0; i < n; ++i) {
            std::string t;
            if (i % 2 == 0) {
                // Covers 2298870..2597649, a few days beyond both ends of the supported range, so
                // texts made from unsupported dates occur too.
                const int32_t jd = 2298870 + static_cast<int32_t>(rng() % 298780);
                int16_t dd, mm, yy;
                d::JD_DATE(jd, &dd, &mm, &yy);
                const qv_short_string db = d::MAKEDBSTRING(dd, mm, yy);
                t.assign(db.text, db.len);
            } else {
                for (int k = 0; k < 8; ++k) t += static_cast<char>('0' + rng() % 10);
            }
            // The copy below takes exactly 8 bytes, so the text is brought to that length whatever
            // MAKEDBSTRING returned.
            t.resize(8, '0');
            std::memcpy(&texts[i * stride], t.data(), 8);
        }
        std::vector<int32_t> jd(n);
        std::size_t first;
        const qv_data_status st = qv::data::dbtext_to_jd_array(texts.data(), stride, n, &s, jd.data(), &first);
        std::size_t expect = n;
        for (std::size_t i = 0; i < n; ++i) {
            qv_short_string t{};
            t.len = 8;
            std::memcpy(t.text, &texts[i * stride], 8);
            // The single-call way has two steps: DBTOPASDATUM rewrites t in place into the typed
            // form, then MAKEJDS reads it. Both need the same settings, or the fields would be
            // read in another order than they were written.
            d::DBTOPASDATUM(core(s), &t);
            const int32_t single = d::MAKEJDS(core(s), &t);
            ASSERT_EQ(jd[i], single) << std::string(&texts[i * stride], 8);
            if (single == 0 && expect == n) expect = i;
        }
        EXPECT_EQ(first, expect);
        EXPECT_EQ(st, expect == n ? QV_DATA_OK : QV_DATA_DATE);
    }
    // Day numbers to database texts and back.
    const int32_t jd[] = {2298874, 2451545, 2597641, 2298873, 0};
    // Five slots of 9 bytes for texts of 8. The '#' in the ninth byte must survive, which shows
    // that no terminating zero is written.
    char out[5 * 9];
    std::memset(out, '#', sizeof out);
    std::size_t first;
    // 2298873 is the day before 1.1.1582. It and the 0 after it are invalid; the checked one
    // becomes eight zeros, which the way back reads as day number 0 at the same first index, 3.
    EXPECT_EQ(qv::data::jd_to_dbtext_array(jd, 5, out, 9, &first), QV_DATA_DATE);
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(std::string(out, 8), "15820101");
    EXPECT_EQ(std::string(out + 9, 8), "20000101");
    EXPECT_EQ(std::string(out + 18, 8), "23991231");
    EXPECT_EQ(std::string(out + 27, 8), "00000000");
    EXPECT_EQ(out[8], '#');
    int32_t back[5];
    const qv_date_settings s{1, '.'};
    EXPECT_EQ(qv::data::dbtext_to_jd_array(out, 9, 5, &s, back, &first), QV_DATA_DATE);
    EXPECT_EQ(first, 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], jd[i]);
    EXPECT_EQ(back[3], 0);
}

TEST(DateSettings, FromFormatAndProfile) {
    qv_date_settings s;
    ASSERT_EQ(qv::data::settings_from_format("yyyy-MM-dd", &s), QV_DATA_OK);
    EXPECT_EQ(s.order, 2);
    EXPECT_EQ(s.separator, '-');
    ASSERT_EQ(qv::data::settings_from_format("M/d/yy", &s), QV_DATA_OK);
    EXPECT_EQ(s.order, 0);
    EXPECT_EQ(s.separator, '/');
    // The tests run with an absent profile: the default format.
    ASSERT_EQ(qv::data::settings_user(&s), QV_DATA_OK);
    EXPECT_EQ(s.order, 1);
    EXPECT_EQ(s.separator, '.');
    // A null target is answered with a status of its own instead of being written to.
    EXPECT_EQ(qv::data::settings_user(nullptr), QV_DATA_ARGUMENT);
}

}  // namespace

namespace {

// Every date of the supported range, with day 0 and the day after the
// month's last beside each month's days.
struct RangeDates {
    // Parallel arrays: index i in all three is one date, the layout that the array conversions
    // take.
    std::vector<int16_t> day, month, year;
};

RangeDates range_dates() {
    RangeDates r;
    for (int16_t y = d::FIRSTJ; y <= d::LASTJ; ++y)
        for (int16_t m = 1; m <= 12; ++m) {
            // One past the month's length, so January gives the days 0..32. Day 0 and this last
            // one are the invalid neighbours on each side of the valid days.
            const auto last = static_cast<int16_t>(d::month_length(m, y) + 1);
            for (int16_t dd = 0; dd <= last; ++dd) {
                r.day.push_back(dd);
                r.month.push_back(m);
                r.year.push_back(y);
            }
        }
    return r;
}

}  // namespace

// The whole range through both array forms on every path: each element is
// the core's single call.
TEST(DateArray, WholeRangeOnEveryPath) {
    const RangeDates r = range_dates();
    const std::size_t n = r.day.size();
    std::vector<int32_t> days;
    // Two day numbers are added on each side of the range, so the very first element is already
    // invalid and the expected first index is 0.
    for (int32_t jd = d::FIRSTJD - 2; jd <= d::LASTJD + 2; ++jd) days.push_back(jd);
    for (Path p : paths()) {
        std::vector<int32_t> jd(n);
        std::vector<qv_bool> valid(n);
        std::size_t first;
        EXPECT_EQ(qv::data::date_to_jd_array(p, r.day.data(), r.month.data(), r.year.data(), n, jd.data(),
                                             valid.data(), &first),
                  QV_DATA_DATE);
        EXPECT_EQ(first, 0u);  // day 0 of January 1582
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(jd[i], d::DATE_JD(r.day[i], r.month[i], r.year[i])) << i;
            ASSERT_EQ(valid[i], d::CHECK_DATE(r.day[i], r.month[i], r.year[i]) ? 1 : 0) << i;
        }
        const std::size_t k = days.size();
        std::vector<int16_t> dd(k), mm(k), yy(k);
        EXPECT_EQ(qv::data::jd_to_date_array(p, days.data(), k, dd.data(), mm.data(), yy.data(), &first),
                  QV_DATA_DATE);
        EXPECT_EQ(first, 0u);
        for (std::size_t i = 0; i < k; ++i) {
            int16_t a, b, c;
            d::JD_DATE(days[i], &a, &b, &c);
            ASSERT_TRUE(dd[i] == a && mm[i] == b && yy[i] == c) << days[i];
        }
    }
}

// Every date of the range typed in the layouts users type (fields of one to
// four digits, two-digit years), in every order, read on every path as the
// core's MAKEJDS reads each text: the lanes' field order and two-digit
// years are the core's.
TEST(DateArray, MakejdsOfEveryTypedDateOfTheRange) {
    const RangeDates r = range_dates();
    const std::size_t n = r.day.size();
    // The records are packed without gaps: one length byte and 11 characters. The longest text
    // typed here has 10, two fields of two digits, a four-digit year and two separators.
    const std::size_t stride = 12, width = 11;
    std::vector<unsigned char> recs(stride * n);
    for (const qv_date_settings &s : kSettings) {
        // Gives the position of each field in the typed text for this order, as the core sees it.
        // With the day first, 31.12.1999 fills fields as 31, 12, 1999.
        const d::FieldPlaces at = d::field_places(d::field_order(core(s)));
        std::vector<qv_short_string> texts(n);
        for (std::size_t i = 0; i < n; ++i) {
            int fields[3];
            fields[at.day] = r.day[i];
            fields[at.month] = r.month[i];
            // Four digits, or two for the years that the window gives back.
            const bool two = i % 3 != 0 && r.year[i] >= 1980 && r.year[i] <= 2079;
            // The window 1980..2079 spans exactly 100 years, so two digits name one year only.
            // 2005 is stored as 5 and typed as "5" or "05", depending on the layout.
            fields[at.year] = two ? r.year[i] % 100 : r.year[i];
            char b[16];
            // Odd elements are typed without padding, even ones with at least two digits per field
            // and other separators. As the year form depends on i % 3 and the layout on i % 2,
            // both layouts meet both year forms.
            const int len = i % 2 ? std::snprintf(b, sizeof b, "%d.%d/%d", fields[0], fields[1], fields[2])
                                  : std::snprintf(b, sizeof b, "%02d-%02d %02d", fields[0], fields[1], fields[2]);
            qv_short_string &t = texts[i];
            std::memset(&t, 0, sizeof t);
            t.len = static_cast<uint8_t>(len);
            std::memcpy(t.text, b, static_cast<std::size_t>(len));
            // Copies the length byte together with the characters, which relies on text following
            // len directly in the struct.
            std::memcpy(&recs[i * stride], &t, 1 + static_cast<std::size_t>(len));
        }
        for (Path p : paths()) {
            std::vector<int32_t> jd(n, -1);
            std::size_t first;
            qv::data::makejds_array_on(p, recs.data(), recs.size(), 0, stride, width, n, &s, jd.data(), &first);
            for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(jd[i], d::MAKEJDS(core(s), &texts[i])) << i;
        }
    }
}
