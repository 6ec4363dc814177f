// QVCALC through the platform's loader: this program links only the
// platform, loads the library by module name and finds every export by
// name and by ordinal.
#include <qv/qvplatform.h>
#include <qv/qvtypes.h>

#include <cstdint>

#include "tests/math/calc_test_util.h"

using namespace calctest;

namespace {

const char *const kNames[15] = {
    "SETLAUFZEITFEHLER",
    "LAUFZEITFEHLER",
    "E",
    "LOG",
    "POWER",
    "SINH",
    "COSH",
    "TANH",
    "ARCTANH",
    "TAN",
    "COT",
    "ARCSIN",
    "ARCCOS",
    "ARCCOT",
    "WEP",
};

using SetFlagFn = void (*)(uint16_t);
using GetFlagFn = int16_t (*)(void);
using ConstFn = qv_real48 (*)(void);
using Fn1 = qv_real48 (*)(qv_real48);

TEST(CalcLoader, LoadsWithTheFlagClearAndEveryExportByNameAndOrdinal) {
    const HINSTANCE h = LoadLibrary("QVCALC");
    ASSERT_NE(h, 0);

    auto get_flag = reinterpret_cast<GetFlagFn>(GetProcAddress(h, "LAUFZEITFEHLER"));
    ASSERT_NE(get_flag, nullptr);
    EXPECT_EQ(get_flag(), 0);

    for (uint16_t ordinal = 1; ordinal <= 15; ++ordinal) {
        SCOPED_TRACE(kNames[ordinal - 1]);
        const FARPROC by_name = GetProcAddress(h, kNames[ordinal - 1]);
        const FARPROC by_ordinal = GetProcAddress(h, MAKEINTRESOURCE(ordinal));
        EXPECT_NE(by_name, nullptr);
        EXPECT_EQ(by_name, by_ordinal);
    }
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(16)), nullptr);
    EXPECT_EQ(GetProcAddress(h, "qv_module_entry"), nullptr);
    EXPECT_EQ(GetProcAddress(h, "log"), nullptr);

    auto e = reinterpret_cast<ConstFn>(GetProcAddress(h, MAKEINTRESOURCE(3)));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e(), B(0x82, 0x37, 0x59, 0x54, 0xF8, 0x2D));

    // The flag seen through the loader is the library's one flag.
    auto set_flag = reinterpret_cast<SetFlagFn>(GetProcAddress(h, MAKEINTRESOURCE(1)));
    auto log = reinterpret_cast<Fn1>(GetProcAddress(h, "LOG"));
    ASSERT_NE(set_flag, nullptr);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log(kNegZero), kZero);
    EXPECT_EQ(get_flag(), 1);
    set_flag(0);
    EXPECT_EQ(get_flag(), 0);

    // COT and ARCCOS through the loader: ARCCOS(-1) is the pi constant, and
    // COT of the pi/2 constant sets the library's flag.
    auto cot = reinterpret_cast<Fn1>(GetProcAddress(h, "COT"));
    auto arccos = reinterpret_cast<Fn1>(GetProcAddress(h, "ARCCOS"));
    EXPECT_EQ(arccos(kMinusOne), kPi);
    EXPECT_EQ(cot(kHalfPi), kZero);
    EXPECT_EQ(get_flag(), 1);
    set_flag(0);

    FreeLibrary(h);
}

}  // namespace
