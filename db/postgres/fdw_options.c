/* fdw_options.c - the options of qv_fdw foreign tables and the check of a
 * table's columns against its layout.
 *
 * Options (all on the foreign table): filename and layout (required),
 * offset (bytes of a file header), count (most records read), encoding
 * and date_format (as the record engine takes them), on_error (stop, skip
 * or null) and ignore_partial (a trailing partial record is left out).
 * Setting filename needs the privileges of pg_read_server_files, since the
 * server reads the file with its own rights. */
#include "fdw.h"

#include <sys/stat.h>

#include <access/reloptions.h>
#include <catalog/pg_authid.h>
#include <catalog/pg_foreign_table.h>
#include <catalog/pg_type.h>
#include <commands/defrem.h>
#include <foreign/foreign.h>
#include <miscadmin.h>
#include <utils/acl.h>
#include <utils/builtins.h>
#include <utils/lsyscache.h>
#include <utils/memutils.h>
#include <utils/rel.h>

/* The names the option parser accepts. A new option needs an entry here, a branch of its own in
   qv_fdw_parse_options and a mention in the hint text there; without the branch it would be read
   as ignore_partial. */
static const char *const kOptionNames[] = {"filename", "layout", "offset", "count",
                                           "encoding", "date_format", "on_error", "ignore_partial"};

/* Reads an option as a decimal uint64_t and raises an error for anything else, so callers need no
   check of their own. */
static uint64_t unsigned_option(DefElem *def) {
    const char *text = defGetString(def);
    char *end = NULL;
    unsigned long long value;
    errno = 0;
    value = strtoull(text, &end, 10);
    /* strtoull skips leading blanks and accepts a sign, turning "-1" into 18446744073709551615, so
       the first character must be a digit. That test also rejects empty text. The end pointer
       catches trailing characters as in "12x", and errno, cleared before the call, catches values
       above 64 bits. */
    if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0)
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("qv_fdw: option %s must be a whole number of 0 or more, not \"%s\"", def->defname,
                               text)));
    return (uint64_t)value;
}

/* Fills out from an option list without asking whether required options are present; callers test
   filename and layout_text for NULL. When a name occurs twice, the later one wins. The strings are
   not copied here, so out must not outlive the list it was parsed from. */
void qv_fdw_parse_options(List *options, QvFdwOptions *out) {
    ListCell *cell;
    memset(out, 0, sizeof *out);
    /* A negative count means no limit. Zero cannot serve for that, because count '0' is a valid
       request for no records. */
    out->count = -1;
    foreach (cell, options) {
        DefElem *def = (DefElem *)lfirst(cell);
        const char *name = def->defname;
        bool known = false;
        /* The name is checked before the value is looked at, so the chain of comparisons below
           only ever sees names from the table. */
        for (size_t i = 0; i < lengthof(kOptionNames); ++i)
            known = known || strcmp(name, kOptionNames[i]) == 0;
        if (!known)
            ereport(ERROR, (errcode(ERRCODE_FDW_INVALID_OPTION_NAME),
                            errmsg("qv_fdw: unknown option \"%s\"", name),
                            errhint("The options are filename, layout, offset, count, encoding, date_format, "
                                    "on_error and ignore_partial.")));
        if (strcmp(name, "filename") == 0) {
            out->filename = defGetString(def);
        } else if (strcmp(name, "layout") == 0) {
            out->layout_text = defGetString(def);
        } else if (strcmp(name, "offset") == 0) {
            out->offset = unsigned_option(def);
        } else if (strcmp(name, "count") == 0) {
            uint64_t count = unsigned_option(def);
            /* The field is signed so that -1 can mean no limit. Values above INT64_MAX are
               clamped, since a plain cast could make them negative and so turn a huge limit into
               none. */
            out->count = count > (uint64_t)INT64_MAX ? INT64_MAX : (int64_t)count;
        } else if (strcmp(name, "encoding") == 0) {
            out->encoding = defGetString(def);
        } else if (strcmp(name, "date_format") == 0) {
            out->date_format = defGetString(def);
        } else if (strcmp(name, "on_error") == 0) {
            const char *policy = defGetString(def);
            if (strcmp(policy, "stop") == 0)
                out->on_error = QV_ON_ERROR_STOP;
            else if (strcmp(policy, "skip") == 0)
                out->on_error = QV_ON_ERROR_SKIP;
            else if (strcmp(policy, "null") == 0)
                out->on_error = QV_ON_ERROR_NULL;
            else
                ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                                errmsg("qv_fdw: on_error is stop, skip or null, not \"%s\"", policy)));
        } else {
            /* Only ignore_partial can arrive here, as unknown names were rejected above.
               defGetBoolean takes the usual PostgreSQL spellings, such as true, off or 1, and
               raises an error for others. */
            out->ignore_partial = defGetBoolean(def);
        }
    }
}

