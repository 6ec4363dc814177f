// reader.cpp - the streaming text reader: CSV or JSON Lines back into
// records, one window of text at a time.
//
// The reader keeps no text: each call splits whole records off the
// window it is given and leaves the rest (a record not yet complete) for
// the caller to give again with more behind it, so the caller's memory is
// the window and one line at most. A line longer than the bound, and the
// header line of a CSV text that does not name the layout's columns, are
// errors; a byte-order mark before the first line is stepped over.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/records/field_codec.h"
#include "data/records/records_api.h"
#include "data/records/text_form.h"
#include "data/records/text_in.h"
#include "data/records/text_values.h"

struct qv_text_reader {
    const qv_layout *layout;
    qv_text_options options;
    qv::records::TextIn in;
    std::size_t bound;
    bool started = false;      // the byte-order mark is behind
    bool header_done = false;  // CSV: the header line is read (or none is expected)
    bool skipping = false;     // in an overlong line, up to its line break
    uint64_t record = 0;       // records met so far
    uint64_t line = 1;         // line of the next record
    // CSV: the column of each field of a line; JSON: column of each group's name.
    std::vector<std::size_t> csv_columns;
    std::unordered_map<std::string, std::size_t> groups;
    qv::records::InRecord rec;
    std::string error;
    std::vector<uint8_t> seen;  // per column: given in this record

    qv_text_reader(const qv_layout &l, const qv_text_options &o)
        : layout(&l), options(o), in(o.format == QV_TEXT_JSONL, o.delimiter) {}
};

