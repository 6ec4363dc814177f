// calc_loops_cxx.cpp - the loops of calc_loops.h as a C++ program builds
// them (the same bodies as calc_loops_c.c, compiled as C++).
#define QV_BENCH_FORM cxx
#include "bench/calc_loops_body.h"