/* Loads and parses the options stored in the catalog for a table. Planner and executor both call
   this, so neither has to carry options through the plan. The required options are tested again
   here, and later code uses both pointers without a NULL check. */
void qv_fdw_table_options(Oid relid, QvFdwOptions *out) {
    ForeignTable *table = GetForeignTable(relid);
    qv_fdw_parse_options(table->options, out);
    if (out->filename == NULL || out->layout_text == NULL)
        ereport(ERROR, (errcode(ERRCODE_FDW_OPTION_NAME_NOT_FOUND),
                        errmsg("qv_fdw: foreign table \"%s\" needs the options filename and layout",
                               get_rel_name(relid))));
}

/* Adapts qv_layout_free to the void pointer signature of a memory context callback. */
static void free_layout(void *layout) { qv_layout_free((qv_layout *)layout); }

/* Compiles the layout text and ties the result to context: the layout is freed when that context
   is reset or deleted. Callers must not free it themselves or keep it longer than the context.
   Failure is raised as an error, so the returned pointer is never NULL. */
qv_layout *qv_fdw_compile(const QvFdwOptions *options, MemoryContext context) {
    qv_layout_options layout_options;
    qv_layout_error error;
    qv_layout *layout = NULL;
    qv_data_status status;
    MemoryContextCallback *callback;
    memset(&layout_options, 0, sizeof layout_options);
    memset(&error, 0, sizeof error);
    layout_options.encoding = options->encoding;
    layout_options.date_format = options->date_format;
    status = qv_layout_compile(options->layout_text, strlen(options->layout_text), &layout_options, &layout, &error);
    if (status != QV_DATA_OK || layout == NULL) {
        /* A line number above 0 means the error has a position in the layout text, which the
           message then gives. Otherwise the message falls back to the library's text for the
           status when error.message is empty. */
        if (error.line > 0)
            ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                            errmsg("qv_fdw: layout, line %u column %u: %s", error.line, error.column,
                                   error.message)));
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("qv_fdw: the layout does not compile: %s",
                               error.message[0] ? error.message : qv_data_status_text(status))));
    }
    /* The callback record is allocated in the same context it is registered on, because PostgreSQL
       keeps a pointer to it until the reset and does not copy it. */
    callback = (MemoryContextCallback *)MemoryContextAlloc(context, sizeof *callback);
    callback->func = free_layout;
    callback->arg = layout;
    MemoryContextRegisterResetCallback(context, callback);
    return layout;
}

/* The column types that hold every value of a field, the first the one a
 * table made from the layout gets. */
static const Oid *types_for(const qv_field_info *f, size_t *n) {
    /* Order matters in these lists: the first entry is the type IMPORT FOREIGN SCHEMA writes, and
       the rest are accepted in hand-written tables. A type added here also needs a conversion in
       datum_of, which relies on the column check having limited the types it meets. */
    static const Oid real[] = {FLOAT8OID, NUMERICOID};
    static const Oid small[] = {INT2OID, INT4OID, INT8OID, NUMERICOID};
    static const Oid medium[] = {INT4OID, INT8OID, NUMERICOID};
    static const Oid large[] = {INT8OID, NUMERICOID};
    static const Oid huge[] = {NUMERICOID};
    static const Oid day[] = {DATEOID};
    static const Oid boolean[] = {BOOLOID};
    static const Oid text[] = {TEXTOID, VARCHAROID};
    switch (f->column) {
    case QV_COLUMN_DOUBLE: *n = lengthof(real); return real;
    case QV_COLUMN_DAY: *n = lengthof(day); return day;
    case QV_COLUMN_BOOL: *n = lengthof(boolean); return boolean;
    case QV_COLUMN_TEXT: *n = lengthof(text); return text;
    case QV_COLUMN_UINT64: *n = lengthof(huge); return huge;
    case QV_COLUMN_INT64: break;
    }
    /* Integers decoded as int64 are narrowed by the field's own type. UINT8 reaches 255 and fits
       smallint, while UINT16 reaches 65535, past smallint's 32767, and so starts at integer. Field
       types not named here get bigint. */
    switch (f->type) {
    case QV_FIELD_INT8:
    case QV_FIELD_INT16:
    case QV_FIELD_UINT8: *n = lengthof(small); return small;
    case QV_FIELD_INT32:
    case QV_FIELD_UINT16: *n = lengthof(medium); return medium;
    default: *n = lengthof(large); return large;
    }
}

