#include "cli/chosen_person.h"

#include <gtest/gtest.h>

#include "cli/chart_source.h"
#include "cli/family_source.h"
#include "cli/person_line.h"
#include "family/icu_library.h"

namespace kinrow::cli {
namespace {

using family::FamilyTree;
using family::Person;

Person person(int rin, const std::string& xref, const std::string& surname, const std::string& given,
              const std::string& suffix = "") {
  Person p;
  p.rin = rin;
  p.xref = xref;
  family::Name name;
  name.surname = surname;
  name.given = given;
  name.suffix = suffix;
  p.names.push_back(name);
  return p;
}

family::Event dated(family::EventKind kind, int year, int month = 0, int day = 0) {
  family::Event event;
  event.kind = kind;
  event.date.kind = family::Date::Kind::Exact;
  event.date.first.year = year;
  event.date.first.month = month;
  event.date.first.day = day;
  return event;
}

// RINs 1 to 7 with RIN 5 left out, as a data set with a deleted record.
FamilyTree sample() {
  FamilyTree tree;
  tree.people.push_back(person(1, "@I1@", "Ashford", "Daniel James"));
  tree.people.back().events.push_back(dated(family::EventKind::Birth, 1988, 3, 12));
  tree.people.push_back(person(2, "@I2@", "Jiménez", "George Henry", "Jr"));
  tree.people.back().events.push_back(dated(family::EventKind::Christening, 1850));
  tree.people.push_back(person(3, "@I3@", "Jiménez", "George Henry", "III"));
  tree.people.back().events.push_back(dated(family::EventKind::Burial, 1990));
  tree.people.push_back(person(4, "@I12@", "Зыков", "John"));
  tree.people.push_back(person(6, "@I6@", "Ortega", "Sofía"));
  tree.people.push_back(person(7, "@I7@", "Evil\x1b[2J", "Ed\x9b"));
  return tree;
}

int chosenRin(const FamilyTree& tree, const std::optional<std::string>& who) {
  return tree.person(chosenPerson(tree, who, "tree.ged")).rin;
}

TEST(ChosenPerson, EveryFormOfWhoNamesItsPerson) {
  struct Case {
    std::optional<std::string> who;
    int rin;
  } cases[] = {
      {std::nullopt, 1}, {"6", 6},   {"0006", 6},  {" 7 ", 7}, {"@I12@", 4}, {"Ashford", 1},
      {"Daniel Ashford", 1}, {"Зыков", 4}, {"John Зыков", 4}, {"Ortega, Sofia", 6}, {"Jiménez, George Henry, III", 3},
  };
  const FamilyTree tree = sample();
  for (const Case& c : cases) EXPECT_EQ(chosenRin(tree, c.who), c.rin) << c.who.value_or("(none)");
  // The declared form names no source.
  EXPECT_EQ(tree.person(chosenPerson(tree, std::string("@I6@"))).rin, 6);
}

std::string failureOf(const FamilyTree& tree, const std::optional<std::string>& who, const std::string& source,
                      std::vector<std::string>* details = nullptr) {
  try {
    chosenPerson(tree, who, source);
  } catch (const CommandFailure& failure) {
    if (details) *details = failure.details();
    return failure.what();
  }
  return "(no failure)";
}

TEST(ChosenPerson, NobodyOrSeveralOrARinOutOfRangeIsRefusedWithTheReason) {
  const FamilyTree tree = sample();
  struct Case {
    std::string who, message;
  } cases[] = {
      {"Жуков, John", "nobody named \"Жуков, John\" in tree.ged"},
      {"Ashf", "nobody named \"Ashf\" in tree.ged"},  // near, not the same name
      {"@I99@", "nobody named \"@I99@\" in tree.ged"},
      {"8", "RIN 8 is not in tree.ged: its RINs run from 1 to 7"},
      {"0", "RIN 0 is not in tree.ged: its RINs run from 1 to 7"},
      {"-5", "RIN -5 is not in tree.ged: its RINs run from 1 to 7"},
      {"123456789012", "RIN 123456789012 is not in tree.ged: its RINs run from 1 to 7"},
      {"5", "RIN 5 names nobody in tree.ged"},
      {"  ", "no individual named: the name is empty"},
      {"Smith\x1b[2J", "nobody named \"Smith?[2J\" in tree.ged"},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOf(tree, c.who, "tree.ged"), c.message) << c.who;
  EXPECT_EQ(failureOf(tree, "Nobody", ""), "nobody named \"Nobody\"");

  std::vector<std::string> candidates;
  EXPECT_EQ(failureOf(tree, "Jimenez, George", "tree.ged", &candidates),
            "2 individuals are named \"Jimenez, George\" in tree.ged; give the RIN of the one to chart:");
  EXPECT_EQ(candidates, (std::vector<std::string>{"    2  @I2@        JIMÉNEZ, George Henry, Jr  ch: 1850",
                                                  "    3  @I3@        JIMÉNEZ, George Henry, III  bu: 1990"}));
}

TEST(ChosenPerson, ATreeWithoutCrossReferencesOrPeopleSaysSo) {
  FamilyTree plain;
  plain.people.push_back(person(1, "", "Ashford", "Daniel"));
  EXPECT_EQ(failureOf(plain, "@I1@", "data"),
            "@I1@ is a GEDCOM cross-reference, and data has none (it was not made from a GEDCOM file): give a RIN or "
            "a name");
  EXPECT_EQ(failureOf(FamilyTree{}, std::nullopt, "data"), "data: the data set holds no individual");
}

TEST(ChosenPerson, WithoutIcuANameIsRefusedAndARinStillServes) {
  const FamilyTree tree = sample();
  const family::ScopedIcuLibraryNames missing({"libkinrow-no-such-icu.so.1", "libkinrow-no-such-icu.so.2", "libicu99"});
  EXPECT_EQ(chosenRin(tree, "6"), 6);
  EXPECT_EQ(chosenRin(tree, "@I12@"), 4);
  const std::string message = failureOf(tree, "Зыков", "tree.ged");
  EXPECT_EQ(message.rfind("names are searched and sorted with ICU, the Debian package libicu99: "
                          "libkinrow-no-such-icu.so.1 cannot be loaded",
                          0),
            0u)
      << message;
}

TEST(PersonLine, ShowsTheWholeNameAndNoControl) {
  const FamilyTree tree = sample();
  EXPECT_EQ(personLine(tree.person(0)), "    1  @I1@        ASHFORD, Daniel James  b: 12 Mar 1988");
  EXPECT_EQ(personLine(tree.person(5)), "    7  @I7@        EVIL?[2J, Ed?");
  Person nameless;
  nameless.rin = 12345;
  EXPECT_EQ(personLine(nameless), "12345  (no name)");
  EXPECT_EQ(listedName(person(1, "", "", "Maria")), "Maria");
  EXPECT_EQ(printableUtf8("a\x7f" "b\xc2\x9b" "c\xc3" "\xe2\x82\xac\xed\xa0\x80"), "a?b?c?€???");
}

}  // namespace
}  // namespace kinrow::cli
