#include "charts/relation/relation_report.h"

#include <algorithm>
#include <cstdio>

#include "family/name_keys.h"
#include "text/text_columns.h"
#include "text/text_encoding.h"

namespace kinrow::relation {

using family::CommonAncestor;
using family::FamilyTree;
using family::MarriageLink;
using family::PersonId;
using family::Relatedness;
using family::Relationship;

namespace {

// The next code point of `text` from `i`, which moves past it; an invalid
// byte is U+FFFD and one byte long.
char32_t nextCodePoint(const std::string& text, std::size_t& i) { return nextUtf8OrReplacement(text, i); }


bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// `text` with control characters and broken bytes as "?".
std::string cleaned(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = nextCodePoint(text, i);
    if (isControl(cp) || cp == 0xFFFD) out += '?';
    else appendUtf8(out, cp);
  }
  return out;
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = nextCodePoint(text, i);
    if (cp == '"') out += "\\\"";
    else if (cp == '\\') out += "\\\\";
    else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(cp));
      out += escaped;
    } else appendUtf8(out, cp);
  }
  return out + "\"";
}

std::string jsonPerson(const FamilyTree& tree, PersonId id) {
  const family::Person& p = tree.person(id);
  const family::Name* name = p.name();
  return "{\"rin\": " + std::to_string(p.rin) + ", \"xref\": " + (p.xref.empty() ? "null" : jsonString(p.xref)) +
         ", \"name\": " + (name ? jsonString(name->full()) : "null") + "}";
}

std::string percentText(double percent) {
  char text[48];
  if (percent == 0) return "0%";
  if (percent >= 0.001) {
    std::snprintf(text, sizeof text, "%.6f", percent);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out + "%";
  }
  std::snprintf(text, sizeof text, "%.3g%%", percent);
  return text;
}

}  // namespace

std::string coefficientText(const family::Relatedness& found, bool percent) {
  std::string text = found.coefficient.text();
  if (percent) text += " (" + percentText(found.coefficient.percent()) + ")";
  if (found.coefficientExact) return text;
  return "at least " + text +
         (found.coefficientLoop ? ": a loop in the tree keeps some lines from being added"
                                : ": the pedigree collapses too often here to add every line");
}

namespace {

std::string padded(const std::string& text, int width) {
  return text + std::string(static_cast<std::size_t>(std::max(0, width - textColumns(text))), ' ');
}

// The name of a common ancestor, or what the family implies.
std::string ancestorLabel(const FamilyTree& tree, const CommonAncestor& c) {
  if (c.person != family::NoPerson) return personLabel(tree, c.person);
  return "(not recorded)";
}

// The common ancestors of a relationship by blood, a couple or one at a
// time, and their lines down to A and to B side by side.
void appendLines(std::string& out, const FamilyTree& tree, const Relationship& r) {
  std::size_t i = 0;
  while (i < r.ancestors.size()) {
    const bool couple = !r.half && r.a > 0 && r.b > 0 && i + 1 < r.ancestors.size();
    const CommonAncestor& first = r.ancestors[i];
    out += "  " + ancestorLabel(tree, first);
    if (couple) out += " and " + ancestorLabel(tree, r.ancestors[i + 1]);
    out += '\n';
    std::vector<std::string> left, right;
    for (PersonId p : first.lineToA) left.push_back(personLabel(tree, p));
    for (PersonId p : first.lineToB) right.push_back(personLabel(tree, p));
    int width = 0;
    for (const std::string& s : left) width = std::max(width, textColumns(s));
    const std::size_t rows = std::max(left.size(), right.size());
    for (std::size_t row = 0; row < rows; ++row) {
      char number[32];
      std::snprintf(number, sizeof number, "%4zu  ", row + 1);
      std::string line = number;
      line += padded(row < left.size() ? left[row] : "", width);
      if (row < right.size()) line += "   " + right[row];
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + '\n';
    }
    i += couple ? 2 : 1;
  }
}

std::string linesText(const family::PathCount& count) {
  return count.text() + (count == family::PathCount(1) ? " line" : " lines");
}

std::string generationsText(const std::vector<std::pair<int, family::PathCount>>& reached) {
  std::string out;
  for (const auto& [generations, count] : reached) {
    if (!out.empty()) out += ", ";
    out += std::to_string(generations) + " by " + linesText(count);
  }
  return out;
}

}  // namespace

std::string sentenceName(const FamilyTree& tree, PersonId person) {
  const family::Name* name = tree.person(person).name();
  if (!name || (name->given.empty() && name->surname.empty())) return "(no name)";
  std::string text = cleaned(name->given);
  if (!name->surname.empty()) text += (text.empty() ? "" : " ") + cleaned(family::capitals(name->surname));
  if (!name->suffix.empty()) text += " " + cleaned(name->suffix);
  return text;
}

std::string personLabel(const FamilyTree& tree, PersonId person) {
  const family::Person& p = tree.person(person);
  std::string label = sentenceName(tree, person);
  const family::Event* born = p.birthOrChristening();
  const family::Event* died = p.deathOrBurial();
  const std::string birth = born ? born->date.yearText() : "", death = died ? died->date.yearText() : "";
  if (!birth.empty() || !death.empty()) label += " (" + birth + "-" + death + ")";
  return label;
}

