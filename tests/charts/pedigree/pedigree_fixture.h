// A data set from a few lines of C++, opened as a chart command opens one,
// and the pedigree's plan, facts and pages made from it; a measure of fixed
// letter widths for the layout.
#pragma once

#include <memory>
#include <optional>
#include <vector>
#include <sstream>
#include <string>

#include "charts/pedigree/pedigree_layout.h"
#include "charts/pedigree/pedigree_people.h"
#include "charts/pedigree/pedigree_plan.h"
#include "charts/pedigree/pedigree_tree.h"
#include "family/family.h"
#include "cli/chart_source.h"
#include "support/letter_measure.h"
#include "support/memory_file_system.h"
#include "support/paf_builder.h"

namespace kinrow::pedigree::test {

// Every letter 0.6 of the size wide, 0.65 in bold; a character of several
// UTF-8 bytes is one letter.
class FixedMeasure : public kinrow::test::LetterMeasure {
 public:
  FixedMeasure() : LetterMeasure(0.6, 0.65) {}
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

// A family tree of a few lines of C++: people with names and events, and
// families with their children, each child's birth family set.
struct TreeBuilder {
  family::FamilyTree tree;

  static family::Date date(int year, int month = 0, int day = 0,
                           family::Date::Kind kind = family::Date::Kind::Exact) {
    family::Date d;
    d.kind = kind;
    d.first.year = year;
    d.first.month = month;
    d.first.day = day;
    return d;
  }

  family::PersonId person(family::Sex sex, std::string surname, std::string given, std::string suffix = "") {
    family::Person p;
    p.rin = tree.size() + 1;
    p.sex = sex;
    family::Name name;
    name.surname = std::move(surname);
    name.given = std::move(given);
    name.suffix = std::move(suffix);
    p.names.push_back(std::move(name));
    tree.people.push_back(std::move(p));
    return tree.size() - 1;
  }
  family::PersonId man(std::string surname, std::string given, std::string suffix = "") {
    return person(family::Sex::Male, std::move(surname), std::move(given), std::move(suffix));
  }
  family::PersonId woman(std::string surname, std::string given) {
    return person(family::Sex::Female, std::move(surname), std::move(given));
  }

  void event(family::PersonId who, family::EventKind kind, family::Date date, std::string place = "") {
    family::Event e;
    e.kind = kind;
    e.date = std::move(date);
    e.place.text = std::move(place);
    tree.people[static_cast<std::size_t>(who)].events.push_back(std::move(e));
  }

  family::FamilyId family(family::PersonId partner1, family::PersonId partner2, std::vector<family::PersonId> children,
                          std::optional<family::Date> marriage = std::nullopt, std::string place = "") {
    family::Family f;
    f.number = static_cast<int>(tree.families.size()) + 1;
    f.partner1 = partner1;
    f.partner2 = partner2;
    const auto id = static_cast<family::FamilyId>(tree.families.size());
    for (family::PersonId child : children) {
      f.children.push_back({child, family::ChildRelation::Birth});
      auto& c = tree.people[static_cast<std::size_t>(child)];
      c.parentFamilies.push_back(id);
      c.birthFamily = id;
    }
    for (family::PersonId partner : {partner1, partner2})
      if (partner != family::NoPerson) tree.people[static_cast<std::size_t>(partner)].spouseFamilies.push_back(id);
    if (marriage) {
      family::Event e;
      e.kind = family::EventKind::Marriage;
      e.date = *marriage;
      e.place.text = std::move(place);
      f.events.push_back(std::move(e));
    }
    tree.families.push_back(std::move(f));
    return id;
  }

  PedigreePlan plan(family::PersonId base, int generations, PlanOptions options = {}) const {
    options.generations = generations;
    return planFromTree(tree, base, options);
  }
  PeopleFacts facts(const PedigreePlan& plan) const { return factsFromTree(plan, tree, NameStyle::plain()); }
};

}  // namespace kinrow::pedigree::test
