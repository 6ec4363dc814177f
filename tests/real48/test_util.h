// test_util.h - helpers of the 48-bit real tests: reals from hex text,
// byte comparison with readable failure output, and observing a runtime
// error through the raise hook.
#ifndef QV_TESTS_REAL48_TEST_UTIL_H
#define QV_TESTS_REAL48_TEST_UTIL_H

#include <gtest/gtest.h>

#include <string>

#include "math/real48/raise.h"
#include "tests/real48/refmodel.h"

namespace r48test {

using qv::real48::Real;

inline Real R(const char *hex) {
    Real r{};
    if (!refmodel::parse_hex(hex, r))
        ADD_FAILURE() << "bad hex literal " << hex;
    return r;
}

inline std::string H(Real x) { return refmodel::hex(x); }

// The death-test pattern of the message line for a runtime error.
inline std::string message_regex(int code) {
    return "Error: Runtime error " + std::to_string(code) + " at [0-9A-F]{4}:[0-9A-F]{4}\\.";
}

// Runs f with a hook that captures the runtime error; returns its code (0
// if none) and the message text.
struct Raised {
    int code;
    std::string text;
};

template <typename F>
Raised capture(F f) {
    struct Trap {
        int code;
        std::string text;
    };
    auto previous = qv::real48::set_raise_hook([](int code, const char *text) {
        throw Trap{code, text};
    });
    Raised r{0, ""};
    try {
        f();
    } catch (const Trap &t) {
        r = Raised{t.code, t.text};
    }
    qv::real48::set_raise_hook(previous);
    return r;
}

}  // namespace r48test

#endif
