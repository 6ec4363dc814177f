/* fdw_scan.c - planning and running scans of qv_fdw foreign tables.
 *
 * The planner learns the number of records from the file's size (after
 * the options offset and count) and the columns are checked against the
 * layout, so a table that does not match fails already at EXPLAIN. A scan
 * reads the file in chunks of records (db/common/chunk.h; pread at offset
 * + chunk * chunk bytes), decodes each chunk into typed columns with
 * qv_records_decode and hands out its rows one by one. A parallel scan
 * shares one counter of chunks in dynamic shared memory: the leader and
 * each worker take the next chunk until none is left, so every record is
 * read once. EXPLAIN shows the file, its size and the record size. */
#include "fdw.h"

#include <fcntl.h>
#include <unistd.h>

#include <access/table.h>
#include <commands/explain.h>
#include <mb/pg_wchar.h>
#include <optimizer/cost.h>
#include <optimizer/optimizer.h>
#include <optimizer/pathnode.h>
#include <optimizer/planmain.h>
#include <optimizer/restrictinfo.h>
#include <port/atomics.h>
#include <storage/fd.h>
#include <utils/builtins.h>
#include <utils/date.h>
#include <utils/datetime.h>
#include <utils/float.h>
#include <utils/memutils.h>
#include <utils/rel.h>

#include "db/common/chunk.h"

/* The chunk counter a parallel scan shares. */
typedef struct QvSharedScan {
    /* Index of the next chunk nobody has taken. It may run past the last chunk, since each process
       that finds no work left has still added 1. */
    pg_atomic_uint64 next_chunk;
} QvSharedScan;

/* State of one scan in one process. In a parallel scan each process has its own file descriptor,
   layout and buffers, and only the counter behind shared is common. */
typedef struct QvScanState {
    QvFdwOptions options;
    qv_layout *layout;
    size_t record_size;
    size_t chunk;     /* records a chunk */
    uint64_t records; /* in the scan, after offset and count */
    int64_t file_size;
    /* -1 while no file is open, which is how qv_end knows whether there is one to close. */
    int fd;
    size_t columns;
    qv_field_info *fields;
    qv_column *decoded; /* one per layout column */
    /* Set for columns other than text; text lives in the offsets and bytes of decoded. */
    void **values;      /* the columns' value buffers */
    /* One byte per row and column; 0 makes the value NULL. */
    uint8_t **valid;
    char *buffer;         /* one chunk of records */
    uint64_t chunk_first; /* record index of the chunk's first record */
    size_t rows, row;     /* decoded rows of the chunk, the next one to hand out */
    uint64_t local_next;  /* the next chunk of a scan that is not parallel */
    QvSharedScan *shared; /* parallel scans */
    uint64_t bad;
} QvScanState;

/* ---- Planning ------------------------------------------------------------ */

typedef struct QvPlanInfo {
    QvFdwOptions options;
    size_t chunk;
    uint64_t records;
    int64_t file_size;
} QvPlanInfo;

/* Sizes the relation and leaves a QvPlanInfo in fdw_private for qv_get_paths. Option, layout,
   column and file errors are all raised here, before any path is built. */
static void qv_get_rel_size(PlannerInfo *root, RelOptInfo *baserel, Oid foreigntableid) {
    QvPlanInfo *info = (QvPlanInfo *)palloc0(sizeof *info);
    qv_layout *layout;
    Relation rel;
    qv_fdw_table_options(foreigntableid, &info->options);
    layout = qv_fdw_compile(&info->options, CurrentMemoryContext);
    /* No lock is taken because the planner already holds one on the table. */
    rel = table_open(foreigntableid, NoLock);
    qv_fdw_check_columns(rel, layout);
    table_close(rel, NoLock);
    info->records = qv_fdw_record_count(&info->options, qv_layout_record_size(layout), &info->file_size);
    info->chunk = qv_db_chunk_records(layout);
    baserel->fdw_private = info;
    baserel->tuples = (double)info->records;
    /* tuples counts all records of the scan, while rows is the estimate left after the WHERE
       clauses. */
    baserel->rows = clamp_row_est((double)info->records *
                                  clauselist_selectivity(root, baserel->baserestrictinfo, 0, JOIN_INNER, NULL));
}

/* Offers one plain path and, when more than one chunk has to be read, a parallel one. There is no
   sort order and no parameterised path. */
