// inline_calls_cxx.cpp - the qvcalc functions called as a C++ program calls
// them, through the inline call forms of <qv/qvcalc.h> (the same body as
// inline_calls.c, compiled as C++).
#define QV_TEST_INLINE_CALL inline_call_cxx
#include "inline_calls_body.h"
