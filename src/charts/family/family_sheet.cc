#include "charts/family/family_sheet.h"

#include <algorithm>
#include <unordered_map>

#include "charts/family/sheet_letters.h"

namespace kinrow::family_sheet {

using family::Event;
using family::EventKind;
using family::Family;
using family::FamilyId;
using family::FamilyTree;
using family::NoFamily;
using family::NoPerson;
using family::Person;
using family::PersonId;
using family::Sex;

namespace {

bool validPerson(const FamilyTree& tree, PersonId id) { return id >= 0 && id < tree.size(); }
bool validFamily(const FamilyTree& tree, FamilyId id) {
  return id >= 0 && static_cast<std::size_t>(id) < tree.families.size();
}

EventFact eventFact(std::string label, const Event* event) {
  EventFact fact;
  fact.label = std::move(label);
  if (event != nullptr) {
    fact.date = event->date.text();
    fact.place = event->place.text;
  }
  return fact;
}

// The person's first event of `kind`, else of `instead`, labelled as what it is.
EventFact eitherEvent(const Person& person, EventKind kind, const char* label, EventKind instead,
                      const char* insteadLabel) {
  if (const Event* e = person.event(kind)) return eventFact(label, e);
  if (const Event* e = person.event(instead)) return eventFact(insteadLabel, e);
  return eventFact(label, nullptr);
}

// Sheets of the document by family.
class SheetNumbers {
 public:
  SheetNumbers(const FamilyTree& tree, const std::vector<FamilyId>& families) : byFamily_(tree.families.size(), 0) {
    for (std::size_t i = 0; i < families.size(); ++i)
      if (validFamily(tree, families[i]) && byFamily_[static_cast<std::size_t>(families[i])] == 0)
        byFamily_[static_cast<std::size_t>(families[i])] = static_cast<int>(i + 1);
  }
  int of(FamilyId family) const {
    return family >= 0 && static_cast<std::size_t>(family) < byFamily_.size() ? byFamily_[static_cast<std::size_t>(family)]
                                                                              : 0;
  }

