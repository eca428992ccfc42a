#include "charts/descendant/relationship_statement.h"

#include "charts/session_chart.h"
#include "text/number_text.h"

namespace kinrow {

std::string relationWords(int generation, char ancestorSex) {
  const std::string parent = ancestorSex == 'M' ? "father" : ancestorSex == 'F' ? "mother" : "parent";
  // A chart is at least two generations long; one that is not (only damaged
  // index numbers allow it) has no degree to name.
  if (generation < 2) return "ancestor of ";
  if (generation == 2) return parent + " of ";
  if (generation == 3) return "grand" + parent + " of ";
  if (generation == 4) return "greatgrand" + parent + " of ";
  return numberText(generation - 3) + " ggrand" + parent + " of ";
}

void writeRelationshipStatement(ChartDocument& doc, const DescendantChartText& chart, int generation) {
  doc.lineStatement(chart.ancestorName + " is the " + relationWords(generation, chart.ancestorSex) +
                    chart.descendantName);
}

}  // namespace kinrow

namespace kinrow {

void writeRelationshipStatement(Session& session, const DescendantChartText& chart, int generation) {
  ChartDocument doc = sessionChartDocument(session);
  writeRelationshipStatement(doc, chart, generation);
}

}  // namespace kinrow
