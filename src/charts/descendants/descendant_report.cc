#include "charts/descendants/descendant_report.h"

#include <algorithm>
#include <array>

namespace kinrow::descendants {

namespace {

using family::FamilyId;
using family::FamilyTree;
using family::PersonId;

struct SystemName {
  Numbering numbering;
  std::string_view name;
};

constexpr std::array<SystemName, 8> Systems{{
    {Numbering::DAboville, "daboville"},
    {Numbering::Henry, "henry"},
    {Numbering::HenryLetters, "henry-letters"},
    {Numbering::ModifiedHenry, "modified-henry"},
    {Numbering::Villiers, "villiers"},
    {Numbering::Meurgey, "meurgey"},
    {Numbering::Ngsq, "ngsq"},
    {Numbering::Register, "register"},
}};

bool depthFirst(Numbering n) {
  return n != Numbering::Meurgey && n != Numbering::Ngsq && n != Numbering::Register;
}

// What the report knows of a person it has reached as a child.
struct Reached {
  int entry = NoEntry;
  int listedUnder = NoEntry;
  int listNumber = 0;  // ngsq: the number of a child listed without an entry
  bool carriedOn = false;
  bool reached = false;
};

class Builder {
 public:
  Builder(const FamilyTree& tree, PersonId root, const ReportOptions& options)
      : tree_(tree), options_(options), reached_(static_cast<std::size_t>(tree.size())) {
    report_.numbering = options.numbering;
    report_.root = root;
    perGeneration_.assign(static_cast<std::size_t>(std::max(1, options.generations)) + 2, 0);
  }

  DescendantReport run() {
    const PersonId root = report_.root;
    if (root < 0 || root >= tree_.size()) return std::move(report_);
    reached_[static_cast<std::size_t>(root)].reached = true;
    ReportEntry first;
    first.person = root;
    first.generation = 1;
    first.serial = 1;
    perGeneration_[1] = 1;
    addEntry(std::move(first));
    report_.generations = 1;

    if (depthFirst(options_.numbering)) {
      // Depth first: an entry is listed when it is visited, and visiting
      // the children it reached first comes next, the first child first.
      std::vector<int> stack{0};
      std::vector<int> visitOrder;
      visitOrder.reserve(64);
      while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        visitOrder.push_back(at);
        const std::size_t before = report_.entries.size();
        list(at);
        for (std::size_t e = report_.entries.size(); e > before; --e) stack.push_back(static_cast<int>(e - 1));
      }
      reorder(visitOrder);
    } else {
      // A generation at a time: the entries are their own queue.
      for (std::size_t at = 0; at < report_.entries.size(); ++at) list(static_cast<int>(at));
    }
    finish();
    return std::move(report_);
  }

 private:
  int addEntry(ReportEntry entry) {
    const int index = static_cast<int>(report_.entries.size());
    reached_[static_cast<std::size_t>(entry.person)].entry = index;
    report_.entries.push_back(std::move(entry));
    return index;
  }

  bool hasChildren(PersonId person) const {
    for (FamilyId f : tree_.person(person).spouseFamilies)
      if (f >= 0 && f < static_cast<FamilyId>(tree_.families.size()) && !tree_.family(f).children.empty()) return true;
    return false;
  }

  // The serial a child takes when it is numbered: a running number of its
  // generation (meurgey) or of the whole report (ngsq, register).
  int childSerial(int generation) {
    switch (options_.numbering) {
      case Numbering::Meurgey:
        return ++perGeneration_[static_cast<std::size_t>(generation)];
      case Numbering::Ngsq:
      case Numbering::Register:
        return ++running_;
      default:
        return 0;
    }
  }

