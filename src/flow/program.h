// One run of KINROW on a platform: the step machine from the title screen to
// the end of the program.
#pragma once

#include "platform/platform.h"

namespace kinrow {

// Runs the whole dialogue and returns the exit status: ExitNormal after
// quitProgram, ExitAborted after Abort at the error prompt, ExitInputEnded
// when the keyboard input ran out.
int runProgram(Platform& platform);

}  // namespace kinrow
