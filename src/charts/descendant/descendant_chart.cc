#include "charts/descendant/descendant_chart.h"

namespace kinrow {

// Not built yet.
Step runDescendantChart(Session&) { return Step::EndMenu; }

}  // namespace kinrow
