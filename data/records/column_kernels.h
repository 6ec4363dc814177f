// column_kernels.h - one field of many records into its typed column at
// once: a tight loop per field type over records one record size apart,
// the column-major half of the column decoder (columns.cpp).
#ifndef QV_DATA_RECORDS_COLUMN_KERNELS_H
#define QV_DATA_RECORDS_COLUMN_KERNELS_H

#include <cstddef>
#include <cstdint>

#include <qv/qvdata.h>

#include "data/records/engine.h"

namespace qv::records {

// What a decode call works out once about its layout for the loops: whether
// text fields may be copied as they are when all their bytes are ASCII
// (every byte has a character, and the bytes below 0x80 are themselves in
// UTF-8).
struct KernelPlan {
    bool ascii_texts;
};
KernelPlan kernel_plan(const qv_layout &l);

// Reads field f of n records (its bytes at p, p + stride, ...) into rows
// row, row + 1, ... of column c, each value as read_field and put_value
// give it (with store false only the fields are checked), and stops at the
// first record whose field is bad or is not one that the loop reads itself
// (a text with a byte beyond ASCII, for instance): returns the number of
// records before it. A text column's offsets and bytes_used follow the
// records read; the values of later rows may have been written.
std::size_t read_column(const qv_layout &l, const KernelPlan &plan, const Field &f, const qv_field_info &info,
                        const uint8_t *p, std::size_t stride, std::size_t n, qv_column &c, std::size_t row,
                        bool store);

}  // namespace qv::records

#endif