 private:
  std::vector<int> byFamily_;
};

PersonRef personRef(const FamilyTree& tree, PersonId id) {
  PersonRef ref;
  if (!validPerson(tree, id)) return ref;
  const Person& p = tree.person(id);
  ref.person = id;
  ref.name = wholeName(p);
  ref.years = yearsOf(p);
  ref.rin = p.rin;
  ref.xref = p.xref;
  return ref;
}

MarriageFact marriageFact(const FamilyTree& tree, FamilyId f, PersonId from, const SheetNumbers& sheets) {
  MarriageFact m;
  m.family = f;
  const Family& fam = tree.family(f);
  m.spouse = personRef(tree, fam.otherPartner(from));
  if (const Event* e = fam.event(EventKind::Marriage)) {
    m.date = e->date.text();
    m.place = e->place.text;
  }
  m.sheet = sheets.of(f);
  return m;
}

const char* parentRole(Sex sex) { return sex == Sex::Male ? "Father" : sex == Sex::Female ? "Mother" : "Parent"; }

PartnerFacts partnerFacts(const FamilyTree& tree, PersonId id, FamilyId here, std::string role,
                          const SheetNumbers& sheets) {
  PartnerFacts facts;
  facts.role = std::move(role);
  facts.who = personRef(tree, id);
  if (!facts.who.known()) return facts;
  const Person& p = tree.person(id);
  facts.events.push_back(eventFact("Born", p.event(EventKind::Birth)));
  facts.events.push_back(eitherEvent(p, EventKind::Christening, "Christened", EventKind::Baptism, "Baptised"));
  facts.events.push_back(eventFact("Died", p.event(EventKind::Death)));
  facts.events.push_back(eventFact("Buried", p.event(EventKind::Burial)));
  // The form's two rows of parents: a father and a mother, or the parents
  // as the family records them when their sexes say otherwise.
  PersonId parents[2] = {NoPerson, NoPerson};
  int sheet = 0;
  if (validFamily(tree, p.birthFamily)) {
    const Family& birth = tree.family(p.birthFamily);
    parents[0] = validPerson(tree, birth.partner1) ? birth.partner1 : NoPerson;
    parents[1] = validPerson(tree, birth.partner2) ? birth.partner2 : NoPerson;
    sheet = sheets.of(p.birthFamily);
  }
  const bool fatherMother = (parents[0] == NoPerson || tree.person(parents[0]).sex == Sex::Male) &&
                            (parents[1] == NoPerson || tree.person(parents[1]).sex == Sex::Female);
  for (int i = 0; i < 2; ++i) {
    ParentFact parent;
    parent.who = personRef(tree, parents[i]);
    if (fatherMother) parent.role = i == 0 ? "Father" : "Mother";
    else parent.role = parents[i] == NoPerson ? "Parent" : parentRole(tree.person(parents[i]).sex);
    parent.sheet = parent.who.known() ? sheet : 0;
    facts.parents.push_back(std::move(parent));
  }
  for (FamilyId f : p.spouseFamilies)
    if (f != here && validFamily(tree, f)) facts.otherMarriages.push_back(marriageFact(tree, f, id, sheets));
  return facts;
}

std::string relationText(family::ChildRelation relation) {
  switch (relation) {
    case family::ChildRelation::Adopted:
      return "adopted";
    case family::ChildRelation::Foster:
      return "foster";
    case family::ChildRelation::Sealing:
      return "sealed";
    case family::ChildRelation::Other:
      return "other";
    case family::ChildRelation::Birth:
    case family::ChildRelation::Unspecified:
      break;
  }
  return {};
}

// The children in birth order; a child the family lists that is no person
// of the tree is left out rather than read out of bounds.
std::vector<PersonId> childrenInOrder(const FamilyTree& tree, FamilyId f) {
  const Family& fam = tree.family(f);
  const bool allValid = std::all_of(fam.children.begin(), fam.children.end(),
                                    [&](const family::Child& c) { return validPerson(tree, c.person); });
  if (allValid) return tree.childrenByBirth(f);
  std::vector<PersonId> kept;
  for (const family::Child& c : fam.children)
    if (validPerson(tree, c.person)) kept.push_back(c.person);
  return kept;
}

FamilySheet makeSheet(const FamilyTree& tree, FamilyId f, int number, const SheetNumbers& sheets) {
  const Family& fam = tree.family(f);
  FamilySheet sheet;
  sheet.number = number;
  sheet.family = f;
  sheet.familyNumber = fam.number;
  sheet.xref = fam.xref;
  PersonId first = validPerson(tree, fam.partner1) ? fam.partner1 : NoPerson;
  PersonId second = validPerson(tree, fam.partner2) ? fam.partner2 : NoPerson;
  const Sex sex1 = first == NoPerson ? Sex::Unknown : tree.person(first).sex;
  const Sex sex2 = second == NoPerson ? Sex::Unknown : tree.person(second).sex;
  // Husband and wife only for a man and a woman; the man first whichever
  // way the source recorded them. Everyone else is a partner, in the
  // recorded order.
  std::string role1 = "Partner", role2 = "Partner";
  if (sex1 == Sex::Female && sex2 == Sex::Male) std::swap(first, second);
  if ((sex1 == Sex::Male && sex2 == Sex::Female) || (sex1 == Sex::Female && sex2 == Sex::Male))
    role1 = "Husband", role2 = "Wife";
  // A family recording one partner in its second place shows him or her first.
  if (first == NoPerson) std::swap(first, second);
  sheet.partners[0] = partnerFacts(tree, first, f, role1, sheets);
  sheet.partners[1] = partnerFacts(tree, second, f, role2, sheets);
  const PersonRef& a = sheet.partners[0].who;
  const PersonRef& b = sheet.partners[1].who;
  if (a.known() && b.known()) sheet.heading = a.name + " and " + b.name;
  else if (a.known()) sheet.heading = a.name;
  else sheet.heading = "Family " + std::to_string(fam.number);

  sheet.marriage = eventFact("Married", fam.event(EventKind::Marriage));
  if (const Event* divorce = fam.event(EventKind::Divorce)) sheet.divorce = eventFact("Divorced", divorce);

  int order = 0;
  for (PersonId id : childrenInOrder(tree, f)) {
    const Person& p = tree.person(id);
    ChildFacts child;
    child.order = ++order;
    child.who = personRef(tree, id);
    child.sex = p.sex == Sex::Male ? 'M' : p.sex == Sex::Female ? 'F' : '?';
    child.relation = relationText(tree.childRelation(f, id).value_or(family::ChildRelation::Unspecified));
    if (p.event(EventKind::Birth) == nullptr && p.event(EventKind::Christening) == nullptr)
      child.events.push_back(eitherEvent(p, EventKind::Birth, "Born", EventKind::Baptism, "Baptised"));
    else child.events.push_back(eitherEvent(p, EventKind::Birth, "Born", EventKind::Christening, "Christened"));
    child.events.push_back(eitherEvent(p, EventKind::Death, "Died", EventKind::Burial, "Buried"));
    for (FamilyId own : p.spouseFamilies)
      if (validFamily(tree, own)) child.spouses.push_back(marriageFact(tree, own, id, sheets));
    sheet.children.push_back(std::move(child));
  }
  return sheet;
}

}  // namespace

std::string yearsOf(const Person& person) {
  const Event* birth = person.birthOrChristening();
  const Event* death = person.deathOrBurial();
  const std::string born = birth ? birth->date.yearText() : "";
  const std::string died = death ? death->date.yearText() : "";
  if (!born.empty() && !died.empty()) return born + "-" + died;
  if (!born.empty()) return "b. " + born;
  if (!died.empty()) return "d. " + died;
  return {};
}

std::string wholeName(const Person& person) {
  const family::Name* name = person.name();
  if (name == nullptr) return "(no name)";
  std::string text;
  const auto add = [&text](const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += ' ';
    text += part;
  };
  add(name->prefix);
  add(name->given);
  if (!name->nickname.empty()) add("\"" + name->nickname + "\"");
  add(name->surname);
  add(name->suffix);
  return text.empty() ? "(no name)" : text;
}

std::string indexName(const Person& person) {
  const family::Name* name = person.name();
  if (name == nullptr) return "(no name)";
  std::string given = name->given;
  if (!name->suffix.empty()) given += (given.empty() ? "" : " ") + name->suffix;
  if (name->surname.empty()) return given.empty() ? "(no name)" : given;
  return given.empty() ? name->surname.str() : name->surname + ", " + given;
}

std::string eventText(const EventFact& event) {
  if (event.date.empty()) return event.place;
  if (event.place.empty()) return event.date;
  return event.date + ", " + event.place;
}

std::string personText(const PersonRef& person) {
  if (!person.known()) return {};
  return person.years.empty() ? person.name : person.name + " (" + person.years + ")";
}

std::string marriageText(const MarriageFact& marriage) {
  std::string text = marriage.spouse.known() ? personText(marriage.spouse) : "(no partner recorded)";
  if (!marriage.date.empty()) text += ", m. " + marriage.date;
  if (!marriage.place.empty()) text += (marriage.date.empty() ? ", m. " : ", ") + marriage.place;
  return text;
}

std::string identityText(const PersonRef& person) {
  if (!person.known()) return {};
  std::string text = "RIN " + std::to_string(person.rin);
  if (!person.xref.empty()) text += ", " + person.xref;
  return text;
}

std::string seeSheetText(int sheet) { return sheet > 0 ? "see sheet " + std::to_string(sheet) : std::string(); }

std::string familyIdentityText(const FamilySheet& sheet) {
  std::string text = "Family " + std::to_string(sheet.familyNumber);
  if (!sheet.xref.empty()) text += ", " + sheet.xref;
  return text;
}

SheetDocument makeSheets(const FamilyTree& tree, const std::vector<FamilyId>& families, std::string title,
                         bool withIndex) {
  SheetDocument document;
  document.title = std::move(title);
  const SheetNumbers sheets(tree, families);
  document.sheets.reserve(families.size());
  for (FamilyId f : families)
    if (validFamily(tree, f))
      document.sheets.push_back(makeSheet(tree, f, static_cast<int>(document.sheets.size() + 1), sheets));
  if (!withIndex) return document;

  std::unordered_map<PersonId, std::size_t> entryOf;
  const auto note = [&](const PersonRef& ref, int sheet) {
    if (!ref.known()) return;
    auto [it, added] = entryOf.try_emplace(ref.person, document.index.size());
    if (added) {
      IndexEntry entry;
      entry.person = ref.person;
      entry.name = indexName(tree.person(ref.person));
      entry.years = ref.years;
      entry.rin = ref.rin;
      document.index.push_back(std::move(entry));
    }
    std::vector<int>& at = document.index[it->second].sheets;
    if (at.empty() || at.back() != sheet) at.push_back(sheet);
  };
  for (const FamilySheet& sheet : document.sheets) {
    for (const PartnerFacts& partner : sheet.partners) note(partner.who, sheet.number);
    for (const ChildFacts& child : sheet.children) note(child.who, sheet.number);
  }
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(document.index.size());
  for (std::size_t i = 0; i < document.index.size(); ++i) {
    const family::Name* name = tree.person(document.index[i].person).name();
    keys.emplace_back(name ? orderKey(name->surname) + '\x01' + orderKey(name->given) : std::string("\xff"), i);
  }
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return document.index[a.second].rin < document.index[b.second].rin;
  });
  std::vector<IndexEntry> sorted;
  sorted.reserve(keys.size());
  for (const auto& k : keys) sorted.push_back(std::move(document.index[k.second]));
  document.index = std::move(sorted);
  return document;
}

SheetDocument sheetsOfPerson(const FamilyTree& tree, PersonId who) {
  std::vector<FamilyId> families;
  std::string name;
  if (validPerson(tree, who)) {
    for (FamilyId f : tree.person(who).spouseFamilies)
      if (validFamily(tree, f) && std::find(families.begin(), families.end(), f) == families.end())
        families.push_back(f);
    name = wholeName(tree.person(who));
  }
  return makeSheets(tree, families, "Family group sheets of " + name, false);
}

SheetDocument sheetsOfEveryFamily(const FamilyTree& tree, std::string title) {
  std::vector<FamilyId> families(tree.families.size());
  for (std::size_t i = 0; i < families.size(); ++i) families[i] = static_cast<FamilyId>(i);
  return makeSheets(tree, families, std::move(title), true);
}

}  // namespace kinrow::family_sheet