namespace qv::records {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The header line: each name must be a column, once; every column must
// be named, in any order. The message names what is missing, unknown or
// named twice.
bool read_header(qv_text_reader *r, std::string *error) {
    const qv_layout &l = *r->layout;
    std::unordered_map<std::string_view, std::size_t> by_name;
    for (std::size_t c = 0; c < l.columns.size(); ++c) by_name.emplace(l.columns[c].name, c);
    std::vector<uint8_t> named(l.columns.size(), 0);
    std::string extra, twice, missing;
    r->csv_columns.clear();
    for (std::size_t k = 0; k < r->rec.values.size(); ++k) {
        std::string_view name = r->rec.values[k].text;
        auto it = by_name.find(name);
        std::size_t c = it == by_name.end() ? kNone : it->second;
        if (c == kNone) {
            // An empty name is shown as "", so that it is reported like any
            // other name that is not a column.
            if (extra.size() < 200)
                extra += (extra.empty() ? "" : ", ") + (name.empty() ? std::string("\"\"") : std::string(name.substr(0, 40)));
        } else if (named[c]) {
            if (twice.size() < 200) twice += (twice.empty() ? "" : ", ") + std::string(name);
        } else {
            named[c] = 1;
        }
        r->csv_columns.push_back(c);
    }
    for (std::size_t c = 0; c < l.columns.size(); ++c)
        if (!named[c] && missing.size() < 200) missing += (missing.empty() ? "" : ", ") + std::string(l.columns[c].name);
    if (extra.empty() && twice.empty() && missing.empty()) return true;
    *error = "the header line does not name the layout's columns:";
    if (!missing.empty()) *error += " missing " + missing + ";";
    if (!extra.empty()) *error += " not in the layout " + extra + ";";
    if (!twice.empty()) *error += " named twice " + twice + ";";
    error->pop_back();
    return false;
}

// One record's values into its bytes. Returns false when the record is
// bad; under NULL a bad field is zeros and the record is still made
// (*kept true).
bool make_record(qv_text_reader *r, uint8_t *out, bool *kept, qv_record_error *first) {
    const qv_layout &l = *r->layout;
    const std::vector<Field> &fields = l.layout.fields;
    const InRecord &rec = r->rec;
    const uint64_t number = r->record;
    const bool null_policy = r->options.on_error == QV_ON_ERROR_NULL;
    std::memset(out, 0, l.layout.record_size);
    bool good = true;
    auto bad_field = [&](std::size_t column, const char *message) {
        record_error(l, number, column, r->line, message, first, r->options);
        good = false;
    };
    auto put = [&](std::size_t column, const Token &t) {
        const Field &f = fields[l.layout.columns[column]];
        Value v;
        uint8_t real[6];
        Message why;
        if (!parse_value(f, t, &v, real, &why) || !write_field(l, f, v, out + f.offset, &why)) {
            write_null(f, out + f.offset);
            bad_field(column, why.text);
            return null_policy;
        }
        return true;
    };
    const std::size_t ncols = l.columns.size();
    if (r->options.format == QV_TEXT_CSV) {
        const std::size_t nvalues = rec.values.size();
        const std::size_t expected = r->csv_columns.empty() ? ncols : r->csv_columns.size();
        if (nvalues < expected) {
            // The first column without a value is named.
            std::size_t c = r->csv_columns.empty() ? nvalues : r->csv_columns[nvalues];
            char m[80];
            std::snprintf(m, sizeof m, "missing: the line has %zu fields", nvalues);
            if (c == kNone) record_error(l, number, kNone, r->line, m, first, r->options);
            else bad_field(c, m);
            *kept = false;
            return false;
        }
        if (nvalues > expected) {
            char m[80];
            std::snprintf(m, sizeof m, "%zu values for the layout's %zu fields", nvalues, expected);
            record_error(l, number, kNone, r->line, m, first, r->options);
            *kept = false;
            return false;
        }
        for (std::size_t k = 0; k < nvalues; ++k) {
            std::size_t c = r->csv_columns.empty() ? k : r->csv_columns[k];
            if (!put(c, rec.values[k])) {
                *kept = false;
                return false;
            }
        }
        *kept = true;
        return good;
    }
    // JSON: keys by group name; a repeated field as an array of its size.
    std::fill(r->seen.begin(), r->seen.end(), 0);
    std::size_t groups = 0;
    for (const Key &key : rec.keys) {
        auto it = r->groups.find(std::string(key.name));
        if (it == r->groups.end()) continue;  // counted below
        const std::size_t c0 = it->second;
        const qv_field_info &info = l.columns[c0];
        const bool array = info.group_size > 1 || std::strcmp(info.name, info.group) != 0;
        if (r->seen[c0]) {
            bad_field(c0, "given twice");
            *kept = false;
            return false;
        }
        r->seen[c0] = 1;
        ++groups;
        if (key.array != array || key.count != (array ? info.group_size : 1)) {
            char m[120];
            if (array) std::snprintf(m, sizeof m, "not an array of %zu values", info.group_size);
            else std::snprintf(m, sizeof m, "an array where one value belongs");
            bad_field(c0, m);
            *kept = false;
            return false;
        }
        for (std::size_t k = 0; k < key.count; ++k)
            if (!put(c0 + k, rec.values[key.first + k])) {
                *kept = false;
                return false;
            }
    }
    if (groups < r->groups.size()) {
        for (std::size_t c = 0; c < ncols; ++c)
            if (l.columns[c].group_index == 0 && !r->seen[c]) {
                bad_field(c, "missing");
                break;
            }
        *kept = false;
        return false;
    }
    if (rec.keys.size() != groups) {
        char m[80];
        std::snprintf(m, sizeof m, "%zu values for the layout's %zu fields", rec.keys.size(), r->groups.size());
        record_error(l, number, kNone, r->line, m, first, r->options);
        *kept = false;
        return false;
    }
    *kept = true;
    return good;
}

}  // namespace

qv_text_reader *new_reader(const qv_layout &l, const qv_text_options &o) {
    auto *r = new qv_text_reader(l, o);
    r->bound = QV_TEXT_LINE_MAX(line_bound(l, &o));
    r->header_done = o.format == QV_TEXT_JSONL || o.no_header;
    r->seen.resize(l.columns.size());
    if (o.format == QV_TEXT_JSONL)
        for (std::size_t c = 0; c < l.columns.size(); ++c)
            if (l.columns[c].group_index == 0) r->groups.emplace(l.columns[c].group, c);
    return r;
}

