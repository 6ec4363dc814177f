// guard_test.cpp - runtime errors of QVCALC inside guarded calls come back
// as their numbers and the process goes on; outside a guarded call the
// program still ends with the error, guard library loaded or not.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <qv/qvcalc.h>
#include <qv/qvguard.h>

namespace {

qv_real48 real(uint8_t e, uint8_t hi) { return qv_real48{{e, 0, 0, 0, 0, hi}}; }

}  // namespace

TEST(Guard, RuntimeErrorReturnsItsNumberAndCallsGoOn) {
    const qv_real48 ten = real(0x84, 0x20), big = real(0x86, 0x1C);  // 10 and 39
    qv_real48 out = real(0x81, 0);
    EXPECT_EQ(qv_guard_call2(POWER, &ten, &big, &out), 205);
    EXPECT_EQ(out.b[0], 0x81) << "the result is left as it was";
    EXPECT_EQ(std::string(qv_guard_last_message()).rfind("Runtime error 205 at ", 0), 0u)
        << qv_guard_last_message();
    // Again, and then a good call: the raising routine was left ready.
    EXPECT_EQ(qv_guard_call2(POWER, &ten, &big, &out), 205);
    const qv_real48 two = real(0x82, 0);
    EXPECT_EQ(qv_guard_call2(POWER, &ten, &two, &out), 0);
    EXPECT_EQ(out.b[0], 0x87);  // 100
    EXPECT_EQ(qv_guard_call0(E, &out), 0);
    EXPECT_EQ(out.b[0], 0x82);
    const qv_real48 minus_one = real(0x81, 0x80);
    SETLAUFZEITFEHLER(0);
    EXPECT_EQ(qv_guard_call1(LOG, &minus_one, &out), 0) << "a domain error only sets the flag";
    EXPECT_EQ(LAUFZEITFEHLER(), 1);
    SETLAUFZEITFEHLER(0);
}

TEST(Guard, EachThreadHasItsOwnGuard) {
    int codes[4] = {};
    std::thread threads[4];
    for (int t = 0; t < 4; ++t)
        threads[t] = std::thread([t, &codes] {
            const qv_real48 ten = real(0x84, 0x20), big = real(0x86, 0x1C);
            qv_real48 out;
            for (int i = 0; i < 1000; ++i) codes[t] += qv_guard_call2(POWER, &ten, &big, &out) == 205;
        });
    for (auto &th : threads) th.join();
    for (int c : codes) EXPECT_EQ(c, 1000);
}

void unguarded_power_10_39() {
    POWER(real(0x84, 0x20), real(0x86, 0x1C));
}

TEST(GuardDeathTest, OutsideAGuardedCallTheProgramStillEnds) {
    EXPECT_EXIT(unguarded_power_10_39(), ::testing::ExitedWithCode(205), "Runtime error 205 at");
}
