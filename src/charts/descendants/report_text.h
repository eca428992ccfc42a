// A descendant report as plain UTF-8 text (a paragraph a line, the
// generation superscripts as superscript digits, the columns of a list of
// children lined up) or as one HTML page whose entries are linked by their
// numbers. Both are handed over in pieces as the report is made, and
// nothing from the data goes out unescaped.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "charts/descendants/descendant_report.h"
#include "charts/descendants/report_paragraphs.h"
#include "family/family.h"

namespace kinrow::descendants {

// Takes each piece of a report in order; false stops the writing.
using ReportOutput = std::function<bool(std::string_view bytes)>;

// Both return false when `out` refused a piece.
bool writeReportText(const family::FamilyTree& tree, const DescendantReport& report, const ParagraphOptions& options,
                     const ReportOutput& out);
bool writeReportHtml(const family::FamilyTree& tree, const DescendantReport& report, const ParagraphOptions& options,
                     const ReportOutput& out);

// `text` with &, <, >, " and ' as HTML's references.
std::string htmlEscaped(std::string_view text);

}  // namespace kinrow::descendants
