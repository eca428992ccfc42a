#include "charts/ahnentafel/ahnentafel_chart.h"

namespace kinrow {

// Not built yet.
Step runAhnentafelChart(Session&) { return Step::EndMenu; }

}  // namespace kinrow
