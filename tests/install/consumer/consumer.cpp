// consumer.cpp - the outside program of consumer.c built as C++11: the
// installed headers serve a C++ program unchanged, through the same calls.
#include "consumer.c"