/* Gives the SQL name of the first type in the field's list, so a table built by the import passes
   qv_fdw_check_columns with the same layout. */
const char *qv_fdw_default_type(const qv_field_info *field) {
    size_t n;
    return format_type_be(types_for(field, &n)[0]);
}

/* Walks table columns and layout fields in step and raises an error at the first difference in
   number, name or type. Scans depend on this: qv_iterate pairs columns with fields by position
   alone, and datum_of casts without range checks. */
void qv_fdw_check_columns(Relation rel, const qv_layout *layout) {
    TupleDesc desc = RelationGetDescr(rel);
    size_t fields = qv_layout_column_count(layout), next = 0;
    const char *table = RelationGetRelationName(rel);
    qv_field_info f;
    for (int i = 0; i < desc->natts; ++i) {
        Form_pg_attribute attr = TupleDescAttr(desc, i);
        size_t n;
        const Oid *types;
        bool fits = false;
        StringInfoData allowed;
        /* Dropped columns stay in the tuple descriptor but have no field, so next does not
           advance. With columns a, (dropped), b, the column b is compared with the second field. */
        if (attr->attisdropped) continue;
        if (next >= fields)
            ereport(ERROR, (errcode(ERRCODE_FDW_INVALID_COLUMN_NAME),
                            errmsg("qv_fdw: column \"%s\" of \"%s\" has no field: the layout has %zu fields",
                                   NameStr(attr->attname), table, fields)));
        qv_layout_column(layout, next, &f);
        /* The comparison is exact and respects case, so a field with capitals needs a quoted
           column name. */
        if (strcmp(NameStr(attr->attname), f.name) != 0)
            ereport(ERROR, (errcode(ERRCODE_FDW_INVALID_COLUMN_NAME),
                            errmsg("qv_fdw: column %zu of \"%s\" is \"%s\", the layout's field %zu is \"%s\" (%s)",
                                   next + 1, table, NameStr(attr->attname), next + 1, f.name, f.type_text)));
        types = types_for(&f, &n);
        initStringInfo(&allowed);
        /* The accepted types are joined into a phrase for the error message while the match is
           sought. Three types come out as "integer, bigint or numeric". */
        for (size_t t = 0; t < n; ++t) {
            fits = fits || attr->atttypid == types[t];
            appendStringInfo(&allowed, "%s%s", t == 0 ? "" : t + 1 == n ? " or "
                                                                        : ", ",
                             format_type_be(types[t]));
        }
        if (!fits)
            ereport(ERROR, (errcode(ERRCODE_FDW_INVALID_DATA_TYPE),
                            errmsg("qv_fdw: column \"%s\" of \"%s\" is %s, field \"%s\" (%s) needs %s", f.name,
                                   table, format_type_be(attr->atttypid), f.name, f.type_text, allowed.data)));
        ++next;
    }
    /* Fields left over after the last column are an error too; the first of them is named. */
    if (next < fields) {
        qv_layout_column(layout, next, &f);
        ereport(ERROR, (errcode(ERRCODE_FDW_INVALID_COLUMN_NAME),
                        errmsg("qv_fdw: field \"%s\" (%s) of the layout has no column in \"%s\"", f.name,
                               f.type_text, table)));
    }
}

/* Returns how many records a scan covers and stores the size of the whole file, header included,
   in file_size. The record size must not be 0, since it divides. For 1050 bytes, offset 50 and
   records of 100 bytes, (1050 - 50) / 100 gives 10. */
