/* chunk.c - the records of one chunk (chunk.h): 4 MiB over the bytes one
 * record takes in the file and once decoded (8 bytes and a validity byte a
 * column, its text bound and offset for a text column). */
#include "db/common/chunk.h"

size_t qv_db_chunk_records(const qv_layout *layout) {
    enum { kBudget = 4 << 20,
           kMost = 4096 };
    size_t per_record = qv_layout_record_size(layout);
    size_t columns = qv_layout_column_count(layout), records;
    for (size_t c = 0; c < columns; ++c) {
        qv_field_info f;
        qv_layout_column(layout, c, &f);
        per_record += 9 + (f.column == QV_COLUMN_TEXT ? f.text_bound : 0);
    }
    records = kBudget / (per_record ? per_record : 1);
    return records < 1 ? 1 : records > kMost ? kMost
                                             : records;
}
