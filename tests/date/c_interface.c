/* c_interface.c - calls QVDATE from C through its public header, so that
 * the header compiles as C and a short-string result comes back by value
 * the same way as from C++. */
#include <string.h>

#include <qv/qvdate.h>

int qvdate_c_calls(char *text, int size) {
    qv_short_string s;
    qv_short_string typed;
    int16_t d = 0, m = 0, y = 0;

    if (size < 64)
        return 0;
    s = MAKEDATESTRING(5, 3, 1995);
    memcpy(text, s.text, s.len);
    text[s.len] = '\0';

    typed.len = 8;
    memcpy(typed.text, "1.2.1993", 8);
    if (!GETDATUM(&typed, &d, &m, &y) || d != 1 || m != 2 || y != 1993)
        return 0;
    if (DATE_JD(1, 1, 2000) != 2451545 || SCHALTJAHR(1900) || ANZ_TAGE(2, 2000) != 29)
        return 0;
    return 1;
}
