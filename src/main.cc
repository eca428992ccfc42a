// KINROW: charts from a PAF 2.x data set on a text terminal.
#include "flow/program.h"
#include "platform/posix_platform.h"

int main() { return kinrow::runOnPosix([](kinrow::Platform& platform) { return kinrow::runProgram(platform); }); }
