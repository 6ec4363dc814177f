/* fdw_import.c - IMPORT FOREIGN SCHEMA for qv_fdw: makes one foreign table
 * from a layout, its columns named and typed from the layout's fields.
 *
 *   IMPORT FOREIGN SCHEMA accounts FROM SERVER files INTO public
 *     OPTIONS (filename '/srv/accounts.dat', layout 'opened:dbdate, ...');
 *
 * The "remote schema" names the table; the options (those of a qv_fdw
 * table) become the table's options. LIMIT TO and EXCEPT apply to that one
 * name. The table's statement runs the wrapper's option check, so the file
 * option needs the same privileges as in CREATE FOREIGN TABLE. */
#include "fdw.h"

#include <commands/defrem.h>
#include <foreign/foreign.h>
#include <utils/builtins.h>
#include <utils/memutils.h>

List *qv_fdw_import_schema(ImportForeignSchemaStmt *stmt, Oid server) {
    QvFdwOptions options;
    qv_layout *layout;
    const char *table = stmt->remote_schema;
    ListCell *cell;
    StringInfoData sql;
    bool listed = stmt->list_type != FDW_IMPORT_SCHEMA_LIMIT_TO;
    qv_fdw_parse_options(stmt->options, &options);
    if (options.filename == NULL || options.layout_text == NULL)
        ereport(ERROR, (errcode(ERRCODE_FDW_OPTION_NAME_NOT_FOUND),
                        errmsg("qv_fdw: IMPORT FOREIGN SCHEMA needs the options filename and layout")));
    foreach (cell, stmt->table_list) {
        RangeVar *rv = (RangeVar *)lfirst(cell);
        if (strcmp(rv->relname, table) == 0) listed = stmt->list_type == FDW_IMPORT_SCHEMA_LIMIT_TO;
    }
    if (!listed) return NIL;
    layout = qv_fdw_compile(&options, CurrentMemoryContext);
    initStringInfo(&sql);
    appendStringInfo(&sql, "CREATE FOREIGN TABLE %s (", quote_identifier(table));
    for (size_t c = 0; c < qv_layout_column_count(layout); ++c) {
        qv_field_info f;
        qv_layout_column(layout, c, &f);
        appendStringInfo(&sql, "%s%s %s", c == 0 ? "" : ", ", quote_identifier(f.name), qv_fdw_default_type(&f));
    }
    appendStringInfo(&sql, ") SERVER %s OPTIONS (", quote_identifier(GetForeignServer(server)->servername));
    foreach (cell, stmt->options) {
        DefElem *def = (DefElem *)lfirst(cell);
        appendStringInfo(&sql, "%s%s %s", cell == list_head(stmt->options) ? "" : ", ",
                         quote_identifier(def->defname), quote_literal_cstr(defGetString(def)));
    }
    appendStringInfoString(&sql, ")");
    return list_make1(sql.data);
}
