// shared_test.cpp - the shared library's C interface from C (c_interface.c)
// and from C++ of the oldest supported standard (this file is built as
// C++11).
#include <gtest/gtest.h>

#include <cstring>

#include <qv/qvdata.h>

extern "C" int qvdata_c_calls(void);

namespace {

TEST(Shared, CallsFromC) { EXPECT_EQ(qvdata_c_calls(), 1); }

TEST(Shared, CallsFromCxx) {
    qv_real48 r;
    ASSERT_EQ(qv_real48_from_double(-1.0, &r), QV_DATA_OK);
    char text[QV_REAL48_FORMAT_SIZE(3)];
    std::size_t len;
    ASSERT_EQ(qv_real48_format(r, QV_REAL48_SIGNIFICANT, 3, text, sizeof text, &len), QV_DATA_OK);
    EXPECT_STREQ(text, "-1.00");
    qv_date_settings s;
    ASSERT_EQ(qv_date_settings_user(&s), QV_DATA_OK);
    const char *texts[] = {"1.1.2000"};
    int32_t jd = 0;
    std::size_t first = 5;
    EXPECT_EQ(qv_makejds_texts(texts, 1, &s, &jd, &first), QV_DATA_OK);
    EXPECT_EQ(jd, 2451545);
    EXPECT_EQ(first, 1u);
}

}  // namespace
