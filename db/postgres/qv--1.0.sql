-- qv--1.0.sql - the SQL objects of the extension qv (CREATE EXTENSION qv).
-- Every function is IMMUTABLE STRICT PARALLEL SAFE: its result depends on
-- its arguments alone, and no state outlives a call.
\echo Use "CREATE EXTENSION qv" to load this file. \quit

-- Six-byte reals as bytea of six bytes (another length: SQLSTATE 22P03).
CREATE FUNCTION qv_real48_to_float8(x bytea) RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_real48_to_float8_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_real48_to_float8(bytea) IS 'the exact value of a six-byte real';
CREATE FUNCTION qv_real48_to_numeric(x bytea) RETURNS numeric
  AS 'MODULE_PATHNAME', 'qv_real48_to_numeric_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_real48_to_numeric(bytea) IS 'the exact decimal value of a six-byte real';
CREATE FUNCTION qv_real48_from_float8(v float8) RETURNS bytea
  AS 'MODULE_PATHNAME', 'qv_real48_from_float8_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_real48_from_float8(float8) IS 'the nearest six-byte real, halves away from zero';
CREATE FUNCTION qv_real48_parse(t text) RETURNS bytea
  AS 'MODULE_PATHNAME', 'qv_real48_parse_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_real48_parse(text) IS 'the six-byte real nearest a decimal text, rounded from its digits';
CREATE FUNCTION qv_real48_format(x bytea) RETURNS text
  AS 'MODULE_PATHNAME', 'qv_real48_format_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_real48_format(bytea) IS 'the shortest decimal that reads back as the same six bytes';

-- Day numbers and date texts (NULL outside the calendar 1582..2399).
CREATE FUNCTION qv_date_jd(d date) RETURNS integer
  AS 'MODULE_PATHNAME', 'qv_date_jd_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_date_jd(date) IS 'the Julian day number of a date, NULL outside 1582..2399';
CREATE FUNCTION qv_jd_date(jd integer) RETURNS date
  AS 'MODULE_PATHNAME', 'qv_jd_date_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_jd_date(integer) IS 'the date of a Julian day number, NULL for one outside the calendar';
CREATE FUNCTION qv_makejds(typed text, format text DEFAULT 'dd.mm.yyyy') RETURNS integer
  AS 'MODULE_PATHNAME', 'qv_makejds_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_makejds(text,text) IS 'the day number of a typed date under a short-date format, 0 for no date';
CREATE FUNCTION qv_dbdate(t text) RETURNS date
  AS 'MODULE_PATHNAME', 'qv_dbdate_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_dbdate(text) IS 'the date of a database text yyyymmdd, NULL for none';

-- The math functions on float8 through the nearest six-byte real.
CREATE FUNCTION qv_log(x float8) RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_log_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_log(float8) IS 'common logarithm of the nearest six-byte real';
CREATE FUNCTION qv_sinh(x float8) RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_sinh_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_sinh(float8) IS 'hyperbolic sine of the nearest six-byte real';
CREATE FUNCTION qv_cosh(x float8) RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_cosh_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_cosh(float8) IS 'hyperbolic cosine of the nearest six-byte real';
CREATE FUNCTION qv_tanh(x float8) RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_tanh_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_tanh(float8) IS 'hyperbolic tangent of the nearest six-byte real';
CREATE FUNCTION qv_arctanh(x float8) RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_arctanh_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_arctanh(float8) IS 'inverse hyperbolic tangent of the nearest six-byte real';
CREATE FUNCTION qv_tan(x float8) RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_tan_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_tan(float8) IS 'tangent of the nearest six-byte real';
CREATE FUNCTION qv_cot(x float8) RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_cot_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_cot(float8) IS 'cotangent of the nearest six-byte real';
CREATE FUNCTION qv_arcsin(x float8) RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_arcsin_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_arcsin(float8) IS 'arc sine of the nearest six-byte real';
CREATE FUNCTION qv_arccos(x float8) RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_arccos_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_arccos(float8) IS 'arc cosine of the nearest six-byte real';
CREATE FUNCTION qv_arccot(x float8) RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_arccot_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_arccot(float8) IS 'arc cotangent of the nearest six-byte real';
CREATE FUNCTION qv_power(x float8, y float8) RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_power_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_power(float8,float8) IS 'x to the power y, on the nearest six-byte reals';
CREATE FUNCTION qv_e() RETURNS float8
  AS 'MODULE_PATHNAME', 'qv_e_sql' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
COMMENT ON FUNCTION qv_e() IS 'the six-byte real e';

-- The foreign-data wrapper over files of records (one server is enough):
--   CREATE SERVER files FOREIGN DATA WRAPPER qv_fdw;
CREATE FUNCTION qv_fdw_handler() RETURNS fdw_handler
  AS 'MODULE_PATHNAME' LANGUAGE C STRICT;
CREATE FUNCTION qv_fdw_validator(text[], oid) RETURNS void
  AS 'MODULE_PATHNAME' LANGUAGE C STRICT;
CREATE FOREIGN DATA WRAPPER qv_fdw HANDLER qv_fdw_handler VALIDATOR qv_fdw_validator;
COMMENT ON FOREIGN DATA WRAPPER qv_fdw IS 'files of fixed-size records read with a layout';
