#include "charts/descendant/descendant_entry.h"

#include <cmath>
#include <optional>

#include "charts/session_chart.h"
#include "text/number_text.h"
#include "index/ancestor_index.h"
#include "paf/decode_date.h"
#include "paf/load_individual.h"
#include "paf/records.h"

namespace kinrow {

namespace {

std::string withoutLeadingSeparators(const std::string& given) {
  const std::size_t start = given.find_first_not_of(", ");
  return start == std::string::npos ? std::string() : given.substr(start);
}

// The given names without their separators, then the surname, always with
// the three blanks between the parts.
std::string nameText(const PersonSummary& person) {
  return withoutLeadingSeparators(person.givenName1) + " " + withoutLeadingSeparators(person.givenName2) + " " +
         withoutLeadingSeparators(person.givenName3) + " " + person.surname;
}

std::string rinText(const ChartRun& run, double rin) {
  if (!run.printRinNumbers) return "";
  return "  (" + digitsText(rin) + ")";
}

struct EventLine {
  std::string label;  // five characters
  std::string date;
  std::string place;
};

// The marriage place as the marriage line shows it: a level after the first
// stays only when the first level (for level 4: level 3) is there too.
std::string joinMarriagePlace(const std::array<std::string, 4>& levels) {
  const std::string& level1 = levels[0];
  const std::string level2 = !level1.empty() && !levels[1].empty() ? ", " + levels[1] : "";
  const std::string level3 = !level1.empty() && !levels[2].empty() ? ", " + levels[2] : "";
  const std::string level4 = !level3.empty() && !levels[3].empty() ? ", " + levels[3] : "";
  return level1 + level2 + level3 + level4;
}

class EntryWriter {
 public:
  EntryWriter(ChartRun& run, LastMarriage& marriage, DescendantChartText& chart, const DescendantEntryRequest& request)
      : run_(run), doc_(run.doc), marriage_(marriage), chart_(chart), request_(request) {}

  PersonEntryReport write() {
    RecordChannel& individuals = run_.files.individuals();
    RecordChannel& names = run_.files.names();
    const std::optional<std::int64_t> record = individualRecordOfIndexRin(request_.rin);
    const LoadedIndividual loaded = loadIndividual(individuals, names, record.value_or(-1));
    const PersonSummary& person = loaded.summary;
    const std::string name = nameText(person);
    const std::string rin = rinText(run_, record ? static_cast<double>(*record) : request_.rin);
    const bool isPerson = request_.kind == EntryKind::Person;

    writeNameLine(name, rin);
    if (isPerson) {
      if (request_.generation == 1) {
        chart_.ancestorName = name;
        chart_.ancestorSex = loaded.record.sex;
      }
      chart_.descendantName = name;
    }

    if (!person.birthDateText.empty()) {
      writeEventLine({"Born:", person.birthDateText, joinPlace(person.birthPlaceText)});
    } else if (!person.christeningDateText.empty()) {
      writeEventLine({"Chri:", person.christeningDateText, joinPlace(person.christeningPlaceText)});
    }
    if (!person.deathDateText.empty()) {
      writeEventLine({"Died:", person.deathDateText, joinPlace(person.deathPlaceText)});
    } else if (!person.burialDateText.empty()) {
      writeEventLine({"Buri:", person.burialDateText, joinPlace(person.burialPlaceText)});
    }

    LastMarriage& marriage = marriage_;
    if (!marriage.dateText.empty()) {
      if (!isPerson) writeEventLine({"Marr:", marriage.dateText, joinMarriagePlace(marriage.placeTexts)});
      chart_.printerLines += doc_.lineMarriageEnd();
    }

    PersonEntryReport report;
    if (!isPerson) return report;
    report.sex = loaded.record.sex;
    report.spouseFamily = loaded.record.spouseFamily;
    const int marriageRead = request_.marriage > 0 ? request_.marriage : report.spouseFamily;
    if (marriageRead > 0) {
      const MarriageRecord record = readMarriageRecord(run_.files.marriages(),
                                                       marriageRead, Loc::DescendantReadMarriage);
      marriage.dateText = decodePafDate(record.marriageDate);
      for (std::size_t level = 0; level < 4; ++level)
        marriage.placeTexts[level] = readNamePiece(names, record.marriagePlace[level]);
      report.husband = record.husband;
      report.wife = record.wife;
    }
    return report;
  }

 private:
  void writeNameLine(const std::string& name, const std::string& rin) {
    const std::string nameAndRin = name + rin;
    if (request_.kind == EntryKind::Person) {
      chart_.printerLines += doc_.linePerson(request_.generation, nameAndRin);
    } else {
      chart_.printerLines += doc_.lineSpouse(request_.generation, request_.eventIndent, nameAndRin);
    }
  }

  void writeEventLine(const EventLine& event) {
    chart_.printerLines += doc_.lineEvent(request_.eventIndent, event.label, event.date, event.place);
  }

  ChartRun& run_;
  ChartDocument& doc_;
  LastMarriage& marriage_;
  DescendantChartText& chart_;
  const DescendantEntryRequest& request_;
};

}  // namespace

PersonEntryReport writeDescendantEntry(ChartRun& run, LastMarriage& lastMarriage, DescendantChartText& chart,
                                       const DescendantEntryRequest& request) {
  return EntryWriter(run, lastMarriage, chart, request).write();
}

PersonEntryReport writeDescendantEntry(Session& session, DescendantChartText& chart,
                                       const DescendantEntryRequest& request) {
  SessionChart parts(session);
  return writeDescendantEntry(parts.run, session.state.lastMarriage, chart, request);
}

}  // namespace kinrow
