#include "charts/descendants/report_paragraphs.h"

#include <array>

#include "picture/text_measure.h"

namespace kinrow::descendants {

namespace {

using family::Event;
using family::EventKind;
using family::FamilyTree;
using family::Person;
using family::PersonId;

constexpr std::string_view EnDash = "\xE2\x80\x93";
constexpr std::string_view NoName = "[no name]";

std::string eventLabel(EventKind kind) {
  switch (kind) {
    case EventKind::Birth:
      return "b.";
    case EventKind::Christening:
      return "chr.";
    case EventKind::Baptism:
      return "bapt.";
    case EventKind::Death:
      return "d.";
    case EventKind::Burial:
      return "bur.";
    case EventKind::Marriage:
      return "m.";
    case EventKind::Divorce:
      return "div.";
    case EventKind::Other:
      break;
  }
  return "";
}

// "5 Jan 1850 in Boston", "in Boston", "5 Jan 1850"; empty when neither.
std::string whenAndWhere(const Event& e) {
  std::string text = readableText(e.date.text());
  if (e.place.known()) {
    if (!text.empty()) text += ' ';
    text += "in " + readableText(e.place.text);
  }
  return text;
}

// "b. 5 Jan 1850 in Boston; d. 1920", empty when there is neither.
std::string lifeText(const Person& p) {
  std::string text;
  for (const Event* e : {p.birthOrChristening(), p.deathOrBurial()}) {
    if (e == nullptr) continue;
    const std::string detail = whenAndWhere(*e);
    if (detail.empty()) continue;
    if (!text.empty()) text += "; ";
    text += eventLabel(e->kind) + " " + detail;
  }
  return text;
}

std::string yearsText(const Person& p) {
  const Event* b = p.birthOrChristening();
  const Event* d = p.deathOrBurial();
  const std::string born = b ? b->date.yearText() : std::string();
  const std::string died = d ? d->date.yearText() : std::string();
  if (!born.empty() && !died.empty()) return born + std::string(EnDash) + died;
  if (!born.empty()) return eventLabel(b->kind) + " " + born;
  if (!died.empty()) return eventLabel(d->kind) + " " + died;
  return "";
}

std::string relationText(family::ChildRelation relation) {
  switch (relation) {
    case family::ChildRelation::Adopted:
      return "adopted";
    case family::ChildRelation::Foster:
      return "foster child";
    case family::ChildRelation::Sealing:
      return "sealed";
    default:
      return "";
  }
}

class Writer {
 public:
  Writer(const FamilyTree& tree, const DescendantReport& report, const ParagraphOptions& options,
         const std::function<void(const Paragraph&)>& take)
      : tree_(tree), report_(report), options_(options), take_(take), record_(isRecordSystem(report.numbering)) {}

  void run() {
    if (report_.entries.empty()) return;
    start(ParagraphKind::Title, 0);
    plain("Descendants of " + name(report_.root));
    emit();
    const bool byGeneration = record_ || report_.numbering == Numbering::Meurgey;
    int generation = 0;
    for (std::size_t i = 0; i < report_.entries.size(); ++i) {
      const ReportEntry& e = report_.entries[i];
      if (byGeneration && e.generation != generation) {
        generation = e.generation;
        start(ParagraphKind::GenerationHeading, 0);
        plain("Generation " + (report_.numbering == Numbering::Meurgey ? romanNumeral(generation, false)
                                                                         : std::to_string(generation)));
        emit();
      }
      entry(static_cast<int>(i));
    }
  }

 private:
  const Person& person(PersonId id) const { return tree_.person(id); }

  // The name whole, made once for each person: a person is named in an
  // entry, in a parent's list and in every heading of a list of children.
  const std::string& name(PersonId id) {
    static const std::string unknown = "an unknown partner";
    if (id == family::NoPerson) return unknown;
    if (names_.empty()) names_.resize(static_cast<std::size_t>(tree_.size()));
    std::string& kept = names_[static_cast<std::size_t>(id)];
    if (kept.empty()) {
      const family::Name* n = person(id).name();
      if (n != nullptr) kept = readableText(n->prefix.empty() ? n->full() : n->prefix + " " + n->full());
      if (kept.empty()) kept = NoName;
    }
    return kept;
  }

