// mpfr_ref.h - an independent reference for the decimal conversions of
// 48-bit reals, on MPFR: the nearest 48-bit real to a decimal text (halves
// away from zero, found from two directed roundings and the exact
// midpoint), and the exact value of six bytes.
#ifndef QV_TESTS_DATA_MPFR_REF_H
#define QV_TESTS_DATA_MPFR_REF_H

#include <cstdint>
#include <string>

#include <mpfr.h>
#include <qv/qvdata.h>

namespace qv::test::mpfr_ref {

struct Result {
    qv_data_status status;
    uint64_t word;  // the six bytes, byte 0 lowest; 0 unless OK
};

// `text` must be a valid decimal ([+-]digits[.digits][e[+-]digits]) with
// an exponent of moderate size.
Result parse(const std::string &text);

// The exact value of a six-byte word (exponent byte 1..255) into x, whose
// precision must be at least 40 bits.
void value_of(uint64_t word, mpfr_t x);

// The exact decimal of a word's value (scientific, enough digits).
std::string exact_text(uint64_t word);

// The exact decimal of a double.
std::string exact_double_text(double v);

// The exact decimal of the point halfway between the word's magnitude and
// the next larger magnitude.
std::string midpoint_above(uint64_t word);

uint64_t word_of(const qv_real48 &r);
qv_real48 real_of(uint64_t w);

}  // namespace qv::test::mpfr_ref

#endif
