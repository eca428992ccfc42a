// WHO of the commands found in the family model (cli/family_source.h
// declares chosenPerson, the same without the source's name).
#pragma once

#include <optional>
#include <string>

#include "family/family.h"

namespace kinrow::cli {

// chosenPerson, its messages naming the source as `shownSource` shows it
// ("nobody named \"Smith\" in tree.ged"); an empty one is named nowhere.
family::PersonId chosenPerson(const family::FamilyTree& tree, const std::optional<std::string>& who,
                              const std::string& shownSource);

// A text given on the command line (in the locale's character set) as
// UTF-8; bytes that are no text of that set stay as they are.
std::string argumentAsUtf8(const std::string& native);

}  // namespace kinrow::cli
