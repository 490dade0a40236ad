/*
 * Runs the endpeek tool on the arguments, writing to stdout.
 */
#include <cstdio>

#include "endpeek.h"

int main(int argc, char** argv) { return ov::RunEndpeek(argc, argv, stdout); }