  void start(ParagraphKind kind, int depth, std::string anchor = {}) {
    p_.kind = kind;
    p_.depth = depth;
    p_.anchor = std::move(anchor);
    p_.runs.clear();
    p_.plus.clear();
    p_.number.clear();
    p_.numeral.clear();
    p_.numberLink.clear();
  }
  void add(std::string text, RunStyle style = RunStyle::Plain, std::string link = {}) {
    if (!text.empty()) p_.runs.push_back(Run{std::move(text), style, std::move(link)});
  }
  void plain(std::string text) { add(std::move(text)); }
  void emit() { take_(p_); }

  // "Uma" and "Able" of "Uma Able", the superscript going between them; the
  // name whole before it when there are no given names.
  void nameWithGeneration(PersonId id, int generation, RunStyle style) {
    const family::Name* n = person(id).name();
    const std::string given = n ? readableText(n->given) : std::string();
    const std::string whole = name(id);
    const std::size_t at = given.empty() ? std::string::npos : whole.find(given);
    if (at == std::string::npos) {
      add(whole, style);
      add(std::to_string(generation), RunStyle::Superscript);
      return;
    }
    add(whole.substr(0, at + given.size()), style);
    add(std::to_string(generation), RunStyle::Superscript);
    add(whole.substr(at + given.size()), style);
  }

  // The given names of an ancestor in a line of descent, made once: the
  // line of every entry names all its ancestors.
  const std::string& lineageName(PersonId id) {
    if (givens_.empty()) givens_.resize(static_cast<std::size_t>(tree_.size()));
    std::string& kept = givens_[static_cast<std::size_t>(id)];
    if (kept.empty()) {
      const family::Name* n = person(id).name();
      kept = n ? readableText(n->given) : std::string();
      if (kept.empty()) kept = name(id);
    }
    return kept;
  }

  void entry(int index) {
    const ReportEntry& e = report_.entries[static_cast<std::size_t>(index)];
    const Person& p = person(e.person);
    start(ParagraphKind::EntryHead, 0, entryAnchor(report_, index));
    if (record_) {
      plain(entryNumber(report_, index) + ". ");
      nameWithGeneration(e.person, e.generation, RunStyle::Bold);
      if (e.parentEntry != NoEntry) {
        plain(" (");
        bool first = true;
        for (int up = e.parentEntry; up != NoEntry; up = report_.entries[static_cast<std::size_t>(up)].parentEntry) {
          const ReportEntry& a = report_.entries[static_cast<std::size_t>(up)];
          if (!first) plain(", ");
          first = false;
          add(lineageName(a.person));
          add(std::to_string(a.generation), RunStyle::Superscript);
        }
        plain(")");
      }
    } else {
      plain(entryNumber(report_, index) + " ");
      add(name(e.person), RunStyle::Bold);
    }
    emit();

    const std::string life = lifeText(p);
    if (!life.empty()) {
      start(ParagraphKind::Facts, 1);
      plain(life);
      emit();
    }

    const bool several = e.marriages.size() > 1;
    int order = 0;
    bool headed = false;  // without spouses: the one list of children has its heading
    for (const MarriagePlace& m : e.marriages) {
      ++order;
      if (options_.spouses) marriage(m, several ? order : 0);
      if (m.children.empty()) continue;
      if (record_ && (options_.spouses || !headed)) {
        start(ParagraphKind::ChildrenHeading, 1);
        std::string heading = "Children of " + name(e.person);
        if (options_.spouses && m.spouse != family::NoPerson) heading += " and " + name(m.spouse);
        plain(heading + ":");
        emit();
        headed = true;
      }
      for (const ChildPlace& c : m.children) child(c);
    }
  }

  void marriage(const MarriagePlace& m, int order) {
    const family::Family& f = tree_.family(m.family);
    start(ParagraphKind::Marriage, 1);
    std::string text = m.spouse == family::NoPerson && f.event(EventKind::Marriage) == nullptr ? "with" : "m.";
    if (order > 0) text += " (" + std::to_string(order) + ")";
    plain(text + " ");
    if (m.spouse == family::NoPerson) {
      plain(name(m.spouse));
    } else {
      add(name(m.spouse), RunStyle::Bold);
    }
    if (m.spouseEntry != NoEntry) {
      plain(" (no. ");
      add(entryNumber(report_, m.spouseEntry), RunStyle::Plain,
          entryAnchor(report_, m.spouseEntry));
      plain(")");
    }
    if (const Event* wed = f.event(EventKind::Marriage)) {
      const std::string when = whenAndWhere(*wed);
      if (!when.empty()) plain(", " + when);
    }
    if (const Event* divorce = f.event(EventKind::Divorce)) {
      const std::string when = whenAndWhere(*divorce);
      plain(when.empty() ? "; divorced" : "; div. " + when);
    }
    if (m.spouse != family::NoPerson && m.spouseEntry == NoEntry) {
      const std::string life = lifeText(person(m.spouse));
      if (!life.empty()) plain(" (" + life + ")");
    }
    emit();
  }

