// e.cpp - E: the library's constant e.
//
// Returns the 48-bit real nearest 2.718281829 (82 37 59 54 F8 2D), exactly
// 2.71828182899844250641763210296630859375, about 5.4e-10 above e. This is
// deliberately not the real nearest e (82 A3 58 54 F8 2D, what the
// exponential gives for 1): programs written against this library expect
// exactly this constant. Touches no flag.
#include <qv/qvcalc.h>

qv_real48 E(void) { return qv_real48{{0x82, 0x37, 0x59, 0x54, 0xF8, 0x2D}}; }
