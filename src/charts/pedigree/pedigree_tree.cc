#include "charts/pedigree/pedigree_tree.h"

#include "family/name_collation.h"
#include "family/name_keys.h"

#include <deque>
#include <memory>
#include <unordered_set>

namespace kinrow::pedigree {

namespace {

std::string eventText(std::string_view label, const family::Event* event) {
  if (event == nullptr) return "";
  std::string date = event->date.known() ? event->date.text() : std::string();
  // The place as given, but for the commas of jurisdictions left empty
  // before the first named one (", Kent, England").
  std::string_view place = event->place.text;
  while (!place.empty() && (place.front() == ',' || place.front() == ' ')) place.remove_prefix(1);
  while (!place.empty() && (place.back() == ',' || place.back() == ' ')) place.remove_suffix(1);
  if (date.empty() && place.empty()) return "";
  std::string text(label);
  if (!date.empty()) text += " " + date;
  if (!place.empty()) text += " " + std::string(place);
  return text;
}

const char* birthLabel(const family::Event& e) {
  return e.kind == family::EventKind::Birth ? "b:" : e.kind == family::EventKind::Baptism ? "bp:" : "ch:";
}

const char* deathLabel(const family::Event& e) { return e.kind == family::EventKind::Death ? "d:" : "bu:"; }

}  // namespace

NameStyle NameStyle::plain() {
  NameStyle style;
  style.upper = [](std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return upper;
  };
  style.sortKey = [upper = style.upper](std::string_view surname, std::string_view given, std::string_view suffix) {
    return upper(surname) + '\x01' + upper(given) + '\x01' + upper(suffix);
  };
  return style;
}

NameStyle NameStyle::unicode(std::string_view locale) {
  NameStyle style;
  style.upper = [](std::string_view text) { return family::capitals(text); };
  auto collator = std::make_shared<family::NameCollator>(locale);
  style.sortKey = [collator](std::string_view surname, std::string_view given, std::string_view suffix) {
    return collator->nameSortKey(surname, given, suffix);
  };
  return style;
}

PedigreePlan planFromTree(const family::FamilyTree& tree, family::PersonId base, const PlanOptions& options) {
  PedigreePlanner planner(options);
  if (base < 0 || base >= tree.size()) return planner.finish();
  // Numbers in the order of the tree: the parents of n are 2n and 2n + 1,
  // so a queue taking them in that order hands them over increasing.
  std::deque<std::pair<std::uint64_t, family::PersonId>> queue{{1, base}};
  std::unordered_set<family::PersonId> full;
  while (!queue.empty()) {
    const auto [number, person] = queue.front();
    queue.pop_front();
    planner.add(TreeEntry{number, planKey(person)});
    // A person drawn before is a repeat here: the ancestry is not drawn again.
    if (!full.insert(person).second || generationOf(number) >= options.generations) continue;
    const family::PersonId father = tree.father(person);
    const family::PersonId mother = tree.mother(person);
    if (father != family::NoPerson) queue.emplace_back(2 * number, father);
    if (mother != family::NoPerson) queue.emplace_back(2 * number + 1, mother);
  }
  return planner.finish();
}

PeopleFacts factsFromTree(const PedigreePlan& plan, const family::FamilyTree& tree, const NameStyle& style) {
  PeopleFacts people;
  for (const auto& [key, places] : plan.places) {
    const family::PersonId id = personOfKey(key);
    if (id < 0 || id >= tree.size()) continue;
    const family::Person& p = tree.person(id);
    PersonFacts facts;
    facts.rin = p.rin;
    const family::Name* name = p.name();
    const std::string surname = name != nullptr ? style.upper(name->surname) : std::string();
    facts.surname = surname.empty() ? "________" : surname;
    if (name != nullptr) {
      facts.given = name->given;
      facts.suffix = name->suffix;
    }
    facts.name = facts.surname;
    if (!facts.given.empty()) facts.name += ", " + facts.given;
    if (!facts.suffix.empty()) facts.name += ", " + facts.suffix;
    facts.sortKey = style.sortKey(name != nullptr ? name->surname : "", facts.given, facts.suffix);
    if (const family::Event* birth = p.birthOrChristening()) {
      facts.birth = eventText(birthLabel(*birth), birth);
      facts.birthYear = birth->date.year();
    }
    if (const family::Event* death = p.deathOrBurial()) {
      facts.death = eventText(deathLabel(*death), death);
      facts.deathYear = death->date.year();
    }
    if (p.birthFamily != family::NoFamily)
      facts.parentsMarriage = eventText("m:", tree.family(p.birthFamily).event(family::EventKind::Marriage));
    people.emplace(key, std::move(facts));
  }
  return people;
}

}  // namespace kinrow::pedigree
