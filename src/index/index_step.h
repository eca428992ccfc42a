// The index step: offer the existing ancestor index of the data set, or
// build a new one from a base individual and a number of generations.
#pragma once

#include "flow/run_state.h"
#include "flow/step.h"

namespace kinrow {

// Always continues at the MainMenu with the index file closed.
Step runIndexStep(Session& session);

}  // namespace kinrow