  // The marriages of the entry and, above the last generation, the
  // children of each, reaching those not reached before.
  void list(int at) {
    const PersonId person = report_.entries[static_cast<std::size_t>(at)].person;
    const int generation = report_.entries[static_cast<std::size_t>(at)].generation;
    const bool withChildren = generation < options_.generations;
    std::vector<MarriagePlace> marriages;
    std::vector<PersonId> listed;  // a child named twice in the data is listed once
    int place = 0;
    for (FamilyId f : tree_.person(person).spouseFamilies) {
      if (f < 0 || f >= static_cast<FamilyId>(tree_.families.size())) continue;
      if (std::any_of(marriages.begin(), marriages.end(), [f](const MarriagePlace& m) { return m.family == f; }))
        continue;
      MarriagePlace marriage;
      marriage.family = f;
      marriage.spouse = tree_.family(f).otherPartner(person);
      if (withChildren) {
        for (PersonId child : tree_.childrenByBirth(f)) {
          if (child < 0 || child >= tree_.size()) continue;
          if (std::find(listed.begin(), listed.end(), child) != listed.end()) continue;
          listed.push_back(child);
          ChildPlace c;
          c.person = child;
          c.relation = tree_.childRelation(f, child).value_or(family::ChildRelation::Unspecified);
          c.place = ++place;
          Reached& r = reached_[static_cast<std::size_t>(child)];
          if (!r.reached) {
            r.reached = true;
            r.listedUnder = at;
            c.here = true;
            const int childGeneration = generation + 1;
            report_.generations = std::max(report_.generations, childGeneration);
            r.carriedOn = childGeneration < options_.generations && hasChildren(child);
            const bool numbered = options_.numbering != Numbering::Register || r.carriedOn;
            const int serial = numbered ? childSerial(childGeneration) : 0;
            if (!isRecordSystem(options_.numbering) || r.carriedOn) {
              ReportEntry entry;
              entry.person = child;
              entry.generation = childGeneration;
              entry.place = c.place;
              entry.serial = serial;
              entry.parentEntry = at;
              c.entry = addEntry(std::move(entry));
            } else {
              r.listNumber = serial;
              ++report_.listedOnly;
            }
          } else {
            c.entry = r.entry;
          }
          c.listNumber = r.entry == NoEntry ? r.listNumber : 0;
          c.carriedOn = r.carriedOn;
          c.listedUnder = r.listedUnder;
          marriage.children.push_back(std::move(c));
        }
      }
      marriages.push_back(std::move(marriage));
    }
    report_.entries[static_cast<std::size_t>(at)].marriages = std::move(marriages);
  }