static void qv_get_paths(PlannerInfo *root, RelOptInfo *baserel, Oid foreigntableid) {
    QvPlanInfo *info = (QvPlanInfo *)baserel->fdw_private;
    double pages = ceil((double)info->file_size / BLCKSZ);
    /* Each record is charged four times the usual tuple cost for decoding, plus the cost of
       evaluating the filters. */
    Cost cpu = (cpu_tuple_cost * 4 + baserel->baserestrictcost.per_tuple) * (double)info->records;
    Cost total = seq_page_cost * pages + cpu;
    (void)foreigntableid;
    add_path(baserel, (Path *)create_foreignscan_path(root, baserel, NULL, baserel->rows, 0, total, NIL, NULL,
                                                      NULL, NIL));
    if (baserel->consider_parallel && info->records > info->chunk) {
        /* There is no use for more workers than whole chunks. With 10000 records, chunks of 1000
           and a limit of 2 workers per gather, Min(2, 10) gives 2. The inner Min keeps the
           quotient within int before the cast. */
        int workers = Min(max_parallel_workers_per_gather, (int)Min(info->records / info->chunk, (uint64_t)INT_MAX));
        if (workers > 0) {
            /* The leader is counted as a full participant, so 2 workers make 3 shares. Rows and
               CPU cost are divided by it, but the page cost is not, as the processes read the same
               file. */
            double share = (double)(workers + 1);
            ForeignPath *partial = create_foreignscan_path(root, baserel, NULL, baserel->rows / share, 0,
                                                           seq_page_cost * pages + cpu / share, NIL, NULL, NULL, NIL);
            partial->path.parallel_aware = true;
            partial->path.parallel_safe = true;
            partial->path.parallel_workers = workers;
            add_partial_path(baserel, (Path *)partial);
        }
    }
}

/* Passes every filter clause on to the plan, so the executor evaluates them on the rows qv_iterate
   returns. No private data goes into the plan: qv_begin reads the options and compiles the layout
   again. */
static ForeignScan *qv_get_plan(PlannerInfo *root, RelOptInfo *baserel, Oid foreigntableid, ForeignPath *best_path,
                                List *tlist, List *scan_clauses, Plan *outer_plan) {
    (void)root, (void)foreigntableid, (void)best_path;
    /* Strips the planner's RestrictInfo wrappers and leaves out pseudoconstant clauses, which
       PostgreSQL handles in a separate node. */
    scan_clauses = extract_actual_clauses(scan_clauses, false);
    return make_foreignscan(tlist, scan_clauses, baserel->relid, NIL, NIL, NIL, NIL, outer_plan);
}

/* Workers can run the scan because each builds its own state in qv_begin and shares nothing but
   the chunk counter. */
static bool qv_parallel_safe(PlannerInfo *root, RelOptInfo *rel, RangeTblEntry *rte) {
    (void)root, (void)rel, (void)rte;
    return true;
}

/* ---- Scanning ------------------------------------------------------------ */

