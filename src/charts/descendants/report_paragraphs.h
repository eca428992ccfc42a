// A descendant report as the paragraphs every form of it writes (text,
// HTML, pages): each a kind, a depth and runs of text, plain, bold or
// superscript, some of them pointing to an entry. They are made one at a
// time and handed over, so a report of tens of thousands of entries is
// written without being held whole. Every text from the data is made
// readable on the way (readableText): no control character reaches a
// terminal, a file or a font library.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "charts/descendants/descendant_report.h"
#include "family/family.h"

namespace kinrow::descendants {

enum class RunStyle { Plain, Bold, Superscript };

struct Run {
  std::string text;  // UTF-8, readable
  RunStyle style = RunStyle::Plain;
  std::string link;  // the anchor it points to, empty when none
};

enum class ParagraphKind {
  Title,              // "Descendants of Adam Able"
  GenerationHeading,  // "Generation 3" (the reports that go a generation at a time)
  EntryHead,          // the number and the name (ngsq, register: the line of descent)
  Facts,              // birth and death
  Marriage,           // a spouse, the marriage's date and place
  ChildrenHeading,    // "Children of Bob Able and Carol Dunn:" (ngsq, register)
  Child,              // one child of a list
};

struct Paragraph {
  ParagraphKind kind = ParagraphKind::Facts;
  int depth = 0;       // 0 for headings and an entry's head, 1 under it, 2 for a child
  std::string anchor;  // the anchor it is, empty when none
  std::vector<Run> runs;
  // A child: its number, which the runs begin with, except in ngsq and
  // register, where the "+" of a line carried on, the number and the Roman
  // numeral stand in columns of their own before the runs.
  std::string plus, number, numeral;
  std::string numberLink;  // ngsq, register: where the number points

  std::string plainText() const;  // the runs one after another, no marks
};

struct ParagraphOptions {
  bool spouses = true;  // false: no spouse, the children of every marriage in one list
};

// The anchor of an entry ("n1.2.10", "n14"), and of a child listed without
// an entry of its own.
std::string entryAnchor(const DescendantReport& report, int entry);

// The report's paragraphs in order, each handed to `take`.
void forEachParagraph(const family::FamilyTree& tree, const DescendantReport& report, const ParagraphOptions& options,
                      const std::function<void(const Paragraph&)>& take);

// Text from the data as it can be shown: malformed UTF-8 and every control
// character (C0, DEL, C1, the line and paragraph separators) as U+FFFD, a
// tab or line end as a blank.
std::string readableText(std::string_view utf8);

// The digits of a whole number as superscripts ("⁵"), for a form without
// raised text.
std::string superscriptDigits(std::string_view digits);

}  // namespace kinrow::descendants
