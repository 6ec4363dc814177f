/* records.c - the virtual table module qv_records: a file of fixed-size
 * records as a table, read with a layout through the record engine.
 *
 *   CREATE VIRTUAL TABLE accounts USING qv_records(
 *       filename='tools/demo/data/accounts.dat',
 *       layout='opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]');
 *
 * Options as key=value (values quoted with '...' or "..." where they hold
 * commas): filename and layout (required), offset, count, encoding,
 * date_format, on_error (stop, skip, null), ignore_partial (1/true). The
 * columns follow the layout: reals REAL, integers INTEGER (a uint64 above
 * the largest INTEGER as its decimal text), dates DATE as yyyy-mm-dd text
 * with NULL for no date, Booleans INTEGER 0/1, texts TEXT. A scan reads the
 * file in chunks of records (db/common/chunk.h) and decodes each into columns.
 * The module is direct-only: a table over a file can be made and read only
 * by statements of the application itself, never from a schema's
 * triggers or views, since it reads files with the process's rights. */
#include "sqlite_qv.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <qv/qvdata.h>

#include "db/common/chunk.h"
#include "db/common/dates.h"

/* One connected table. It is filled by records_connect and afterwards read by all its cursors;
   later changes touch just the error message in base. SQLite holds a pointer to base and the
   callbacks cast it back, so base must stay the first member. */
typedef struct QvTable {
    sqlite3_vtab base;
    char *filename;
    qv_layout *layout;
    /* Bytes in one record, and the number of columns, which is also the number of entries used in
       fields. */
    size_t record_size, columns;
    size_t chunk; /* records a chunk */
    /* Bytes to pass over at the start of the file before record 0. */
    uint64_t offset;
    int64_t count; /* -1: all */
    qv_on_error on_error;
    int ignore_partial;
    /* Column descriptions in layout order, indexed by the column number that SQLite passes to
       records_column. */
    qv_field_info *fields;
} QvTable;

/* One scan. It holds a single decoded chunk at a time, in buffers that are allocated once at open
   and reused for later chunks. As in QvTable, base must stay first for the casts. */
typedef struct QvCursor {
    sqlite3_vtab_cursor base;
    int fd;
    /* records is the total for this scan, next_chunk the index of the chunk to read next, and
       chunk_first the zero-based number of the first record in the chunk now held. */
    uint64_t records, next_chunk, chunk_first;
    /* rows is how many rows the held chunk produced, which can be fewer than its records when bad
       ones are skipped; row is the current one among them. */
    size_t rows, row;
    char *buffer;
    qv_column *decoded;
    /* One byte per row for each column, 0 meaning NULL. decoded[i].valid points to the same
       memory, which is freed through this array. */
    uint8_t **valid;
    int eof;
} QvCursor;

/* An option's value: the text after '=', unquoted ('' and "" inside a
 * quoted value stand for one quote). sqlite3_malloc'd. */
static char *option_value(const char *text) {
    /* The output is never longer than the input, so n + 1 bytes are enough for both branches. */
    size_t n = strlen(text);
    char quote = text[0];
    char *out = sqlite3_malloc64(n + 1), *w = out;
    if (out == NULL) return NULL;
    /* Quotes are removed only as a matching pair; a lone quote or an unclosed one stays in the
       value. */
    if ((quote == '\'' || quote == '"') && n >= 2 && text[n - 1] == quote) {
        for (size_t i = 1; i + 1 < n; ++i) {
            *w++ = text[i];
            /* Skips the second quote of a doubled pair after the first was copied: 'it''s' gives
               it's. */
            if (text[i] == quote && text[i + 1] == quote) ++i;
        }
    } else {
        memcpy(out, text, n);
        w = out + n;
    }
    *w = '\0';
    return out;
}

/* Accepts plain decimal digits and nothing else; returns 0 for an empty text, trailing characters
   or a number beyond 64 bits. */
