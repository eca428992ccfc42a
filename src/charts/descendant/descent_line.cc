#include "charts/descendant/descent_line.h"

#include <cmath>
#include <optional>

namespace kinrow {

namespace {

constexpr int PageFullLines = 52;
constexpr int LinesAfterPageBreak = 4;

// Whether two RINs (an index entry's, a chosen one) name one individual:
// the same record by the one rule of index RINs.
bool sameIndividual(double rin, double other) {
  const std::optional<std::int64_t> record = individualRecordOfIndexRin(rin);
  return record && record == individualRecordOfIndexRin(other);
}

// Whether `ancestorNumber` reaches `descendantNumber` by one or more
// halvings. A number that is equal to start with does not.
bool halvesTo(double ancestorNumber, double descendantNumber) {
  double number = ancestorNumber;
  while (number > descendantNumber) {
    const double child = std::floor(number / 2);
    if (child == number) return false;  // 0, -1 or an infinity: no further to go
    number = child;
    if (number == descendantNumber) return true;
  }
  return false;
}

class Walk {
 public:
  Walk(ChartRun& run, LastMarriage& lastMarriage, DescendantChartText& chart, AncestorIndexReader& index,
       std::uint64_t entryCount, double descendantRin)
      : run_(run),
        lastMarriage_(lastMarriage),
        chart_(chart),
        index_(index),
        entryCount_(entryCount),
        descendantRin_(descendantRin) {}

  WalkResult run(const LineCheck& check) {
    current_ = check.ancestorNumber;
    Next next = personEntry(check.ancestorRecordRin);
    if (next == Next::GenerationStep) next = generationStep();
    if (next == Next::Complete) return {WalkEnd::Complete, generation_};

    // The scan starts at the last record whatever the ancestor's entry did.
    std::uint64_t cursor = entryCount_;
    for (;;) {
      // Past the last record (after a spouse step) nothing matches.
      if (cursor > entryCount_) {
        --cursor;
        continue;
      }
      const AncestorIndexReader::Found found = index_.lastNumbered(cursor, current_, Loc::DescendantReadIndexWalk);
      if (found.record == 0) return {WalkEnd::Exhausted, generation_};
      cursor = found.record;
      next = kind_ == EntryKind::Person ? personEntry(found.entry.rin) : spouseEntry(found.entry.rin);
      if (next == Next::SpouseInIndex) cursor += 2;
      if (next == Next::GenerationStep) next = generationStep();
      if (next == Next::Complete) return {WalkEnd::Complete, generation_};
      --cursor;
      if (cursor == 0) return {WalkEnd::Exhausted, generation_};
    }
  }

 private:
  enum class Next { Complete, GenerationStep, SpouseInIndex, Scan };

  DescendantEntryRequest request(double rin, EntryKind kind) const { return {rin, kind, generation_, indent_}; }

  Next personEntry(double rin) {
    const PersonEntryReport report =
        writeDescendantEntry(run_, lastMarriage_, chart_, request(rin, EntryKind::Person));
    if (current_ == 1 && report.spouseFamily == 0) return Next::Complete;

    // A person of unknown sex takes the side the index gives: an even
    // number is a father, an odd one a mother. The base individual has no
    // such number and takes the side of the marriage that names him or her.
    bool asHusband = report.sex == 'M';
    if (report.sex != 'M' && report.sex != 'F') {
      asHusband = current_ > 1 ? std::fmod(current_, 2) == 0 : individualRecordOfIndexRin(rin) == report.husband;
    }
    const int spouseRin = asHusband ? report.wife : report.husband;
    currentRin_ = rin;
    if (spouseRin == 0) return Next::GenerationStep;

    kind_ = EntryKind::Spouse;
    if (current_ > 1) {
      current_ += asHusband ? 1 : -1;
      return Next::SpouseInIndex;
    }
    // The base individual's spouse is not in the index: straight from the
    // marriage.
    return spouseEntry(spouseRin);
  }

  Next spouseEntry(double rin) {
    writeDescendantEntry(run_, lastMarriage_, chart_, request(rin, EntryKind::Spouse));
    kind_ = EntryKind::Person;
    return Next::GenerationStep;
  }

  Next generationStep() {
    if (sameIndividual(currentRin_, descendantRin_) || current_ == 1) return Next::Complete;
    if (PrinterPort* printer = run_.out.printerPort(); printer && chart_.printerLines > PageFullLines) {
      printer->line("\f", Loc::DescendantPageBreak);
      for (int i = 0; i < LinesAfterPageBreak; ++i) printer->line("", Loc::DescendantPageBreakLines);
      chart_.printerLines = LinesAfterPageBreak;
    }
    current_ = std::floor(current_ / 2);
    ++generation_;
    if (generation_ > 9) indent_ = 9;
    return Next::Scan;
  }

  ChartRun& run_;
  LastMarriage& lastMarriage_;
  DescendantChartText& chart_;
  AncestorIndexReader& index_;
  std::uint64_t entryCount_;
  double descendantRin_;

  double current_ = 0;
  double currentRin_ = 0;
  int generation_ = 1;
  int indent_ = 8;
  EntryKind kind_ = EntryKind::Person;
};

}  // namespace

LineCheck checkDescentLine(AncestorIndexReader& index, std::uint64_t entryCount, double ancestorRin,
                           double descendantRin) {
  LineCheck check;
  const AncestorIndexReader::Found descendant = index.firstHolding(1, entryCount, descendantRin, Loc::DescendantReadIndex);
  if (descendant.record == 0) return check;
  check.descendantNumber = descendant.entry.ahnentafelNumber;

  for (std::uint64_t cursor = entryCount; cursor >= 1;) {
    const AncestorIndexReader::Found ancestor = index.lastHolding(cursor, ancestorRin, Loc::DescendantReadIndexAncestor);
    if (ancestor.record == 0) return check;
    if (halvesTo(ancestor.entry.ahnentafelNumber, check.descendantNumber)) {
      check.passed = true;
      check.record = ancestor.record;
      check.ancestorRecordRin = ancestor.entry.rin;
      check.ancestorNumber = ancestor.entry.ahnentafelNumber;
      return check;
    }
    cursor = ancestor.record - 1;
  }
  return check;
}

WalkResult walkDescentLine(ChartRun& run, LastMarriage& lastMarriage, DescendantChartText& chart,
                           AncestorIndexReader& index, std::uint64_t entryCount, const LineCheck& check,
                           double descendantRin) {
  return Walk(run, lastMarriage, chart, index, entryCount, descendantRin).run(check);
}

}  // namespace kinrow
