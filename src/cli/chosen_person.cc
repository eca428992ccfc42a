#include "cli/chosen_person.h"

#include <algorithm>

#include "cli/chart_source.h"
#include "cli/family_source.h"
#include "cli/person_line.h"
#include "family/icu_library.h"
#include "family/name_search.h"
#include "platform/native_name.h"
#include "text/trimmed.h"

namespace kinrow::cli {

namespace {

// A RIN, or a number that can be none (-5).
bool isNumber(std::string_view text) {
  const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string in(const std::string& shownSource) { return shownSource.empty() ? "" : " in " + shownSource; }

}  // namespace

family::PersonId chosenPerson(const family::FamilyTree& tree, const std::optional<std::string>& who,
                              const std::string& shownSource) {
  if (tree.size() < 1)
    throw CommandFailure((shownSource.empty() ? std::string("the family tree") : shownSource) + ": the data set holds no individual");
  // WHO as typed, in the locale's character set; the model's names are UTF-8.
  const std::string text(trimmedBlanks(argumentAsUtf8(who.value_or("1"))));
  // The name as typed, for the messages: UTF-8 or not, never a control.
  const std::string shown = printableUtf8(text);
  if (text.empty()) throw CommandFailure("no individual named: the name is empty");
  const std::string nobody = "nobody named \"" + shown + "\"" + in(shownSource);

  if (isNumber(text)) {
    int lowest = tree.person(0).rin, highest = lowest;
    for (const family::Person& person : tree.people) {
      lowest = std::min(lowest, person.rin);
      highest = std::max(highest, person.rin);
    }
    const bool negative = text.front() == '-';
    std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    long rin = digits.size() > 9 ? -1 : digits.empty() ? 0 : std::stol(std::string(digits));
    if (negative && rin != 0) rin = -rin;
    const family::PersonId id = rin >= lowest && rin <= highest ? tree.byRin(static_cast<int>(rin)) : family::NoPerson;
    if (id != family::NoPerson) return id;
    const std::string where = shownSource.empty() ? "the family tree" : shownSource;
    if (rin >= lowest && rin <= highest) throw CommandFailure("RIN " + text + " names nobody in " + where);
    throw CommandFailure("RIN " + text + " is not in " + where + ": its RINs run from " + std::to_string(lowest) +
                         " to " + std::to_string(highest));
  }

  if (text.size() >= 2 && text.front() == '@' && text.back() == '@') {
    const family::PersonId id = tree.byXref(text);
    if (id != family::NoPerson) return id;
    const bool anyXref = std::any_of(tree.people.begin(), tree.people.end(),
                                     [](const family::Person& person) { return !person.xref.empty(); });
    if (!anyXref)
      throw CommandFailure(shown + " is a GEDCOM cross-reference, and " +
                           (shownSource.empty() ? std::string("the data set") : shownSource) +
                           " has none (it was not made from a GEDCOM file): give a RIN or a name");
    throw CommandFailure(nobody);
  }

  std::vector<family::PersonId> named;
  try {
    named = family::peopleNamed(tree, text);
  } catch (const family::UnicodeUnavailable& unavailable) {
    throw CommandFailure(unavailable.what());
  }
  if (named.empty()) throw CommandFailure(nobody);
  if (named.size() == 1) return named.front();
  std::vector<std::string> candidates;
  for (family::PersonId id : named) candidates.push_back(personLine(tree.person(id)));
  throw CommandFailure(std::to_string(named.size()) + " individuals are named \"" + shown + "\"" + in(shownSource) +
                           "; give the RIN of the one to chart:",
                       std::move(candidates));
}

family::PersonId chosenPerson(const family::FamilyTree& tree, const std::optional<std::string>& who) {
  return chosenPerson(tree, who, "");
}

std::string argumentAsUtf8(const std::string& native) {
  return NameEncoding::ofLocale().nativeToUtf8(native).value_or(native);
}

}  // namespace kinrow::cli
