/* c_interface.c - the public header compiled as C, and a few calls through
 * the shared library: parse, format, classify, an array of records and an
 * array of dates. Returns 1 when every result is as expected. */
#include <string.h>

#include <qv/qvdata.h>

int qvdata_c_calls(void) {
    qv_real48 r;
    char text[QV_REAL48_SHORTEST_SIZE];
    size_t len = 0, first = 0;
    qv_real48_kind kind;
    unsigned char recs[12];
    double values[2] = {-1.0, 0.1};
    double back[2];
    int16_t day[2] = {1, 31}, month[2] = {1, 4}, year[2] = {2000, 1995};
    int32_t jd[2];
    static const char one[] = "1.000000000000909493834411190249511491856537759304046630859375";

    if (qv_real48_parse(one, sizeof one - 1, &r) != QV_DATA_OK || r.b[0] != 0x81 || r.b[1] != 0)
        return 0;
    if (qv_real48_format(r, QV_REAL48_SHORTEST, 0, text, sizeof text, &len) != QV_DATA_OK ||
        strcmp(text, "1") != 0 || len != 1)
        return 0;
    r.b[0] = 0;
    if (qv_real48_classify(r, &kind) != QV_DATA_OK || kind != QV_REAL48_ZERO)
        return 0;
    if (qv_real48_encode_array(values, 2, recs, sizeof recs, 0, 6, &first) != QV_DATA_OK || first != 2)
        return 0;
    if (recs[0] != 0x81 || recs[5] != 0x80)
        return 0;
    if (qv_real48_decode_array(recs, sizeof recs, 0, 6, 2, back, &first) != QV_DATA_OK || back[0] != -1.0)
        return 0;
    if (qv_date_to_jd_array(day, month, year, 2, jd, NULL, &first) != QV_DATA_DATE || first != 1 ||
        jd[0] != 2451545)
        return 0;
    if (strcmp(qv_data_status_text(QV_DATA_RANGE), "out of range of the 48-bit real") != 0)
        return 0;
    return QV_DATA_FAILED(QV_DATA_SYNTAX) && !QV_DATA_FAILED(QV_DATA_UNDERFLOW);
}
