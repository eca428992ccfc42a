// The Ahnentafel chart run: every ancestor of the index under the banner of
// its generation, to the screen, AHNENTAF.TXT and the printer.
#pragma once

#include "session/run_state.h"
#include "session/step.h"

namespace kinrow {

// Started after the MainMenu's A and the RIN numbers question; ends through
// the chart trailer at the EndMenu.
Step runAhnentafelChart(Session& session);

}  // namespace kinrow
