// The family group sheets as plain text: UTF-8 lines of at most 80 columns,
// the facts of the printed form in its order, each sheet under a rule with
// its number and the document's title, the index of names at the end when
// the document has one. A control character from the data shows as "?".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "charts/family/family_sheet.h"

namespace kinrow::family_sheet {

constexpr int TextColumns = 80;

// The lines, without line ends.
std::vector<std::string> sheetTextLines(const SheetDocument& document);
// The lines, each ended by LF.
std::string sheetText(const SheetDocument& document);
// The same a sheet at a time (and the index at once), for a document too
// large to be held as text; false as soon as `out` is.
bool writeSheetText(const SheetDocument& document, const std::function<bool(std::string_view)>& out);

}  // namespace kinrow::family_sheet
