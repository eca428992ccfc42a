#include "charts/descendant/descent_line.h"

#include <cmath>
#include <optional>

#include "paf/records.h"

namespace kinrow {

namespace {

constexpr int PageFullLines = 52;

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
    Next next = personEntry(check.ancestorRecordRin, check.record);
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
      next = kind_ == EntryKind::Person ? personEntry(found.entry.rin, found.record) : spouseEntry(found.entry.rin);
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

  // The marriage of the couple on the line above number `current_`, whose
  // person stands at index record `record`: the parents' marriage of the
  // child on the line (number current_ / 2, in a record below), when it
  // names the person as one of its partners; 0 when the index or the data
  // say otherwise, and the person's own marriage is taken instead. A person
  // married more than once is thus shown beside the spouse, and with the
  // marriage, that the line runs through.
  int marriageOnTheLine(double rin, std::uint64_t record) {
    if (record <= 1) return 0;
    const AncestorIndexReader::Found child =
        index_.lastNumbered(record - 1, std::floor(current_ / 2), Loc::DescendantReadIndexChild);
    if (child.record == 0) return 0;
    const std::optional<std::int64_t> childRecord = individualRecordOfIndexRin(child.entry.rin);
    const std::optional<std::int64_t> self = individualRecordOfIndexRin(rin);
    if (!childRecord || !self) return 0;
    const int family =
        readIndividualRecord(run_.files.individuals(), *childRecord, Loc::DescendantReadChild).parentFamily;
    if (family <= 0) return 0;
    const MarriageRecord marriage =
        readMarriageRecord(run_.files.marriages(), family, Loc::DescendantReadChildMarriage);
    return marriage.husband == *self || marriage.wife == *self ? family : 0;
  }

  Next personEntry(double rin, std::uint64_t record) {
    // The couple on the line is the marriage of the child below the person;
    // the descendant at the end of the line (and the base individual) has
    // none on it and is shown with his or her own marriage.
    const bool endOfLine = current_ == 1 || sameIndividual(rin, descendantRin_);
    DescendantEntryRequest entry = request(rin, EntryKind::Person);
    if (!endOfLine) entry.marriage = marriageOnTheLine(rin, record);
    const PersonEntryReport report = writeDescendantEntry(run_, lastMarriage_, chart_, entry);
    if (current_ == 1 && report.spouseFamily == 0) return Next::Complete;

    // The spouse is the marriage's other partner, whoever is recorded as
    // husband and as wife (a woman as husband, a couple of one sex). Only
    // a marriage that names the person as neither falls back on the sex,
    // and for a person of unknown sex on the side the index gives.
    const std::optional<std::int64_t> self = individualRecordOfIndexRin(rin);
    int spouseRin = 0;
    if (self && *self == report.husband) {
      spouseRin = report.wife;
    } else if (self && *self == report.wife) {
      spouseRin = report.husband;
    } else {
      bool asHusband = report.sex == 'M';
      if (report.sex != 'M' && report.sex != 'F') asHusband = current_ > 1 && std::fmod(current_, 2) == 0;
      spouseRin = asHusband ? report.wife : report.husband;
    }
    currentRin_ = rin;
    if (spouseRin == 0) return Next::GenerationStep;

    kind_ = EntryKind::Spouse;
    if (!endOfLine) {
      // The other parent of the child on the line is the person's
      // neighbour in the index: a father's number is even, the mother's
      // the next one up.
      current_ += std::fmod(current_, 2) == 0 ? 1 : -1;
      return Next::SpouseInIndex;
    }
    // At the ends of the line the spouse is the marriage's own.
    return spouseEntry(spouseRin);
  }

  Next spouseEntry(double rin) {
    writeDescendantEntry(run_, lastMarriage_, chart_, request(rin, EntryKind::Spouse));
    kind_ = EntryKind::Person;
    return Next::GenerationStep;
  }

  Next generationStep() {
    if (sameIndividual(currentRin_, descendantRin_) || current_ == 1) return Next::Complete;
    if (run_.doc.printer() && chart_.printerLines > PageFullLines) chart_.printerLines = run_.doc.linePageBreak();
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