static int parse_unsigned(const char *text, uint64_t *out) {
    char *end = NULL;
    /* strtoull sets errno on overflow but does not clear it on success, so an old value would look
       like a failure. */
    errno = 0;
    /* strtoull alone would take leading blanks and a sign, and would turn -1 into
       18446744073709551615. */
    if (text[0] < '0' || text[0] > '9') return 0;
    *out = strtoull(text, &end, 10);
    return *end == '\0' && errno == 0;
}

/* Each member goes back to the allocator it came from: the layout to the data library, the rest to
   sqlite3_free. */
static void table_free(QvTable *t) {
    if (t == NULL) return;
    qv_layout_free(t->layout);
    sqlite3_free(t->filename);
    sqlite3_free(t->fields);
    sqlite3_free(t);
}

/* The records after offset (count applied), or -1 with *error set. */
static int64_t record_count(const QvTable *t, char **error) {
    /* The size is asked for anew at each call, so a file that has grown since the table was made
       shows its new records in the next scan. */
    struct stat st;
    uint64_t bytes, records;
    if (stat(t->filename, &st) != 0) {
        *error = sqlite3_mprintf("qv_records: cannot read '%s': %s", t->filename, strerror(errno));
        return -1;
    }
    /* A pipe or device has no meaningful size to divide into records, and a directory holds none. */
    if (!S_ISREG(st.st_mode)) {
        *error = sqlite3_mprintf("qv_records: '%s' is not a regular file", t->filename);
        return -1;
    }
    /* Tested before the subtraction below, which is unsigned and would wrap to a huge number. An
       offset equal to the size passes and gives zero records. */
    if (t->offset > (uint64_t)st.st_size) {
        *error = sqlite3_mprintf("qv_records: offset %llu is beyond the end of '%s' (%lld bytes)",
                                 (unsigned long long)t->offset, t->filename, (long long)st.st_size);
        return -1;
    }
    bytes = (uint64_t)st.st_size - t->offset;
    records = bytes / t->record_size;
    /* A count that the whole records satisfy returns before the check for a partial record, since
       the scan never gets to the tail. With 1020 bytes and records of 50 there are 20 whole ones
       and 20 bytes over: count=20 works, no count is an error unless ignore_partial is set. */
    if (t->count >= 0 && (uint64_t)t->count <= records) return t->count;
    if (bytes % t->record_size != 0 && !t->ignore_partial) {
        *error = sqlite3_mprintf("qv_records: '%s' ends in a partial record of %llu bytes (records of %llu bytes)",
                                 t->filename, (unsigned long long)(bytes % t->record_size),
                                 (unsigned long long)t->record_size);
        return -1;
    }
    /* A count larger than the file holds is not an error; the scan gives the records there are. */
    return (int64_t)records;
}

/* The declared type does not convert the values returned by records_column, but sets the affinity
   SQLite uses in comparisons. The default covers both 64-bit integer kinds and Booleans. */
static const char *declared_type(const qv_field_info *f) {
    switch (f->column) {
    case QV_COLUMN_DOUBLE: return "REAL";
    case QV_COLUMN_DAY: return "DATE";
    case QV_COLUMN_TEXT: return "TEXT";
    default: return "INTEGER";
    }
}

/* Serves for creating a table and for reconnecting to one already in the schema, as nothing but
   the CREATE statement is stored. The data file is not opened or examined here, so a missing file
   shows up at the first scan. */
