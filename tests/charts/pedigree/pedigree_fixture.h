// A data set from a few lines of C++, opened as a chart command opens one,
// and the pedigree's plan, facts and pages made from it; a measure of fixed
// letter widths for the layout.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "charts/pedigree/pedigree_layout.h"
#include "charts/pedigree/pedigree_people.h"
#include "charts/pedigree/pedigree_plan.h"
#include "cli/chart_source.h"
#include "support/memory_file_system.h"
#include "support/paf_builder.h"

namespace kinrow::pedigree::test {

// Every letter 0.6 of the size wide, 0.65 in bold; a character of several
// UTF-8 bytes is one letter.
class FixedMeasure : public TextMeasure {
 public:
  double width(std::string_view utf8, bool bold) const override {
    double letters = 0;
    for (char c : utf8)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++letters;
    return letters * (bold ? 0.65 : 0.6);
  }
};

constexpr PageSize A4{595.276, 841.89};

struct PedigreeFixture {
  kinrow::test::MemoryFileSystem fs;
  std::ostringstream err;
  std::unique_ptr<cli::ChartSource> source;

  explicit PedigreeFixture(const kinrow::test::PafBuilder& paf) {
    paf.writeTo(fs, "/data/tree");
    source = std::make_unique<cli::ChartSource>(fs, "/data/tree", err, false);
  }

  PedigreePlan plan(int rin, int generations, PlanOptions options = {}) {
    options.generations = generations;
    return planFromIndex(source->buildIndex(rin, generations), options);
  }
  PeopleFacts facts(const PedigreePlan& plan) {
    return readPeopleFacts(plan, source->individuals(), source->marriages(), source->names());
  }
};

}  // namespace kinrow::pedigree::test