void free_reader(qv_text_reader *reader) { delete reader; }

qv_data_status read_text(qv_text_reader *r, const char *text, std::size_t length, bool final, uint8_t *records,
                         std::size_t capacity, std::size_t *consumed, std::size_t *written, std::size_t *bad,
                         qv_record_error *error) {
    std::size_t none = 0;
    if (bad == nullptr) bad = &none;
    clear_error(error);
    if (!options_valid(r->options)) return QV_DATA_ARGUMENT;
    try {
        const qv_layout &l = *r->layout;
        const std::size_t size = l.layout.record_size;
        std::string_view all(text, length);
        std::size_t pos = 0;
        if (!r->started) {
            static const char kBom[] = "\xEF\xBB\xBF";
            std::size_t k = 0;
            while (k < 3 && k < length && text[k] == kBom[k]) ++k;
            if (k < 3 && k == length && !final) return QV_DATA_OK;  // it may be the mark: more text first
            if (k == 3) pos = 3;
            r->started = true;
        }
        while (*written < capacity || !r->header_done || r->skipping) {
            if (r->skipping) {
                std::size_t nl = all.find('\n', pos);
                if (nl == std::string_view::npos) {
                    pos = length;
                    if (final) r->skipping = false;
                    break;
                }
                pos = nl + 1;
                ++r->line;
                r->skipping = false;
                continue;
            }
            std::size_t end = 0, lines = 0;
            Split s = r->in.next(all, pos, final, &r->rec, &end, &lines, &r->error);
            if (s == Split::End) break;
            const bool too_long = (s == Split::Incomplete ? length : end) - pos > r->bound;
            if (s == Split::Incomplete && !too_long) break;
            const bool header = !r->header_done;
            if (!header) ++r->record;
            if (too_long) {
                char m[120];
                std::snprintf(m, sizeof m, "the line is longer than %zu bytes", r->bound);
                if (header) {
                    if (error)
                        std::snprintf(error->message, sizeof error->message, "line %llu: %s",
                                      static_cast<unsigned long long>(r->line), m);
                    *consumed = pos;
                    return QV_DATA_RECORD;
                }
                record_error(l, r->record, static_cast<std::size_t>(-1), r->line, m, error, r->options);
                ++*bad;
                if (r->options.on_error == QV_ON_ERROR_STOP) {
                    *consumed = pos;
                    return QV_DATA_RECORD;
                }
                r->skipping = true;
                continue;
            }
            if (header) {
                std::string why = r->error;
                if (s == Split::Bad || !read_header(r, &why)) {
                    if (error) {
                        error->record = 0;
                        std::snprintf(error->message, sizeof error->message, "line %llu: %s",
                                      static_cast<unsigned long long>(r->line), why.c_str());
                    }
                    *consumed = pos;
                    return QV_DATA_RECORD;
                }
                r->header_done = true;
                r->line += lines;
                pos = end;
                continue;
            }
            bool kept = false, good = false;
            if (s == Split::Bad) record_error(l, r->record, static_cast<std::size_t>(-1), r->line, r->error.c_str(),
                                              error, r->options);
            else good = make_record(r, records + *written * size, &kept, error);
            if (!good) {
                ++*bad;
                if (r->options.on_error == QV_ON_ERROR_STOP) {
                    --r->record;
                    *consumed = pos;
                    return QV_DATA_RECORD;
                }
            }
            if (good || (kept && r->options.on_error == QV_ON_ERROR_NULL)) ++*written;
            r->line += lines;
            pos = end;
        }
        *consumed = pos;
        if (final && pos == length && !r->header_done) {
            if (error) std::snprintf(error->message, sizeof error->message, "line 1: missing header line");
            return QV_DATA_RECORD;
        }
        return QV_DATA_OK;
    } catch (const std::bad_alloc &) {
        return QV_DATA_MEMORY;
    }
}

}  // namespace qv::records