  // Puts the entries in the order they were visited.
  void reorder(const std::vector<int>& order) {
    std::vector<int> newIndex(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) newIndex[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    const auto mapped = [&newIndex](int e) { return e == NoEntry ? NoEntry : newIndex[static_cast<std::size_t>(e)]; };
    std::vector<ReportEntry> entries;
    entries.reserve(order.size());
    for (int old : order) entries.push_back(std::move(report_.entries[static_cast<std::size_t>(old)]));
    for (ReportEntry& e : entries) {
      e.parentEntry = mapped(e.parentEntry);
      for (MarriagePlace& m : e.marriages)
        for (ChildPlace& c : m.children) {
          c.entry = mapped(c.entry);
          c.listedUnder = mapped(c.listedUnder);
        }
    }
    report_.entries = std::move(entries);
  }

  void finish() {
    report_.entryOf.assign(static_cast<std::size_t>(tree_.size()), NoEntry);
    for (std::size_t i = 0; i < report_.entries.size(); ++i)
      report_.entryOf[static_cast<std::size_t>(report_.entries[i].person)] = static_cast<int>(i);
    for (ReportEntry& e : report_.entries)
      for (MarriagePlace& m : e.marriages)
        if (m.spouse >= 0 && m.spouse < tree_.size()) m.spouseEntry = report_.entryOf[static_cast<std::size_t>(m.spouse)];
  }

  const FamilyTree& tree_;
  ReportOptions options_;
  DescendantReport report_;
  std::vector<Reached> reached_;
  std::vector<int> perGeneration_;
  int running_ = 1;  // ngsq and register: the person is 1
};

}  // namespace

std::string_view numberingName(Numbering numbering) {
  for (const SystemName& s : Systems)
    if (s.numbering == numbering) return s.name;
  return "daboville";
}

std::optional<Numbering> numberingNamed(std::string_view name) {
  for (const SystemName& s : Systems)
    if (s.name == name) return s.numbering;
  return std::nullopt;
}

std::string numberingNames() {
  std::string names;
  for (const SystemName& s : Systems) {
    if (!names.empty()) names += ", ";
    names += s.name;
  }
  return names;
}

bool isRecordSystem(Numbering numbering) { return numbering == Numbering::Ngsq || numbering == Numbering::Register; }

std::string henrySign(Numbering form, int place) {
  if (place >= 1 && place <= 9) return std::string(1, static_cast<char>('0' + place));
  // Henry's own gives the tenth child X and goes on with the letters from
  // A, leaving X out; the common computer form takes the letters from A
  // for the tenth.
  static constexpr std::string_view AfterX = "ABCDEFGHIJKLMNOPQRSTUVWYZ";
  static constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (form == Numbering::Henry) {
    if (place == 10) return "X";
    if (place >= 11 && place - 11 < static_cast<int>(AfterX.size())) return std::string(1, AfterX[static_cast<std::size_t>(place - 11)]);
  } else if (form == Numbering::HenryLetters) {
    if (place >= 10 && place - 10 < static_cast<int>(Letters.size())) return std::string(1, Letters[static_cast<std::size_t>(place - 10)]);
  }
  return "(" + std::to_string(place) + ")";
}

std::string villiersLetters(int generation) {
  // a ... z, then aa, ab ... as columns are lettered: a letter group is
  // always ended by the digits of a place, so the number reads back.
  std::string letters;
  for (int n = std::max(1, generation); n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('a' + (n - 1) % 26));
  return letters;
}

std::string romanNumeral(int value, bool lowerCase) {
  static constexpr std::array<std::pair<int, std::string_view>, 13> Parts{{
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"},
  }};
  std::string text;
  for (const auto& [amount, letters] : Parts)
    while (value >= amount) {
      text += letters;
      value -= amount;
    }
  if (lowerCase)
    for (char& c : text) c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string entryNumber(const DescendantReport& report, int entry) {
  const ReportEntry& e = report.entries[static_cast<std::size_t>(entry)];
  switch (report.numbering) {
    case Numbering::Meurgey:
      return e.generation == 1 ? romanNumeral(1, false)
                               : romanNumeral(e.generation, false) + "-" + std::to_string(e.serial);
    case Numbering::Ngsq:
    case Numbering::Register:
      return std::to_string(e.serial);
    default:
      break;
  }
  // The places on the line from the person down to the entry.
  int line[MostGenerations + 1];
  int depth = 0;
  for (int at = entry; at != NoEntry && depth <= MostGenerations;
       at = report.entries[static_cast<std::size_t>(at)].parentEntry) {
    line[depth++] = report.entries[static_cast<std::size_t>(at)].place;
  }
  std::string number = report.numbering == Numbering::Villiers ? villiersLetters(1) : "1";
  if (report.numbering == Numbering::Villiers && depth > 1) number.clear();
  for (int k = depth - 2, generation = 2; k >= 0; --k, ++generation) {
    const int place = line[k];
    if (report.numbering == Numbering::DAboville) {
      number += '.';
      number += std::to_string(place);
    } else if (report.numbering == Numbering::Villiers) {
      number += villiersLetters(generation);
      number += std::to_string(place);
    } else {
      number += henrySign(report.numbering, place);
    }
  }
  return number;
}

std::string numberOf(const DescendantReport& report, const ChildPlace& child) {
  if (child.entry != NoEntry) return entryNumber(report, child.entry);
  return child.listNumber > 0 ? std::to_string(child.listNumber) : std::string();
}

DescendantReport buildReport(const FamilyTree& tree, PersonId root, const ReportOptions& options) {
  ReportOptions o = options;
  o.generations = std::clamp(o.generations, 1, MostGenerations);
  return Builder(tree, root, o).run();
}

}  // namespace kinrow::descendants
