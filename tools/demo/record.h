// record.h - the demo data set's record: 32 bytes, fixed length.
//
//   bytes  0..7   date opened, database form yyyymmdd (ASCII digits)
//   bytes  8..13  principal, 48-bit real
//   bytes 14..19  yearly interest rate in percent, 48-bit real
//   bytes 20..21  term in years, 16-bit unsigned, little-endian
//   bytes 22..31  account name, ASCII, padded with blanks
#ifndef QV_TOOLS_DEMO_RECORD_H
#define QV_TOOLS_DEMO_RECORD_H

#include <cstddef>

namespace qv::demo {

inline constexpr std::size_t kRecordSize = 32;
inline constexpr std::size_t kDateAt = 0, kDateSize = 8;
inline constexpr std::size_t kPrincipalAt = 8;
inline constexpr std::size_t kRateAt = 14;
inline constexpr std::size_t kYearsAt = 20;
inline constexpr std::size_t kNameAt = 22, kNameSize = 10;

}  // namespace qv::demo

#endif