static int records_connect(sqlite3 *db, void *aux, int argc, const char *const *argv, sqlite3_vtab **out,
                           char **error) {
    QvTable *t = sqlite3_malloc(sizeof *t);
    char *layout_text = NULL, *encoding = NULL, *date_format = NULL;
    qv_layout_options options;
    qv_layout_error layout_error;
    sqlite3_str *schema;
    /* Starts as an error so that the jumps to done after setting a message need not set it;
       running out of memory overrides it. */
    int rc = SQLITE_ERROR;
    (void)aux;
    if (t == NULL) return SQLITE_NOMEM;
    memset(t, 0, sizeof *t);
    t->count = -1;
    /* SQLite passes the module, database and table names in the first three arguments; the options
       follow. */
    for (int i = 3; i < argc; ++i) {
        const char *eq = strchr(argv[i], '=');
        size_t key_length;
        char *value;
        if (eq == NULL) {
            *error = sqlite3_mprintf("qv_records: option '%s' is not key=value", argv[i]);
            goto done;
        }
        key_length = (size_t)(eq - argv[i]);
        /* Blanks around the equals sign are dropped, so offset = 10 reads like offset=10. */
        while (key_length > 0 && argv[i][key_length - 1] == ' ')
            --key_length;
        ++eq;
        while (*eq == ' ')
            ++eq;
        value = option_value(eq);
        if (value == NULL) {
            rc = SQLITE_NOMEM;
            goto done;
        }
/* Comparing the length as well as the characters keeps a key that merely begins like an option,
   such as counter, from matching count. Keys are case-sensitive. */
#define QV_KEY(name) (key_length == sizeof(name) - 1 && strncmp(argv[i], name, key_length) == 0)
        if (QV_KEY("filename")) {
            /* An option given twice takes its last value; the earlier text is freed first. For the
               four text options the value changes owner here and must not be freed at the end of
               the loop. */
            sqlite3_free(t->filename);
            t->filename = value;
        } else if (QV_KEY("layout")) {
            sqlite3_free(layout_text);
            layout_text = value;
        } else if (QV_KEY("encoding")) {
            sqlite3_free(encoding);
            encoding = value;
        } else if (QV_KEY("date_format")) {
            sqlite3_free(date_format);
            date_format = value;
        } else {
            uint64_t number = 0;
            int ok = 1;
            if (QV_KEY("offset")) {
                ok = parse_unsigned(value, &t->offset);
            } else if (QV_KEY("count")) {
                ok = parse_unsigned(value, &number);
                /* Clamped because a value above the largest signed number would turn negative, and
                   a negative count means all records. */
                t->count = number > (uint64_t)INT64_MAX ? INT64_MAX : (int64_t)number;
            } else if (QV_KEY("on_error")) {
                ok = strcmp(value, "stop") == 0 || strcmp(value, "skip") == 0 || strcmp(value, "null") == 0;
                /* Looks at the first letters only, which is enough because ok has already compared
                   the whole word; for any other word the value set here is dropped with the table. */
                t->on_error = value[0] == 's' && value[1] == 'k' ? QV_ON_ERROR_SKIP
                              : value[0] == 'n'                  ? QV_ON_ERROR_NULL
                                                                 : QV_ON_ERROR_STOP;
            } else if (QV_KEY("ignore_partial")) {
                ok = strcmp(value, "1") == 0 || strcmp(value, "0") == 0 || strcmp(value, "true") == 0 ||
                     strcmp(value, "false") == 0;
                t->ignore_partial = value[0] == '1' || value[0] == 't';
            } else {
                *error = sqlite3_mprintf(
                    "qv_records: unknown option '%.*s' (filename, layout, offset, count, "
                    "encoding, date_format, on_error, ignore_partial)",
                    (int)key_length, argv[i]);
                sqlite3_free(value);
                goto done;
            }
            if (!ok) {
                *error = sqlite3_mprintf("qv_records: bad value '%s' for option %.*s", value, (int)key_length,
                                         argv[i]);
                sqlite3_free(value);
                goto done;
            }
            sqlite3_free(value);
        }
#undef QV_KEY
    }
    /* Also reached with no options at all, when the loop above does not run. */
    if (t->filename == NULL || layout_text == NULL) {
        *error = sqlite3_mprintf("qv_records: the options filename and layout are required");
        goto done;
    }
    /* Cleared so that options not given in the statement reach the compiler as null or zero. */
    memset(&options, 0, sizeof options);
    memset(&layout_error, 0, sizeof layout_error);
    options.encoding = encoding;
    options.date_format = date_format;
    /* A line number of 0 in the error means that no position is known, and the message leaves it
       out. */
    if (qv_layout_compile(layout_text, strlen(layout_text), &options, &t->layout, &layout_error) != QV_DATA_OK) {
        *error = layout_error.line > 0 ? sqlite3_mprintf("qv_records: layout, line %u column %u: %s",
                                                         layout_error.line, layout_error.column, layout_error.message)
                                       : sqlite3_mprintf("qv_records: the layout does not compile: %s",
                                                         layout_error.message);
        goto done;
    }
    t->record_size = qv_layout_record_size(t->layout);
    t->columns = qv_layout_column_count(t->layout);
    t->chunk = qv_db_chunk_records(t->layout);
    /* The extra entry keeps the request above zero bytes, for which sqlite3_malloc64 returns null
       and would look like a lack of memory. */
    t->fields = sqlite3_malloc64(sizeof(qv_field_info) * (t->columns + 1));
    if (t->fields == NULL) {
        rc = SQLITE_NOMEM;
        goto done;
    }
    /* Errors while appending are remembered in the string object, so they need no test here;
       sqlite3_str_finish returns null if memory ran out. */
    schema = sqlite3_str_new(db);
    sqlite3_str_appendall(schema, "CREATE TABLE x(");
    for (size_t c = 0; c < t->columns; ++c) {
        qv_layout_column(t->layout, c, &t->fields[c]);
        /* The %w conversion doubles any double quote in a field name, so that the name stays
           inside its quoted identifier. */
        sqlite3_str_appendf(schema, "%s\"%w\" %s", c ? ", " : "", t->fields[c].name, declared_type(&t->fields[c]));
    }
    sqlite3_str_appendall(schema, ")");
    {
        char *sql = sqlite3_str_finish(schema);
        /* SQLite takes the columns from this statement and ignores the table name x. */
        rc = sql ? sqlite3_declare_vtab(db, sql) : SQLITE_NOMEM;
        sqlite3_free(sql);
    }
    /* SQLite accepts this setting only while a table is being created or connected, so it cannot
       move to a later callback. */
    if (rc == SQLITE_OK) sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
done:
    sqlite3_free(layout_text);
    sqlite3_free(encoding);
    sqlite3_free(date_format);
    /* After a failed connect SQLite does not call records_disconnect, so the table has to be freed
       here. */
    if (rc != SQLITE_OK) {
        table_free(t);
        return rc;
    }
    *out = &t->base;
    return SQLITE_OK;
}

