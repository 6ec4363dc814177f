// prefixed_names_test.cpp - with QV_PREFIXED_NAMES, beside a header that
// defines LOG(severity) as glog does, the prefixed functions are the
// library's own: the same addresses as the capital names of a file that
// declares them plainly, and the library's results.
#define QV_PREFIXED_NAMES
#include <glog/logging.h>
#include <qv/qvcalc.h>
#include <qv/qvdata.h>
#include <qv/qvdate.h>

#include <gtest/gtest.h>

#include <cstring>

#include "plain_names.h"

namespace {

TEST(PrefixedNames, BoundToTheSameSymbols) {
    EXPECT_EQ(reinterpret_cast<const void *>(&qv_LOG), plain_log());
    EXPECT_EQ(reinterpret_cast<const void *>(&qv_E), plain_e());
    EXPECT_EQ(reinterpret_cast<const void *>(&qv_DATE_JD), plain_date_jd());
    EXPECT_EQ(reinterpret_cast<const void *>(&qv_MAKEJDS), plain_makejds());
}

TEST(PrefixedNames, CallTheLibraries) {
    EXPECT_EQ(qv_DATE_JD(5, 3, 1995), 2449782);
    qv_short_string typed = {8, "5.3.1995"};
    EXPECT_EQ(qv_MAKEJDS(&typed), 2449782);

    qv_real48 hundred;
    ASSERT_EQ(qv_real48_from_int32(100, &hundred), QV_DATA_OK);
    double two = 0;
    ASSERT_EQ(qv_real48_to_double(qv_LOG(hundred), &two), QV_DATA_OK);
    EXPECT_NEAR(two, 2.0, 1e-11);
    qv_SETLAUFZEITFEHLER(0);
    qv_real48 minus_one;
    ASSERT_EQ(qv_real48_from_int32(-1, &minus_one), QV_DATA_OK);
    qv_LOG(minus_one);
    EXPECT_NE(qv_LAUFZEITFEHLER(), 0);
    qv_SETLAUFZEITFEHLER(0);
    LOG(INFO) << "glog's LOG still works beside qv_LOG\n";
}

}  // namespace
