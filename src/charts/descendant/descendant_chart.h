// The descendant line chart run: an ancestor and a descendant chosen, the
// line between them checked in the index and printed generation by
// generation, closed by the sentence naming the relationship.
#pragma once

#include "flow/run_state.h"
#include "flow/step.h"

namespace kinrow {

// Started after the MainMenu's D and the RIN numbers question, on a cleared
// screen with chartRole "Ancestor". Ends at the EndMenu through the chart
// trailer, or at the MainMenu or EndMenu through its Re-enter/Quit prompt.
Step runDescendantChart(Session& session);

}  // namespace kinrow