/* Used for dropping the table as well as for disconnecting: both free memory and leave the data
   file alone. */
static int records_disconnect(sqlite3_vtab *vtab) {
    table_free((QvTable *)vtab);
    return SQLITE_OK;
}

/* Offers no index: no constraint is marked as used, so SQLite tests the WHERE conditions itself on
   the rows of a full scan. The estimates are what the planner needs to order joins. */
static int records_best_index(sqlite3_vtab *vtab, sqlite3_index_info *info) {
    QvTable *t = (QvTable *)vtab;
    char *error = NULL;
    int64_t n = record_count(t, &error);
    /* A file that cannot be read is not reported while planning; records_filter counts again and
       gives the error when the scan starts. */
    sqlite3_free(error);
    info->estimatedRows = n < 0 ? 1 : n;
    info->estimatedCost = (double)(n < 0 ? 1 : n);
    return SQLITE_OK;
}

static void cursor_release(QvCursor *c, size_t columns) {
    if (c->fd >= 0) close(c->fd);
    c->fd = -1;
    if (c->decoded != NULL)
        for (size_t i = 0; i < columns; ++i) {
            sqlite3_free(c->decoded[i].values);
            sqlite3_free(c->decoded[i].offsets);
            sqlite3_free(c->decoded[i].bytes);
            sqlite3_free(c->valid[i]);
        }
    sqlite3_free(c->decoded);
    sqlite3_free(c->valid);
    sqlite3_free(c->buffer);
    c->decoded = NULL;
    c->valid = NULL;
    c->buffer = NULL;
}

