/*
 * Hands the command line to RunZkt and exits with its status.
 */
#include "cli/zkt_app.h"

int main(int argc, char** argv) { return zektrel::RunZkt(argc, argv); }
