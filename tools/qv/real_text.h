// real_text.h - 48-bit reals as decimal and as hex bytes on the command
// line.
#ifndef QV_TOOLS_QV_REAL_TEXT_H
#define QV_TOOLS_QV_REAL_TEXT_H

#include "tools/qv/ctx.h"
#include "tools/qv/out.h"

#include <qv/qvtypes.h>

namespace qv::cli {

// A decimal number rounded to the nearest 48-bit real, from its digits
// (any number of them, any exponent); numbers beyond the largest 48-bit
// real are out of range, numbers below the smallest become 0.
bool parse_decimal_real(Ctx &ctx, std::string_view s, const char *what, qv_real48 *r);
// Twelve hex digits, bytes 0..5 in order, optionally after "0x" and with
// blanks, colons or underscores between them ("84 00 00 00 00 20").
bool parse_hex_real(Ctx &ctx, std::string_view s, const char *what, qv_real48 *r);
// Hex bytes when the text starts with 0x or holds a blank or colon,
// otherwise a decimal number.
bool parse_real(Ctx &ctx, std::string_view s, const char *what, qv_real48 *r);

// The shortest decimal text that reads back as the same six bytes; "0" for
// six zero bytes, "0 (negative zero)" and "0 (zero with fraction bits)"
// for the other zeros, which no decimal reads back as.
void put_real_decimal(Out &out, const qv_real48 &r);
void put_real_hex(Out &out, const qv_real48 &r);

}  // namespace qv::cli

#endif