static int records_open(sqlite3_vtab *vtab, sqlite3_vtab_cursor **out) {
    QvTable *t = (QvTable *)vtab;
    QvCursor *c = sqlite3_malloc(sizeof *c);
    if (c == NULL) return SQLITE_NOMEM;
    memset(c, 0, sizeof *c);
    /* Marks the file as not open; the 0 from memset would be a valid descriptor and would be
       closed on release. */
    c->fd = -1;
    /* No row is available until records_filter has loaded the first chunk. */
    c->eof = 1;
    c->decoded = sqlite3_malloc64(sizeof(qv_column) * (t->columns + 1));
    c->valid = sqlite3_malloc64(sizeof(uint8_t *) * (t->columns + 1));
    /* Room for one full chunk of raw records; next_chunk never asks for more than that. */
    c->buffer = sqlite3_malloc64((sqlite3_uint64)t->record_size * t->chunk);
    if (c->decoded == NULL || c->valid == NULL || c->buffer == NULL) goto nomem;
    memset(c->decoded, 0, sizeof(qv_column) * (t->columns + 1));
    memset(c->valid, 0, sizeof(uint8_t *) * (t->columns + 1));
    for (size_t i = 0; i < t->columns; ++i) {
        const qv_field_info *f = &t->fields[i];
        c->valid[i] = sqlite3_malloc64(t->chunk);
        c->decoded[i].valid = c->valid[i];
        if (c->valid[i] == NULL) goto nomem;
        if (f->column == QV_COLUMN_TEXT) {
            /* One more offset than rows, because the text of row r runs from offsets[r] to
               offsets[r + 1]. */
            c->decoded[i].offsets = sqlite3_malloc64(sizeof(uint64_t) * (t->chunk + 1));
            /* Sized for the largest case, in which each text in the chunk has its full length
               text_bound. The byte added below avoids a request of zero bytes. */
            c->decoded[i].bytes_capacity = t->chunk * f->text_bound;
            c->decoded[i].bytes = sqlite3_malloc64(c->decoded[i].bytes_capacity + 1);
            if (c->decoded[i].offsets == NULL || c->decoded[i].bytes == NULL) goto nomem;
        } else {
            /* Eight bytes a row fit the widest types that records_column reads, double and the
               64-bit integers; days and Booleans use less of the space. */
            c->decoded[i].values = sqlite3_malloc64(8 * t->chunk);
            if (c->decoded[i].values == NULL) goto nomem;
        }
    }
    *out = &c->base;
    return SQLITE_OK;
nomem:
    cursor_release(c, t->columns);
    sqlite3_free(c);
    return SQLITE_NOMEM;
}

static int records_close(sqlite3_vtab_cursor *cursor) {
    QvCursor *c = (QvCursor *)cursor;
    /* The column count comes from the table, so the table must still exist when its cursors are
       closed. */
    cursor_release(c, ((QvTable *)cursor->pVtab)->columns);
    sqlite3_free(c);
    return SQLITE_OK;
}

