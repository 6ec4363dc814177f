// text_values.h - a value of text (a CSV field or a JSON value) as the
// value of a field: the exact inverse of what the text writer writes for
// it.
#ifndef QV_DATA_RECORDS_TEXT_VALUES_H
#define QV_DATA_RECORDS_TEXT_VALUES_H

#include "data/records/field_codec.h"
#include "data/records/text_in.h"

namespace qv::records {

// Fills `v` (and `real_bytes` for a six-byte real, which `v` then points
// to); false with `why`.
bool parse_value(const Field &f, const Token &t, Value *v, uint8_t *real_bytes, Message *why);

}  // namespace qv::records

#endif
