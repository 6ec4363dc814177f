"""The speed goals of qv, in one table: every bar that `make bench` prints
and every goal of the README's Speed table comes from here.

Each goal has a key (the row it applies to), the words the tables show for
it, the comparison and the bar:

- "a|b" (a case over its anchor in qv-bench): the median net ratio of the
  paired runs, lower is better;
- a qv-bench case alone: nanoseconds a call or a value, lower is better;
- "rate:" keys: items a second, higher is better;
- "bulk:" and "startup:" keys: the command-line measurements of
  bulk_lines.py and startup.py.

The scripts look a goal up by its key; a row without a goal is printed
for information and never counts as met or missed.
"""

LE, GE = "<=", ">="

# key -> (comparison, bar, wording)
GOALS = {}


def _goal(key, op, bar, wording):
    GOALS[key] = (op, bar, wording)


# Dates, one call each, through the shared library.
_goal("date/DATE_JD|anchor/neri_schneider_to_days", LE, 1.2, "<= 1.2x Neri-Schneider")
_goal("date/JD_DATE|anchor/neri_schneider_from_days", LE, 1.2, "<= 1.2x Neri-Schneider")
_goal("date/MAKEJDS|anchor/strptime_jd", LE, 0.3, "<= 0.3x strptime + day number")
_goal("date/MAKEJDS|anchor/sse41_fixed_scan_jd", LE, 1.0, "<= 1x a fixed-layout SSE4.1 scan")
_goal("date/MAKEJDS_junk255|date/MAKEJDS", LE, 2.0, "<= 2x its cost on short texts")
_goal("date/MAKEDATESTR|anchor/to_chars_date", LE, 1.0, "<= 1x std::to_chars")
_goal("date/MAKEDATESTR|anchor/digit_pairs_date", LE, 1.2, "<= 1.2x a digit-pair formatter")
_goal("date/MAKEDATESTRING|anchor/digit_pairs_date", LE, 1.2, "<= 1.2x a digit-pair formatter")
_goal("date/JD_DATESTR|anchor/digit_pairs_jd", LE, 1.2, "<= 1.2x digit pairs of a day number")

# The 48-bit arithmetic, against __float128 called the same way: through
# the 64-bit word, and as C++ callers call it with Real values.
for _op in ("add", "sub", "mul", "div"):
    _goal("r48/%s|anchor/float128_%s" % (_op, _op), LE, 0.25, "<= 0.25x __float128")
    _goal("r48/%s_cxx|anchor/float128_%s" % (_op, _op), LE, 0.25, "<= 0.25x __float128, from C++")

# The 48-bit primitives, against glibc's double function called the same way.
for _f, _g, _bar in (("sqrt", "sqrt", 1.2), ("exp", "exp", 1.0), ("ln", "log", 1.0), ("atan", "atan", 1.0),
                     ("sin", "sin", 1.2), ("cos", "cos", 1.2)):
    _goal("r48/%s|anchor/glibc_%s" % (_f, _g), LE, _bar, "<= %gx glibc %s" % (_bar, _g))
for _f, _g in (("sin", "sin"), ("cos", "cos")):
    _goal("r48/%s_large|anchor/glibc_%s_large" % (_f, _g), LE, 1.5, "<= 1.5x glibc %s, |x| up to 1e6" % _g)

# The exports of libqvcalc against the glibc double function of the same
# name: through the 64-bit word, and as C and C++ callers call them with
# qv_real48 values through <qv/qvcalc.h> (each form against glibc called
# from the same kind of loop).
CALC = (("LOG", "log10"), ("POWER", "pow"), ("SINH", "sinh"), ("COSH", "cosh"), ("TANH", "tanh"),
        ("TAN", "tan"), ("COT", "cot"), ("ARCSIN", "asin"), ("ARCCOS", "acos"), ("ARCCOT", "arccot"),
        ("ARCTANH", "atanh"))
for _f, _g in CALC:
    _goal("calc/%s|anchor/glibc_%s" % (_f, _g), LE, 1.5, "<= 1.5x glibc %s" % _g)
    _goal("calc_c/%s|anchor_c/glibc_%s" % (_f, _g), LE, 1.5, "<= 1.5x glibc %s, from C" % _g)
    _goal("calc_cxx/%s|anchor_cxx/glibc_%s" % (_f, _g), LE, 1.5, "<= 1.5x glibc %s, from C++" % _g)

# The bar control: ns a call.
_goal("bar/SETPOS_repaint_raster", LE, 10000.0, "<= 10 us")
_goal("bar/SETPOS_repaint_display", LE, 100000.0, "<= 100 us, X server and back")

# The array forms of libqvdata: ns a value, and against memcpy.
_goal("data/decode_array", LE, 1.0, ">= 1000 M values/s in cache")
_goal("data/encode_array", LE, 1 / 0.3, ">= 300 M values/s")
_goal("data/DATE_JD_array", LE, 1.0, "<= 1 ns a date")
_goal("data/JD_DATE_array", LE, 1.5, "<= 1.5 ns a date")
_goal("data/MAKEJDS_array", LE, 3.0, "<= 3 ns a text")
_goal("data/decode_array_large|anchor/memcpy_same_bytes_large", LE, 1 / 0.7, ">= 0.7x memcpy, 10^8 values")

# The record converter on the demo's layout, and its shortest decimals.
_goal("records/csv", GE, 600e6, ">= 600 MB/s")
_goal("records/json|records/csv", LE, 1.5, "<= 1.5x the CSV time")
_goal("records/reals", LE, 12.0, "<= 12 ns a shortest decimal")
_goal("records/jobs8", GE, 1.5e9, ">= 1.5 GB/s to CSV on 8 threads (--jobs 8)")

# Bulk date conversion: lines a second, in-process and through the command,
# and the command against `cat` of the same file.
BULK_RATE = 25e6
BULK_CAT = 10.0
for _name in ("bulk/qv_date_jd", "bulk/qv_date_parse", "bulk/qv_date_fromjd"):
    _goal("rate:" + _name, GE, BULK_RATE, ">= 25 M lines/s")
for _sub in ("jd", "jdtext", "parse"):
    _goal("bulk:%s:rate" % _sub, GE, BULK_RATE, ">= 25 M lines/s")
    _goal("bulk:%s:cat" % _sub, LE, BULK_CAT, "<= 10x cat")

# The Python package's read of 10^6 records, of the demo layout and of 80
# bytes: against np.fromfile plus the engine's decode, and against
# `qv records` writing the same records as CSV.
for _layout in ("demo", "wide"):
    _goal("python:read:%s:decode" % _layout, LE, 1.5, "<= 1.5x np.fromfile + the engine's decode")
    _goal("python:read:%s:csv" % _layout, LE, 1.0, "<= 1x qv records to CSV")

# Start-up of a date job against `cat /dev/null`.
_goal("startup:cat", LE, 1.5, "<= 1.5x cat")


def goal(key):
    """(comparison, bar, wording) of the row KEY, or None."""
    return GOALS.get(key)


def verdict(key, value):
    """True or False when KEY has a goal, None otherwise."""
    g = GOALS.get(key)
    if g is None:
        return None
    op, bar, _ = g
    return value <= bar if op == LE else value >= bar


def wording(key):
    g = GOALS.get(key)
    return g[2] if g else ""
