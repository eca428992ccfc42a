// The dialogue's side of the chart writers: the data set's files as the
// session's file table holds them in their slots, and the sinks as the
// output switches say (the screen always).
#pragma once

#include "charts/chart_run.h"
#include "session/run_state.h"

namespace kinrow {

class SessionChartFiles final : public ChartFiles {
 public:
  explicit SessionChartFiles(Session& session) : session_(session) {}
  RecordChannel& individuals() override { return session_.files.records(FileSlot::Individuals); }
  RecordChannel& names() override { return session_.files.records(FileSlot::Names); }
  RecordChannel& marriages() override { return session_.files.records(FileSlot::Marriages); }
  RecordChannel& reopenMarriages(Loc closeAt, Loc openAt) override;

 private:
  Session& session_;
};

// The document on the screen, the chart file when the disk switch is on
// and the printer when the printer switch is on, as they are now: made
// after the chart file is created.
ChartDocument sessionChartDocument(Session& session);

// Everything a chart writer needs from the session.
struct SessionChart {
  explicit SessionChart(Session& session)
      : files(session), doc(sessionChartDocument(session)), run{files, doc, session.state.printRinNumbers == "YES"} {}
  SessionChart(const SessionChart&) = delete;
  SessionChart& operator=(const SessionChart&) = delete;

  SessionChartFiles files;
  ChartDocument doc;
  ChartRun run;
};

}  // namespace kinrow
