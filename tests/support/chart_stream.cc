#include "support/chart_stream.h"

#include <vector>

#include "charts/ahnentafel/ahnentafel_chart.h"
#include "charts/descendant/descendant_fixture.h"
#include "support/index_file.h"
#include "support/scenario.h"
#include "support/paf_builder.h"
#include "support/session_fixture.h"

namespace kinrow::test {

std::string ahnentafelPrinterStream(int entries) {
  constexpr int People = 60;
  PafBuilder paf;
  for (int i = 1; i <= People; ++i) {
    PersonDetails person;
    person.sex = i % 2 ? 'M' : 'F';
    person.surname = syllableName(i % 700 + 100000);
    person.given1 = syllableName(i % 90 + 1000);
    person.given2 = syllableName(i % 40 + 2000);
    person.birthDate = pafDate(1700 + i % 200, i % 12 + 1, i % 28 + 1);
    person.birthPlace = {syllableName(i % 300 + 30000), syllableName(i % 50 + 40000), syllableName(i % 20 + 50000),
                         syllableName(i % 7 + 60000)};
    if (i % 3) {
      person.deathDate = pafDate(1760 + i % 200, i % 12 + 1, i % 27 + 1);
      person.deathPlace = {syllableName(i % 300 + 3000), syllableName(i % 50 + 4000), "", ""};
    }
    paf.person(person);
  }
  paf.family(1, 2);

  SessionFixture f;
  paf.writeTo(f.fs, "D");
  std::vector<AncestorIndexEntry> index;
  index.reserve(static_cast<std::size_t>(entries));
  for (int a = 1; a <= entries; ++a) {
    index.push_back(AncestorIndexEntry{static_cast<double>(a), static_cast<float>((a - 1) % People + 1)});
  }
  f.fs.putFile("D/kinrow.idx", indexFileBytes(index));
  f.useDataPath("D\\");
  f.state.printRinNumbers = "YES";
  f.type("P");
  runAhnentafelChart(f.session);
  return f.capture.bytes();
}

std::string descendantPrinterStream(int generations) {
  DescentLine line(generations, true);
  Scenario s;
  line.paf.writeTo(s.fs, DataDir);
  putIndex(s.fs, line.index);
  // The existing index, the descendant chart without RIN numbers from the
  // top of the line to the base individual, to the printer; then the end.
  s.type("C:\\PAF\re" "dn" + std::to_string(line.line.back()) + "\ry" "1\ry" "pLine of descent\rx" "qk");
  (void)s.run();
  return s.printer.bytes();
}

}  // namespace kinrow::test
