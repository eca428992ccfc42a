// KINROW: charts from a PAF 2.x data set on a text terminal.
#include "cli/command_line.h"

int main(int argc, char** argv) { return kinrow::cli::runCommandLine(argc, argv); }
