/* calc_loops_c.c - the loops of calc_loops.h as a C program builds them. */
#define QV_BENCH_FORM c
#include "bench/calc_loops_body.h"
