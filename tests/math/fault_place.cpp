// fault_place: a program that calls the shipped libqvcalc with an argument
// that ends it with a runtime error; the test around it checks that the
// place in the message names the calling export.
//   fault_place POWER | POWER207 | SINH | COSH | TANH
#include <qv/qvcalc.h>

#include <cstring>

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    const char *which = argv[1];
    const qv_real48 ten{{0x84, 0, 0, 0, 0, 0x20}};
    const qv_real48 thirty_nine{{0x86, 0, 0, 0, 0, 0x1C}};
    const qv_real48 minus_one{{0x81, 0, 0, 0, 0, 0x80}};
    const qv_real48 two_pow_31{{0xA0, 0, 0, 0, 0, 0}};
    const qv_real48 eighty_nine{{0x87, 0, 0, 0, 0, 0x32}};
    const qv_real48 minus_fifty{{0x86, 0, 0, 0, 0, 0xC8}};
    if (std::strcmp(which, "POWER") == 0) (void)POWER(ten, thirty_nine);
    if (std::strcmp(which, "POWER207") == 0) (void)POWER(minus_one, two_pow_31);
    if (std::strcmp(which, "SINH") == 0) (void)SINH(eighty_nine);
    if (std::strcmp(which, "COSH") == 0) (void)COSH(eighty_nine);
    if (std::strcmp(which, "TANH") == 0) (void)TANH(minus_fifty);
    return 3;  // the call returned: no runtime error
}
