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

void writeRelationshipStatement(ChartOutput& out, const DescendantChartText& chart, int generation) {
  const std::string sentence =
      chart.ancestorName + " is the " + relationWords(generation, chart.ancestorSex) + chart.descendantName;
  if (Screen* screen = out.screen()) {
    screen->setColour(NormalColour);
    screen->lineEnd();
    screen->tabToColumn(6);
    screen->print(sentence, true);
  }

  const std::string line = std::string(6, ' ') + sentence;
  out.toFile("", Loc::DescendantStatementGapFile);
  out.toFile(line, Loc::DescendantStatementFile);
  out.toPrinter("", Loc::DescendantStatementGapPrinter);
  out.toPrinter(line, Loc::DescendantStatementPrinter);
}

}  // namespace kinrow

namespace kinrow {

void writeRelationshipStatement(Session& session, const DescendantChartText& chart, int generation) {
  ChartOutput out = sessionChartOutput(session);
  writeRelationshipStatement(out, chart, generation);
}

}  // namespace kinrow
