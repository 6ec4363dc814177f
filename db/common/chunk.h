/* chunk.h - how many records the database extensions read and decode at
 * once: as many as keep one chunk's record bytes, decoded values and texts
 * within about 4 MiB, at least 1 and at most 4096, so that a layout of
 * large records or long texts never asks for an outsized buffer. A
 * parallel scan's workers all compute the same number from the layout. */
#ifndef QV_DB_COMMON_CHUNK_H
#define QV_DB_COMMON_CHUNK_H

#include <stddef.h>

#include <qv/qvdata.h>

size_t qv_db_chunk_records(const qv_layout *layout);

#endif
