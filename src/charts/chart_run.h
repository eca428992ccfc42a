// What a chart is written from and to, handed to the chart writers by the
// dialogue and by the chart commands alike: the data set's files, the
// chart's options and its document. The ancestor index is handed over beside
// it, as each chart reads it its own way.
#pragma once

#include "charts/chart_document.h"
#include "io/file_table.h"
#include "io/locations.h"

namespace kinrow {

// The three PAF files of the data set being charted, open for reading.
class ChartFiles {
 public:
  virtual ~ChartFiles() = default;
  virtual RecordChannel& individuals() = 0;
  virtual RecordChannel& names() = 0;
  virtual RecordChannel& marriages() = 0;
  // The marriages file as the Ahnentafel chart reads the base person's
  // marriage: the dialogue closes and opens it afresh there, each a step
  // of its own; files held open for a whole command are simply reused.
  virtual RecordChannel& reopenMarriages(Loc /*closeAt*/, Loc /*openAt*/) { return marriages(); }
};

struct ChartRun {
  ChartFiles& files;
  ChartDocument& doc;
  bool printRinNumbers = false;
};

}  // namespace kinrow
