// records_api.h - the engine's operations behind the C interface: text
// lines, columns and the streaming text reader. None throws: a failure,
// std::bad_alloc included, is a status.
#ifndef QV_DATA_RECORDS_RECORDS_API_H
#define QV_DATA_RECORDS_RECORDS_API_H

#include <cstddef>
#include <cstdint>

#include <qv/qvdata.h>

namespace qv::records {

// The options with their defaults filled in (a null pointer: all defaults).
qv_text_options text_options(const qv_text_options *options);

std::size_t line_bound(const qv_layout &l, const qv_text_options *options);
qv_data_status header(const qv_layout &l, const qv_text_options &o, char *buffer, std::size_t size,
                      std::size_t *length);
qv_data_status format(const qv_layout &l, const qv_text_options &o, const uint8_t *records, std::size_t count,
                      uint64_t first_record, char *buffer, std::size_t size, std::size_t *length,
                      std::size_t *bad, qv_record_error *error);
// format without the plain pass of CSV (format.cpp): every field through
// the full path. The same bytes and reports; for the tests.
qv_data_status format_full(const qv_layout &l, const qv_text_options &o, const uint8_t *records, std::size_t count,
                           uint64_t first_record, char *buffer, std::size_t size, std::size_t *length,
                           std::size_t *bad, qv_record_error *error);
qv_data_status decode(const qv_layout &l, const uint8_t *records, std::size_t count, qv_on_error on_error,
                      uint64_t first_record, qv_column *columns, std::size_t *rows, std::size_t *bad,
                      qv_record_error *error);
qv_data_status decode_to(const qv_layout &l, const uint8_t *records, std::size_t count, qv_on_error on_error,
                         uint64_t first_record, const qv_target *targets, std::size_t *rows, std::size_t *bad,
                         qv_record_error *error);
// The same as decode, one record after the other, field by field (the path that
// decode takes for the records its column loops leave): the tests' measure
// of decode.
qv_data_status decode_by_record(const qv_layout &l, const uint8_t *records, std::size_t count,
                                qv_on_error on_error, uint64_t first_record, qv_column *columns, std::size_t *rows,
                                std::size_t *bad, qv_record_error *error);
qv_data_status encode(const qv_layout &l, const qv_column *columns, std::size_t count, uint8_t *records,
                      qv_record_error *error);

qv_text_reader *new_reader(const qv_layout &l, const qv_text_options &o);  // may throw std::bad_alloc
void free_reader(qv_text_reader *reader);
qv_data_status read_text(qv_text_reader *reader, const char *text, std::size_t length, bool final,
                         uint8_t *records, std::size_t capacity, std::size_t *consumed, std::size_t *written,
                         std::size_t *bad, qv_record_error *error);

}  // namespace qv::records

#endif
