/* consumer.c - an outside program built against an installed qv tree: one
 * call into each library. The progress bar library is reached through the
 * loader, as hosts reach it: its window procedure (export 2) answers
 * WM_NCHITTEST with HTTRANSPARENT, and a window of its class keeps the
 * position it was sent. */
#include <stdio.h>

#include <qv/qvbar.h>
#include <qv/qvcalc.h>
#include <qv/qvdata.h>
#include <qv/qvdate.h>
#include <qv/qvplatform.h>

int main(void) {
    int32_t jd = DATE_JD(1, 1, 2000);
    qv_real48 e = E();
    qv_real48 minus_one = {{0}};
    char text[QV_REAL48_SHORTEST_SIZE];
    qv_data_status st = qv_real48_parse("-1", 2, &minus_one);
    if (st == QV_DATA_OK)
        st = qv_real48_format(E(), QV_REAL48_SHORTEST, 0, text, sizeof text, NULL);

    HINSTANCE bar = LoadLibrary("QVBAR");
    WNDPROC proc = bar ? (WNDPROC)GetProcAddress(bar, MAKEINTRESOURCE(2)) : NULL;
    HWND hwnd = CreateWindow(QVBAR_CLASS, "", 1, 0, 0, 200, 20, 0, 0, 0, NULL);
    LRESULT hit = proc && hwnd ? proc(hwnd, WM_NCHITTEST, 0, 0) : 0;
    if (hwnd) SendMessage(hwnd, QVBM_SETPOS, 0, 37);
    long pos = hwnd ? (long)GetWindowLong(hwnd, QVBW_POS) : -1;

    printf("DATE_JD(1, 1, 2000) = %ld\n", (long)jd);
    printf("E() = %02X %02X %02X %02X %02X %02X\n", e.b[0], e.b[1], e.b[2], e.b[3], e.b[4], e.b[5]);
    printf("QVBar: hit test %ld, position %ld\n", (long)hit, pos);
    printf("qvdata: -1 = %02X %02X %02X %02X %02X %02X, E() = %s\n", minus_one.b[0], minus_one.b[1],
           minus_one.b[2], minus_one.b[3], minus_one.b[4], minus_one.b[5], st == QV_DATA_OK ? text : "?");
    if (hwnd) DestroyWindow(hwnd);
    if (bar) FreeLibrary(bar);
    return jd == 2451545 && e.b[0] == 0x82 && e.b[1] == 0x37 && hit == -1 && pos == 37 &&
                   st == QV_DATA_OK
               ? 0
               : 1;
}
