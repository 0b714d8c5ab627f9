/*
 * Hands the process arguments to RunProgram and returns its exit code.
 */
#include "ui/program.h"

int main(int argc, char** argv) { return zektrel::RunProgram(argc, argv); }
