/* inline_calls.c - the qvcalc functions called as a C program calls them,
 * through the inline call forms of <qv/qvcalc.h> (inline_calls_body.h). */
#define QV_TEST_INLINE_CALL inline_call_c
#include "inline_calls_body.h"