uint64_t qv_fdw_record_count(const QvFdwOptions *options, size_t record_size, int64_t *file_size) {
    struct stat st;
    uint64_t bytes, records;
    if (stat(options->filename, &st) != 0)
        ereport(ERROR, (errcode_for_file_access(), errmsg("qv_fdw: cannot stat \"%s\": %m", options->filename)));
    if (!S_ISREG(st.st_mode))
        ereport(ERROR, (errcode(ERRCODE_WRONG_OBJECT_TYPE),
                        errmsg("qv_fdw: \"%s\" is not a regular file", options->filename)));
    *file_size = (int64_t)st.st_size;
    /* This must come before the subtraction below, which is unsigned and would wrap to a huge
       number of bytes. An offset equal to the file size passes and gives 0 records. */
    if (options->offset > (uint64_t)st.st_size)
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("qv_fdw: offset %llu is beyond the end of \"%s\" (%lld bytes)",
                               (unsigned long long)options->offset, options->filename, (long long)st.st_size)));
    bytes = (uint64_t)st.st_size - options->offset;
    records = bytes / record_size;
    /* A count the whole records can satisfy returns before the check for a partial record, as the
       scan never reaches the tail. With 1050 bytes, offset 0 and records of 100, count 10
       succeeds, while count 11 goes on to the check and fails unless ignore_partial is set. */
    if (options->count >= 0 && (uint64_t)options->count <= records) return (uint64_t)options->count;
    if (bytes % record_size != 0 && !options->ignore_partial)
        ereport(ERROR, (errcode(ERRCODE_DATA_EXCEPTION),
                        errmsg("qv_fdw: \"%s\" ends in a partial record of %llu bytes (records of %zu bytes)",
                               options->filename, (unsigned long long)(bytes % record_size), record_size),
                        errhint("The option ignore_partial 'true' leaves it out.")));
    return records;
}

/* PostgreSQL calls this with the option list and the catalog of the object that carries it when
   such an object is created or altered. Names and values are checked first, then the privilege for
   filename, then that the layout compiles. The columns are not known here and are checked when a
   query is planned. */
PG_FUNCTION_INFO_V1(qv_fdw_validator);
Datum qv_fdw_validator(PG_FUNCTION_ARGS) {
    List *options = untransformRelOptions(PG_GETARG_DATUM(0));
    Oid catalog = PG_GETARG_OID(1);
    QvFdwOptions parsed;
    ListCell *cell;
    /* The wrapper, servers and user mappings also pass through the validator, so an empty list
       must be accepted for them. */
    if (catalog != ForeignTableRelationId && options != NIL)
        ereport(ERROR, (errcode(ERRCODE_FDW_INVALID_OPTION_NAME),
                        errmsg("qv_fdw: options belong to the foreign table, not to the wrapper, server or user "
                               "mapping")));
    qv_fdw_parse_options(options, &parsed);
    foreach (cell, options) {
        DefElem *def = (DefElem *)lfirst(cell);
        /* The privilege is tested for the current user at the time the option is validated; scans
           do not repeat the test. */
        if (strcmp(def->defname, "filename") == 0 && !has_privs_of_role(GetUserId(), ROLE_PG_READ_SERVER_FILES))
            ereport(ERROR, (errcode(ERRCODE_INSUFFICIENT_PRIVILEGE),
                            errmsg("qv_fdw: only superusers and roles with the privileges of "
                                   "pg_read_server_files may set the option filename")));
    }
    if (catalog == ForeignTableRelationId) {
        if (parsed.filename == NULL || parsed.layout_text == NULL)
            ereport(ERROR, (errcode(ERRCODE_FDW_OPTION_NAME_NOT_FOUND),
                            errmsg("qv_fdw: a foreign table needs the options filename and layout")));
        /* Compiled only for its errors. The layout is released with the current memory context. */
        qv_fdw_compile(&parsed, CurrentMemoryContext);
    }
    PG_RETURN_VOID();
}

/* Returns the table of callbacks: the scan functions are filled in by qv_fdw_scan_routine and the
   import function here. Callbacks left NULL by makeNode tell PostgreSQL that the feature is not
   supported. */
PG_FUNCTION_INFO_V1(qv_fdw_handler);
Datum qv_fdw_handler(PG_FUNCTION_ARGS) {
    FdwRoutine *routine = makeNode(FdwRoutine);
    (void)fcinfo;
    qv_fdw_scan_routine(routine);
    routine->ImportForeignSchema = qv_fdw_import_schema;
    PG_RETURN_POINTER(routine);
}