std::string relationshipSentence(const FamilyTree& tree, PersonId a, PersonId b, const Relationship& r,
                                 GreatsStyle style) {
  if (!r.byMarriage() && r.a == 0 && r.b == 0)
    return sentenceName(tree, a) + " and " + sentenceName(tree, b) + " are the same person";
  return sentenceName(tree, a) + " is the " + relationshipTerm(r, tree.person(a).sex, style) + " of " +
         sentenceName(tree, b);
}

std::string relationText(const FamilyTree& tree, PersonId a, PersonId b, const Relatedness& found, GreatsStyle style,
                         bool everyShared) {
  std::string out;
  if (found.relationships.empty()) {
    out += sentenceName(tree, a) + " and " + sentenceName(tree, b) + " are not related in this tree\n";
  }
  for (const Relationship& r : found.relationships) {
    if (!out.empty()) out += '\n';
    out += relationshipSentence(tree, a, b, r, style) + '\n';
    switch (r.link) {
      case MarriageLink::None:
        if (r.a > 0 || r.b > 0) appendLines(out, tree, r);
        break;
      case MarriageLink::Spouses:
        break;
      case MarriageLink::SpouseOfA:
        out += "  through the marriage of " + sentenceName(tree, a) + " and " + sentenceName(tree, r.through) + '\n';
        break;
      case MarriageLink::SpouseOfB:
        out += "  through the marriage of " + sentenceName(tree, b) + " and " + sentenceName(tree, r.through) + '\n';
        break;
      case MarriageLink::StepSiblings:
        if (r.ancestors.size() == 2)
          out += "  through the marriage of " + sentenceName(tree, r.ancestors[0].person) + " and " +
                 sentenceName(tree, r.ancestors[1].person) + '\n';
        break;
    }
  }
  if (!found.relationships.empty())
    out += "\nCoefficient of relationship: " + coefficientText(found, true) + "\n";
  if (everyShared) {
    out += "\nEvery ancestor of both (generations from " + sentenceName(tree, a) + "; from " +
           sentenceName(tree, b) + "):\n";
    if (found.sharedAncestors.empty()) out += "  none\n";
    for (const family::SharedAncestor& s : found.sharedAncestors) {
      const std::string who = s.person != family::NoPerson ? personLabel(tree, s.person) : "(not recorded)";
      out += "  " + who + ": " + generationsText(s.fromA) + "; " + generationsText(s.fromB) + '\n';
    }
  }
  for (const family::AncestorLoop& loop : found.loops)
    out += "\nA loop in the tree: " + sentenceName(tree, loop.person) + " is recorded as an ancestor of " +
           sentenceName(tree, loop.child) + " and as a parent of them too; that link was left out.\n";
  return out;
}

std::string relationJson(const FamilyTree& tree, PersonId a, PersonId b, const Relatedness& found, GreatsStyle style,
                         bool everyShared) {
  std::string out = "{\"a\": " + jsonPerson(tree, a) + ", \"b\": " + jsonPerson(tree, b) + ", \"relationships\": [";
  bool firstRelationship = true;
  for (const Relationship& r : found.relationships) {
    if (!firstRelationship) out += ", ";
    firstRelationship = false;
    out += "{\"term\": " + jsonString(relationshipTerm(r, tree.person(a).sex, style)) + ", \"generations\": [" +
           std::to_string(r.a) + ", " + std::to_string(r.b) + "], \"half\": " + (r.half ? "true" : "false") +
           ", \"double\": " + (r.lines >= 2 ? "true" : "false") + ", \"by_marriage\": " +
           (r.byMarriage() ? "true" : "false") + ", \"common_ancestors\": [";
    bool firstAncestor = true;
    for (const CommonAncestor& c : r.ancestors) {
      if (c.person == family::NoPerson) continue;  // a partner the family implies: no one to name
      if (!firstAncestor) out += ", ";
      firstAncestor = false;
      out += jsonPerson(tree, c.person);
    }
    out += "]";
    if (r.byMarriage()) out += ", \"through\": " + jsonPerson(tree, r.through);
    out += "}";
  }
  out += "], \"coefficient\": " + jsonString(found.coefficient.text());
  out += std::string(", \"coefficient_exact\": ") + (found.coefficientExact ? "true" : "false");
  if (everyShared) {
    out += ", \"shared_ancestors\": [";
    bool first = true;
    auto reached = [](const std::vector<std::pair<int, family::PathCount>>& list) {
      std::string text = "[";
      for (std::size_t i = 0; i < list.size(); ++i)
        text += (i ? ", [" : "[") + std::to_string(list[i].first) + ", " + list[i].second.text() + "]";
      return text + "]";
    };
    for (const family::SharedAncestor& s : found.sharedAncestors) {
      if (s.person == family::NoPerson) continue;
      if (!first) out += ", ";
      first = false;
      out += "{\"person\": " + jsonPerson(tree, s.person) + ", \"from_a\": " + reached(s.fromA) +
             ", \"from_b\": " + reached(s.fromB) + "}";
    }
    out += "]";
  }
  return out + "}\n";
}

}  // namespace kinrow::relation
