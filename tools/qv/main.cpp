// main.cpp - the qv program: the command runs on the standard streams.
#include "tools/qv/cli.h"

int main(int argc, char **argv) { return qv_main(argc, argv); }
