// A small family in C:\PAF and an ancestor index written entry by entry, for
// driving the Ahnentafel chart run in a session.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/ahnentafel/ahnentafel_chart.h"
#include "index/ancestor_index.h"
#include "support/paf_builder.h"
#include "support/session_fixture.h"
#include "support/index_file.h"
#include "support/text_lines.h"

namespace kinrow::test {

struct AhnentafelFixture : SessionFixture {
  PafBuilder paf;
  std::vector<AncestorIndexEntry> index;

  AhnentafelFixture() { useDataPath("C:\\PAF\\"); }

  void add(double ahnentafelNumber, float rin) { index.push_back({ahnentafelNumber, rin}); }

  // Writes the data set and the index, types the output key and runs the
  // chart; returns the step it ends in.
  Step run(std::string_view outputKey) {
    paf.writeTo(fs, "C:/PAF");
    writeIndex();
    type(outputKey);
    return runAhnentafelChart(session);
  }
  void writeIndex() { fs.putFile("C:/PAF/kinrow.idx", indexFileBytes(index)); }

  std::string chartFile() const { return fs.text("C:/PAF/AHNENTAF.TXT"); }
};

inline PersonDetails personDetails(char sex, const std::string& surname, const std::string& given1 = "",
                             const std::string& given2 = "") {
  PersonDetails details;
  details.sex = sex;
  details.surname = surname;
  details.given1 = given1;
  details.given2 = given2;
  return details;
}

inline PlaceDetails place(const std::string& level1, const std::string& level2 = "", const std::string& level3 = "",
                       const std::string& level4 = "") {
  PlaceDetails details;
  details.level1 = level1;
  details.level2 = level2;
  details.level3 = level3;
  details.level4 = level4;
  return details;
}

}  // namespace kinrow::test