/* Reads and decodes the next chunk that has rows; eof when none is left. */
static int next_chunk(QvCursor *c) {
    QvTable *t = (QvTable *)c->base.pVtab;
    /* Goes round again when a chunk yields no rows, for instance because all its records were
       skipped; stopping there would end the scan too early. */
    for (;;) {
        /* For 2500 records in chunks of 1000, first is 0, 1000 and 2000, with 1000, 1000 and 500
           records to read; the next value, 3000, is past the end and sets eof. */
        uint64_t first = c->next_chunk * t->chunk;
        size_t count, bytes, got = 0, rows = 0, bad = 0;
        qv_record_error error;
        if (first >= c->records) {
            c->eof = 1;
            return SQLITE_OK;
        }
        /* Advanced before reading, so that the next round or the next call goes on with the
           following chunk. */
        ++c->next_chunk;
        count = (size_t)(c->records - first < t->chunk ? c->records - first : t->chunk);
        bytes = count * t->record_size;
        /* pread may return fewer bytes than asked for, so the loop goes on from got until the
           chunk is complete. A call interrupted by a signal is repeated. */
        while (got < bytes) {
            ssize_t n = pread(c->fd, c->buffer + got, bytes - got, (off_t)(t->offset + first * t->record_size + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                /* SQLite takes the message from the table and frees it, so it must come from
                   sqlite3_mprintf, and an older one is freed before it is replaced. */
                sqlite3_free(t->base.zErrMsg);
                t->base.zErrMsg = sqlite3_mprintf("qv_records: cannot read '%s': %s", t->filename,
                                                  n == 0 ? "the file became shorter" : strerror(errno));
                return SQLITE_IOERR;
            }
            got += (size_t)n;
        }
        /* The text buffers are used again for each chunk, so their fill levels go back to zero
           before decoding. */
        for (size_t i = 0; i < t->columns; ++i)
            c->decoded[i].bytes_used = 0;
        memset(&error, 0, sizeof error);
        /* The decoder is given the one-based number of the chunk's first record, counted after
           offset, which is the same numbering that records_rowid starts from. */
        if (qv_records_decode(t->layout, c->buffer, count, t->on_error, first + 1, c->decoded, &rows, &bad,
                              &error) != QV_DATA_OK) {
            sqlite3_free(t->base.zErrMsg);
            t->base.zErrMsg = sqlite3_mprintf("qv_records: %s", error.message);
            return SQLITE_ERROR;
        }
        c->chunk_first = first;
        c->rows = rows;
        c->row = 0;
        if (rows > 0) {
            c->eof = 0;
            return SQLITE_OK;
        }
    }
}

/* Starts a scan and loads its first row. SQLite may call it again on the same cursor, as for the
   inner table of a join, so everything about the position is reset. */
static int records_filter(sqlite3_vtab_cursor *cursor, int index, const char *index_text, int argc,
                          sqlite3_value **argv) {
    QvCursor *c = (QvCursor *)cursor;
    QvTable *t = (QvTable *)cursor->pVtab;
    char *error = NULL;
    int64_t n;
    (void)index, (void)index_text, (void)argc, (void)argv;
    n = record_count(t, &error);
    if (n < 0) {
        sqlite3_free(t->base.zErrMsg);
        /* The message from record_count is handed to the table, which owns it from here on. */
        t->base.zErrMsg = error;
        return SQLITE_ERROR;
    }
    /* The descriptor of an earlier scan on this cursor is used again. As pread takes explicit
       offsets, no file position needs to be rewound. */
    if (c->fd < 0) c->fd = open(t->filename, O_RDONLY | O_CLOEXEC);
    if (c->fd < 0) {
        sqlite3_free(t->base.zErrMsg);
        t->base.zErrMsg = sqlite3_mprintf("qv_records: cannot open '%s': %s", t->filename, strerror(errno));
        return SQLITE_CANTOPEN;
    }
    /* Fixed for the whole scan: records appended to the file meanwhile are not seen until the next
       one. */
    c->records = (uint64_t)n;
    c->next_chunk = 0;
    c->rows = c->row = 0;
    return next_chunk(c);
}

static int records_next(sqlite3_vtab_cursor *cursor) {
    QvCursor *c = (QvCursor *)cursor;
    /* With 3 rows in the chunk, row goes 1, 2 and is then 3, which is past the last row and makes
       the next chunk load. */
    if (++c->row < c->rows) return SQLITE_OK;
    return next_chunk(c);
}

static int records_eof(sqlite3_vtab_cursor *cursor) { return ((QvCursor *)cursor)->eof; }

static int records_column(sqlite3_vtab_cursor *cursor, sqlite3_context *ctx, int i) {
    QvCursor *c = (QvCursor *)cursor;
    QvTable *t = (QvTable *)cursor->pVtab;
    const qv_field_info *f = &t->fields[i];
    const qv_column *col = &c->decoded[i];
    size_t r = c->row;
    char text[24];
    if (c->valid[i][r] == 0) return SQLITE_OK; /* NULL */
    switch (f->column) {
    case QV_COLUMN_DOUBLE: sqlite3_result_double(ctx, ((const double *)col->values)[r]); break;
    case QV_COLUMN_INT64: sqlite3_result_int64(ctx, ((const int64_t *)col->values)[r]); break;
    case QV_COLUMN_UINT64: {
        uint64_t v = ((const uint64_t *)col->values)[r];
        /* Values up to 9223372036854775807 fit SQLite's signed integer. A larger one would come
           out negative after the cast, so it is given as text. */
        if (v <= (uint64_t)INT64_MAX) {
            sqlite3_result_int64(ctx, (sqlite3_int64)v);
        } else {
            /* sqlite3_snprintf takes the size before the buffer, unlike snprintf. The longest
               value has 20 digits, so 24 bytes are enough. */
            int n = sqlite3_snprintf(sizeof text, text, "%llu", (unsigned long long)v) ? (int)strlen(text) : 0;
            sqlite3_result_text(ctx, text, n, SQLITE_TRANSIENT);
        }
        break;
    }
    case QV_COLUMN_DAY: {
        char iso[11];
        /* A day that has no ISO form leaves the result unset, so the column is NULL. */
        if (qv_db_iso_of_jd(((const int32_t *)col->values)[r], iso))
            sqlite3_result_text(ctx, iso, 10, SQLITE_TRANSIENT);
        break;
    }
    /* Any byte other than 0 counts as true and is given as 1. */
    case QV_COLUMN_BOOL: sqlite3_result_int(ctx, ((const uint8_t *)col->values)[r] != 0); break;
    case QV_COLUMN_TEXT:
        /* Copied by SQLite, since the next chunk overwrites these bytes. Two equal offsets give an
           empty text, which is not NULL. */
        sqlite3_result_text(ctx, col->bytes + col->offsets[r], (int)(col->offsets[r + 1] - col->offsets[r]),
                            SQLITE_TRANSIENT);
        break;
    }
    return SQLITE_OK;
}

/* When no records are skipped this is the one-based record number after offset: with chunks of
   1000, the first row of the second chunk has 1000 + 0 + 1 = 1001. */
static int records_rowid(sqlite3_vtab_cursor *cursor, sqlite3_int64 *rowid) {
    QvCursor *c = (QvCursor *)cursor;
    *rowid = (sqlite3_int64)(c->chunk_first + c->row + 1);
    return SQLITE_OK;
}

int qv_sqlite_register_records(sqlite3 *db) {
    /* Static because SQLite keeps the pointer instead of a copy. Members not named are null;
       without xUpdate the tables are read-only. As xCreate and xConnect are the same function,
       SQLite also accepts qv_records as a table name without a CREATE statement, and
       records_connect then fails for want of options. */
    static sqlite3_module module = {
        .iVersion = 0,
        .xCreate = records_connect,
        .xConnect = records_connect,
        .xBestIndex = records_best_index,
        .xDisconnect = records_disconnect,
        .xDestroy = records_disconnect,
        .xOpen = records_open,
        .xClose = records_close,
        .xFilter = records_filter,
        .xNext = records_next,
        .xEof = records_eof,
        .xColumn = records_column,
        .xRowid = records_rowid,
    };
    return sqlite3_create_module(db, "qv_records", &module, NULL);
}