static void qv_begin(ForeignScanState *node, int eflags) {
    QvScanState *s = (QvScanState *)palloc0(sizeof *s);
    Relation rel = node->ss.ss_currentRelation;
    MemoryContext context = CurrentMemoryContext;
    node->fdw_state = s;
    /* Set before anything that can fail or return early, as palloc0 would leave 0, a valid
       descriptor. */
    s->fd = -1;
    qv_fdw_table_options(RelationGetRelid(rel), &s->options);
    s->layout = qv_fdw_compile(&s->options, context);
    qv_fdw_check_columns(rel, s->layout);
    s->record_size = qv_layout_record_size(s->layout);
    /* A plain EXPLAIN needs only the sizes to print, so no buffers are allocated and the file is
       not opened. */
    if (eflags & EXEC_FLAG_EXPLAIN_ONLY) {
        s->records = qv_fdw_record_count(&s->options, s->record_size, &s->file_size);
        return;
    }
    s->columns = qv_layout_column_count(s->layout);
    s->chunk = qv_db_chunk_records(s->layout);
    /* The extra element in these arrays keeps the allocations from having size 0. */
    s->fields = (qv_field_info *)palloc0(sizeof(qv_field_info) * (s->columns + 1));
    s->decoded = (qv_column *)palloc0(sizeof(qv_column) * (s->columns + 1));
    s->values = (void **)palloc0(sizeof(void *) * (s->columns + 1));
    s->valid = (uint8_t **)palloc0(sizeof(uint8_t *) * (s->columns + 1));
    for (size_t c = 0; c < s->columns; ++c) {
        qv_field_info *f = &s->fields[c];
        qv_layout_column(s->layout, c, f);
        s->valid[c] = (uint8_t *)palloc(s->chunk);
        s->decoded[c].valid = s->valid[c];
        if (f->column == QV_COLUMN_TEXT) {
            /* Text of row r runs from offsets[r] to offsets[r + 1], so a chunk of n rows needs n +
               1 offsets. */
            s->decoded[c].offsets = (uint64_t *)palloc(sizeof(uint64_t) * (s->chunk + 1));
            /* Room for a chunk in which every value reaches the field's text_bound. The product
               can exceed the 1 GB limit of palloc, hence the huge allocation. */
            s->decoded[c].bytes_capacity = s->chunk * f->text_bound;
            s->decoded[c].bytes = (char *)MemoryContextAllocHuge(context, s->decoded[c].bytes_capacity + 1);
        } else {
            /* Eight bytes fit the widest element, a double or 64-bit integer; days and booleans
               use less of the same buffer. */
            s->values[c] = palloc(8 * s->chunk);
            s->decoded[c].values = s->values[c];
        }
    }
    s->buffer = (char *)MemoryContextAllocHuge(context, s->record_size * s->chunk);
    /* PostgreSQL tracks transient files and closes them when the transaction aborts, so the errors
       raised during a scan need no cleanup of the descriptor. */
    s->fd = OpenTransientFile(s->options.filename, O_RDONLY | PG_BINARY);
    if (s->fd < 0)
        ereport(ERROR, (errcode_for_file_access(),
                        errmsg("qv_fdw: cannot open \"%s\" for reading: %m", s->options.filename)));
    /* Counted afresh at execution, because the file may have changed size since the plan was made. */
    s->records = qv_fdw_record_count(&s->options, s->record_size, &s->file_size);
}

