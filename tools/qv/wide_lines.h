// wide_lines.h - the commonest bulk lines of the date conversions, many at
// a time: lines of exactly seven digits (every day number of the supported
// range) read four to a 32-byte vector, and day numbers of seven digits
// written eight to 64 bytes, on processors with AVX2 (chosen at run time).
// Anything else is left to the line-by-line code, which gives the same
// bytes.
#ifndef QV_TOOLS_QV_WIDE_LINES_H
#define QV_TOOLS_QV_WIDE_LINES_H

#include <cstddef>
#include <cstdint>

namespace qv::cli {

// True when the processor runs the functions below.
bool wide_lines_available();

// Reads groups of four lines of exactly seven digits each ("2451545\n")
// from p on, at most `most` lines (rounded down to a group), as long as
// each group lies before end; their values go to value[]. Returns the
// number of lines read and leaves p after them. Call only when
// wide_lines_available().
std::size_t read_seven_digit_lines(const char *&p, const char *end, std::size_t most, int32_t *value);

// Writes value[0], value[1], ... as lines "ddddddd\n" in groups of eight,
// as long as every number of a group has seven digits (1000000..9999999),
// at most `count` values; returns the number written and leaves o after
// them. Call only when wide_lines_available().
std::size_t put_seven_digit_lines(char *&o, const int32_t *value, std::size_t count);

}  // namespace qv::cli

#endif