  void child(const ChildPlace& c) {
    const Person& p = person(c.person);
    const std::string number = numberOf(report_, c);
    std::string anchor;
    if (c.here && c.entry == NoEntry) anchor = listedAnchor(c.person);
    start(ParagraphKind::Child, 2, std::move(anchor));
    const std::string link = c.entry != NoEntry ? entryAnchor(report_, c.entry) : std::string();
    if (record_) {
      p_.plus = c.here && c.carriedOn ? "+" : "";
      p_.number = c.here ? number : "";
      p_.numeral = romanNumeral(c.place, true) + ".";
      if (!p_.number.empty()) p_.numberLink = link;
    } else if (c.here) {
      p_.number = number;
      add(number + " ", RunStyle::Plain, link);
    }
    add(name(c.person), c.here ? RunStyle::Bold : RunStyle::Plain, c.here ? link : std::string());
    const std::string relation = relationText(c.relation);
    if (!relation.empty()) plain(" (" + relation + ")");
    if (!c.here) {
      if (!number.empty()) {
        plain(", see no. ");
        add(number, RunStyle::Plain, c.entry != NoEntry ? link : listedAnchor(c.person));
      } else if (c.listedUnder != NoEntry) {
        // A register child without a number is found in the list of the
        // entry that named it first.
        plain(", see under no. ");
        add(entryNumber(report_, c.listedUnder), RunStyle::Plain, listedAnchor(c.person));
      }
    } else if (record_ && c.entry == NoEntry) {
      // Its line ends here: what there is to say of it is said here.
      const std::string life = lifeText(p);
      if (!life.empty()) plain(", " + life);
      if (options_.spouses) {
        for (family::FamilyId f : p.spouseFamilies) {
          if (f < 0 || f >= static_cast<family::FamilyId>(tree_.families.size())) continue;
          const family::Family& fam = tree_.family(f);
          std::string text = "; m. " + name(fam.otherPartner(c.person));
          if (const Event* wed = fam.event(EventKind::Marriage)) {
            const std::string when = whenAndWhere(*wed);
            if (!when.empty()) text += ", " + when;
          }
          plain(text);
        }
      }
    } else {
      const std::string years = yearsText(p);
      if (!years.empty()) plain(" (" + years + ")");
    }
    emit();
  }

  std::string listedAnchor(PersonId person) const { return "c" + std::to_string(person); }

  const FamilyTree& tree_;
  const DescendantReport& report_;
  ParagraphOptions options_;
  const std::function<void(const Paragraph&)>& take_;
  bool record_;
  Paragraph p_;
  std::vector<std::string> names_, givens_;
};

}  // namespace

std::string Paragraph::plainText() const {
  std::string text;
  for (const Run& r : runs) text += r.text;
  return text;
}

std::string entryAnchor(const DescendantReport& report, int entry) {
  (void)report;
  return "e" + std::to_string(entry + 1);
}

void forEachParagraph(const FamilyTree& tree, const DescendantReport& report, const ParagraphOptions& options,
                      const std::function<void(const Paragraph&)>& take) {
  Writer(tree, report, options, take).run();
}

std::string readableText(std::string_view s) { return picture::drawableText(s); }

std::string superscriptDigits(std::string_view digits) {
  static constexpr std::array<std::string_view, 10> Raised{
      "\xE2\x81\xB0", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3", "\xE2\x81\xB4",
      "\xE2\x81\xB5", "\xE2\x81\xB6", "\xE2\x81\xB7", "\xE2\x81\xB8", "\xE2\x81\xB9"};
  std::string out;
  for (char c : digits) {
    if (c >= '0' && c <= '9') out += Raised[static_cast<std::size_t>(c - '0')];
    else out += c;
  }
  return out;
}

}  // namespace kinrow::descendants
