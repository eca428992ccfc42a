// The index step: offer the existing ancestor index of the data set, or
// build a new one from a base individual and a number of generations.
#pragma once

#include <cstdint>

#include "session/run_state.h"
#include "session/step.h"

namespace kinrow {

// Always continues at the MainMenu with the index file closed.
Step runIndexStep(Session& session);
// The same with another entry limit than the index's own, so the full-index
// path can be reached on a small data set.
Step runIndexStep(Session& session, std::uint64_t maxEntries);

}  // namespace kinrow
