// digit_pairs.h - the 100 digit pairs "00" to "99", two characters each,
// for writing numbers two digits at a time. Every decimal formatter of the
// project takes its pairs from this one table; the header includes nothing,
// so any library or tool may include it.
#ifndef QV_DATA_DIGIT_PAIRS_H
#define QV_DATA_DIGIT_PAIRS_H

namespace qv {

// Pair v (0..99) is kDigitPairs[2 v], kDigitPairs[2 v + 1]; 200 characters
// and a terminating zero.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
static_assert(sizeof kDigitPairs == 201);

}  // namespace qv

#endif
