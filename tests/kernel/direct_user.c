/* direct_user.c - a program linked directly against the test module. */
#include <qv/qvplatform.h>
#include <stdio.h>

int TM_INITS(void);

int main(void) {
    HINSTANCE h = GetModuleHandle("QVTEST");
    printf("inits %d instance %u\n", TM_INITS(), (unsigned)h);
    return (TM_INITS() == 1 && h != 0) ? 0 : 3;
}
