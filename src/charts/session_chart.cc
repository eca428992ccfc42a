#include "charts/session_chart.h"

#include "paf/records.h"

namespace kinrow {

RecordChannel& SessionChartFiles::reopenMarriages(Loc closeAt, Loc openAt) {
  session_.files.close(FileSlot::Marriages, closeAt);
  return session_.files.open(FileSlot::Marriages, session_.state.fileName(PafFile::Marriages), MarriageRecordLength,
                             RecordAccess::ReadOnly, openAt);
}

ChartDocument sessionChartDocument(Session& session) {
  const OutputTarget& outputs = session.state.outputs;
  return ChartDocument(&session.screen, outputs.disk ? session.files.text() : nullptr,
                     outputs.printer ? &session.printer : nullptr);
}

}  // namespace kinrow
