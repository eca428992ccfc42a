// WHO of the commands found in the family model (cli/family_source.h
// declares chosenPerson, the same without the source's name).
#pragma once

#include <optional>
#include <string>

#include "family/family.h"
#include "platform/platform.h"

namespace kinrow::cli {

class ChartSource;

// chosenPerson, its messages naming the source as `shownSource` shows it
// ("nobody named \"Smith\" in tree.ged"); an empty one is named nowhere.
family::PersonId chosenPerson(const family::FamilyTree& tree, const std::optional<std::string>& who,
                              const std::string& shownSource);

// WHO of a chart command that charts SOURCE as ChartSource reads it (the
// dialogue's charts): none or a RIN is taken by the chart source itself; a
// cross-reference or a name is found by the family model's search, SOURCE
// read into the model for it once for every WHO of the command. The RIN is
// the same in both readings (a data set's RIN; a GEDCOM file's INDI in file
// order).
class ChartWho {
 public:
  ChartWho(FileSystem& files, std::string source) : files_(files), source_(std::move(source)) {}
  int rin(ChartSource& chart, const std::optional<std::string>& who);

 private:
  FileSystem& files_;
  std::string source_;
  std::optional<family::FamilyTree> tree_;
};

// A text given on the command line (in the locale's character set) as
// UTF-8; bytes that are no text of that set stay as they are.
std::string argumentAsUtf8(const std::string& native);

// Whether WHO is a RIN, or none given (RIN 1): such a WHO needs no name
// search, nor the family model read for one.
bool whoIsRin(const std::optional<std::string>& who);

}  // namespace kinrow::cli