/* Reads and decodes the next chunk; false when none is left. */
static bool next_chunk(QvScanState *s) {
    for (;;) {
        /* The atomic add hands each chunk number to exactly one process. Without shared state the
           private counter does the same job. */
        uint64_t chunk = s->shared ? pg_atomic_fetch_add_u64(&s->shared->next_chunk, 1) : s->local_next++;
        uint64_t first = chunk * s->chunk;
        size_t count, bytes, got = 0, rows = 0, bad = 0;
        qv_record_error error;
        qv_data_status status;
        /* With 2500 records in chunks of 1000, chunks 0 to 2 start at 0, 1000 and 2000, and chunk
           3 starts at 3000 and ends the scan. Calling again after the end is harmless and returns
           false again. */
        if (first >= s->records) return false;
        /* The last chunk may be short: 500 records in the example of 2500. */
        count = (size_t)Min((uint64_t)s->chunk, s->records - first);
        bytes = count * s->record_size;
        /* pread may return fewer bytes than asked for, so it is repeated until the chunk is
           complete. It takes an explicit position, so no file position has to be kept between
           chunks. */
        while (got < bytes) {
            ssize_t n = pread(s->fd, s->buffer + got, bytes - got,
                              (off_t)(s->options.offset + first * s->record_size + got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0)
                ereport(ERROR, (errcode_for_file_access(),
                                errmsg("qv_fdw: cannot read \"%s\": %m", s->options.filename)));
            /* The record count was taken from the file's size at the start, so an end of file
               inside a chunk means the file has shrunk since. */
            if (n == 0)
                ereport(ERROR, (errcode(ERRCODE_DATA_CORRUPTED),
                                errmsg("qv_fdw: \"%s\" became shorter during the scan", s->options.filename)));
            got += (size_t)n;
        }
        /* The text buffers are reused for each chunk, so their fill level has to go back to 0
           before decoding. */
        for (size_t c = 0; c < s->columns; ++c)
            s->decoded[c].bytes_used = 0;
        memset(&error, 0, sizeof error);
        /* first + 1 is the number of the chunk's first record counted from 1 over the whole scan.
           rows can come back smaller than count when bad records are skipped. */
        status = qv_records_decode(s->layout, s->buffer, count, s->options.on_error, first + 1, s->decoded, &rows,
                                   &bad, &error);
        if (status != QV_DATA_OK)
            ereport(ERROR, (errcode(ERRCODE_DATA_EXCEPTION),
                            errmsg("qv_fdw: %s", error.message[0] ? error.message : qv_data_status_text(status)),
                            errcontext("file \"%s\"", s->options.filename)));
        s->bad += bad;
        s->chunk_first = first;
        s->rows = rows;
        s->row = 0;
        /* A chunk may yield no rows at all. Returning then would leave qv_iterate without a row to
           hand out, so the loop moves on to the next chunk. */
        if (rows > 0) return true;
    }
}

/* The numeric of a double: the exact decimal for a six-byte real, the
 * shortest text that reads back for the other floats. */
static Datum numeric_of(const qv_field_info *f, double v) {
    qv_real48 x;
    if (f->type == QV_FIELD_REAL48 && qv_real48_from_double(v, &x) == QV_DATA_OK) return pg_qv_real48_numeric(x);
    return DirectFunctionCall3(numeric_in, CStringGetDatum(float8out_internal(v)), ObjectIdGetDatum(InvalidOid),
                               Int32GetDatum(-1));
}

/* Converts one non-NULL decoded value to a Datum of the column's type. The type must be one that
   qv_fdw_check_columns allows for the field. */
static Datum datum_of(QvScanState *s, size_t c, Oid type, size_t row) {
    const qv_field_info *f = &s->fields[c];
    /* The longest text is 20 characters, as in -9223372036854775808 or 18446744073709551615, plus
       the terminating zero. */
    char digits[24];
    switch (f->column) {
    case QV_COLUMN_DOUBLE: {
        double v = ((const double *)s->values[c])[row];
        return type == NUMERICOID ? numeric_of(f, v) : Float8GetDatum(v);
    }
    case QV_COLUMN_INT64: {
        int64_t v = ((const int64_t *)s->values[c])[row];
        /* These casts lose nothing: smallint and integer are only allowed for fields whose whole
           range fits them. Any type not matched here is numeric and goes through decimal text. */
        if (type == INT2OID) return Int16GetDatum((int16)v);
        if (type == INT4OID) return Int32GetDatum((int32)v);
        if (type == INT8OID) return Int64GetDatum(v);
        snprintf(digits, sizeof digits, "%lld", (long long)v);
        return DirectFunctionCall3(numeric_in, CStringGetDatum(digits), ObjectIdGetDatum(InvalidOid),
                                   Int32GetDatum(-1));
    }
    case QV_COLUMN_UINT64:
        snprintf(digits, sizeof digits, "%llu", (unsigned long long)((const uint64_t *)s->values[c])[row]);
        return DirectFunctionCall3(numeric_in, CStringGetDatum(digits), ObjectIdGetDatum(InvalidOid),
                                   Int32GetDatum(-1));
    case QV_COLUMN_DAY:
        /* The library's day numbers and PostgreSQL's Julian days count the
         * same days: 2451545 is 2000-01-01 in both. */
        return DateADTGetDatum(((const int32_t *)s->values[c])[row] - POSTGRES_EPOCH_JDATE);
    case QV_COLUMN_BOOL: return BoolGetDatum(((const uint8_t *)s->values[c])[row] != 0);
    case QV_COLUMN_TEXT: {
        const qv_column *col = &s->decoded[c];
        /* Offsets of 0, 3, 3 make row 0 the first three bytes and row 1 an empty string. */
        size_t begin = (size_t)col->offsets[row], end = (size_t)col->offsets[row + 1];
        char *server = pg_any_to_server(col->bytes + begin, (int)(end - begin), PG_UTF8);
        /* pg_any_to_server returns its argument when no conversion is needed. That text sits in
           the shared buffer without a terminator, so the length must be given; a converted copy is
           zero-terminated and may have another length. */
        return PointerGetDatum(server == col->bytes + begin ? cstring_to_text_with_len(server, (int)(end - begin))
                                                            : cstring_to_text(server));
    }
    }
    return (Datum)0;
}

/* Returns the next row, decoding a new chunk once the current one is used up. An empty slot tells
   the executor that the scan is over. */
static TupleTableSlot *qv_iterate(ForeignScanState *node) {
    QvScanState *s = (QvScanState *)node->fdw_state;
    TupleTableSlot *slot = node->ss.ss_ScanTupleSlot;
    TupleDesc desc = slot->tts_tupleDescriptor;
    size_t c = 0;
    ExecClearTuple(slot);
    if (s->row >= s->rows && !next_chunk(s)) return slot;
    for (int i = 0; i < desc->natts; ++i) {
        Form_pg_attribute attr = TupleDescAttr(desc, i);
        /* c counts layout columns and i table columns. A dropped column has no field, so c stays
           where it is, matching the pairing in qv_fdw_check_columns. */
        if (attr->attisdropped) {
            slot->tts_isnull[i] = true;
            continue;
        }
        slot->tts_isnull[i] = s->valid[c][s->row] == 0;
        slot->tts_values[i] = slot->tts_isnull[i] ? (Datum)0 : datum_of(s, c, attr->atttypid, s->row);
        ++c;
    }
    ++s->row;
    return ExecStoreVirtualTuple(slot);
}

/* Starts over with the same file, buffers and record count. Clearing rows and row drops what is
   left of the current chunk. The shared counter is not touched here; qv_reinitialize_dsm resets it
   once for all processes. */
static void qv_rescan(ForeignScanState *node) {
    QvScanState *s = (QvScanState *)node->fdw_state;
    s->local_next = 0;
    s->rows = s->row = 0;
}

/* Closes the file if one was opened. The buffers and the layout go with the memory context they
   belong to. */
static void qv_end(ForeignScanState *node) {
    QvScanState *s = (QvScanState *)node->fdw_state;
    if (s != NULL && s->fd >= 0) {
        CloseTransientFile(s->fd);
        s->fd = -1;
    }
}

/* Uses only fields that qv_begin sets before its early return, plus the bad count, so it also
   works for a plain EXPLAIN. */
static void qv_explain(ForeignScanState *node, ExplainState *es) {
    QvScanState *s = (QvScanState *)node->fdw_state;
    ExplainPropertyText("Foreign File", s->options.filename, es);
    if (es->costs) ExplainPropertyInteger("Foreign File Size", "b", s->file_size, es);
    ExplainPropertyInteger("Record Size", "b", (int64)s->record_size, es);
    if (es->analyze && s->bad > 0) ExplainPropertyInteger("Bad Records", NULL, (int64)s->bad, es);
}

/* ---- Parallel scans ------------------------------------------------------ */

static Size qv_estimate_dsm(ForeignScanState *node, ParallelContext *pcxt) {
    (void)node, (void)pcxt;
    return sizeof(QvSharedScan);
}

/* Runs in the leader before workers start. Setting shared here also makes the leader draw its own
   chunks from the common counter. */
static void qv_initialize_dsm(ForeignScanState *node, ParallelContext *pcxt, void *coordinate) {
    QvScanState *s = (QvScanState *)node->fdw_state;
    (void)pcxt;
    s->shared = (QvSharedScan *)coordinate;
    pg_atomic_init_u64(&s->shared->next_chunk, 0);
}

/* Puts the counter back to the first chunk when a parallel scan is repeated; the segment itself is
   reused. */
static void qv_reinitialize_dsm(ForeignScanState *node, ParallelContext *pcxt, void *coordinate) {
    (void)node, (void)pcxt;
    pg_atomic_write_u64(&((QvSharedScan *)coordinate)->next_chunk, 0);
}

/* Attaches a worker's own state, already built by qv_begin, to the leader's counter. The counter
   must not be initialised here, or chunks already taken would be read again. */
static void qv_initialize_worker(ForeignScanState *node, shm_toc *toc, void *coordinate) {
    QvScanState *s = (QvScanState *)node->fdw_state;
    (void)toc;
    s->shared = (QvSharedScan *)coordinate;
}

/* Fills in the scan callbacks. The planner runs the first three in order, each building on the one
   before, and the executor then calls begin, iterate, rescan and end. */
void qv_fdw_scan_routine(FdwRoutine *routine) {
    routine->GetForeignRelSize = qv_get_rel_size;
    routine->GetForeignPaths = qv_get_paths;
    routine->GetForeignPlan = qv_get_plan;
    routine->BeginForeignScan = qv_begin;
    routine->IterateForeignScan = qv_iterate;
    routine->ReScanForeignScan = qv_rescan;
    routine->EndForeignScan = qv_end;
    routine->ExplainForeignScan = qv_explain;
    routine->IsForeignScanParallelSafe = qv_parallel_safe;
    routine->EstimateDSMForeignScan = qv_estimate_dsm;
    routine->InitializeDSMForeignScan = qv_initialize_dsm;
    routine->ReInitializeDSMForeignScan = qv_reinitialize_dsm;
    routine->InitializeWorkerForeignScan = qv_initialize_worker;
}
