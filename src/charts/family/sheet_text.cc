#include "charts/family/sheet_text.h"

#include "charts/family/sheet_letters.h"

namespace kinrow::family_sheet {

namespace {

constexpr int LabelColumns = 14;

std::string padded(const std::string& text, int columns) {
  std::string out = text;
  for (int c = textColumns(text); c < columns; ++c) out += ' ';
  return out;
}

void trimRight(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

class Lines {
 public:
  explicit Lines(std::vector<std::string>& out) : out_(out) {}

  void add(std::string line) {
    trimRight(line);
    out_.push_back(std::move(line));
  }
  void blank() { out_.emplace_back(); }
  void rule(char c) { out_.emplace_back(TextColumns, c); }

  // `lead` (as it is), then `left`, its later lines from column `hang`, with `right`
  // ending at the last column of its first line, two blanks at least
  // between them; a right text that leaves the left too little room goes on
  // lines of its own below.
  void twoColumns(const std::string& lead, const std::string& leftText, const std::string& rightText, int hang) {
    const int indent = textColumns(lead);
    const std::string left = shownText(leftText);
    const std::string right = shownText(rightText);
    const int rightColumns = textColumns(right);
    const int room = TextColumns - indent - (right.empty() ? 0 : rightColumns + 2);
    const bool apart = !right.empty() && (room < 20 || rightColumns > TextColumns / 2);
    std::vector<std::string> pieces =
        wrapColumns(left, apart ? TextColumns - indent : room, TextColumns - hang);
    if (pieces.empty()) pieces.emplace_back();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      std::string line = (i == 0 ? lead : std::string(static_cast<std::size_t>(hang), ' ')) + pieces[i];
      if (i == 0 && !right.empty() && !apart)
        line += std::string(static_cast<std::size_t>(TextColumns - textColumns(line) - rightColumns), ' ') + right;
      add(std::move(line));
    }
    if (apart)
      for (const std::string& piece : wrapColumns(right, TextColumns - hang))
        add(std::string(static_cast<std::size_t>(TextColumns - textColumns(piece)), ' ') + piece);
  }

  // A label and its value: the value from the label's column plus its
  // width, wrapped under itself.
  void labelled(int indent, const std::string& label, const std::string& value) {
    const std::string head = std::string(static_cast<std::size_t>(indent), ' ') + padded(label, LabelColumns);
    const int at = indent + LabelColumns;
    std::vector<std::string> pieces = wrapColumns(shownText(value), TextColumns - at);
    if (pieces.empty()) {
      add(head);
      return;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i)
      add((i == 0 ? head : std::string(static_cast<std::size_t>(at), ' ')) + pieces[i]);
  }

 private:
  std::vector<std::string>& out_;
};

std::string withSheet(std::string text, int sheet) {
  if (sheet == 0) return text;
  return text.empty() ? seeSheetText(sheet) : text + ", " + seeSheetText(sheet);
}

void partnerLines(Lines& lines, const PartnerFacts& partner) {
  lines.twoColumns(padded(partner.role, 10), partner.who.name, identityText(partner.who), 10);
  for (const EventFact& event : partner.events) lines.labelled(2, event.label, eventText(event));
  for (const ParentFact& parent : partner.parents)
    lines.labelled(2, parent.role, withSheet(personText(parent.who), parent.sheet));
  for (const MarriageFact& other : partner.otherMarriages)
    lines.labelled(2, "Other spouse", withSheet(marriageText(other), other.sheet));
}

void childLines(Lines& lines, const ChildFacts& child) {
  std::string number = std::to_string(child.order) + ".";
  if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
  lines.twoColumns(number + " " + child.sex + "  ", child.who.name, identityText(child.who), 8);
  if (!child.relation.empty()) lines.labelled(8, "Relationship", child.relation);
  for (const EventFact& event : child.events) lines.labelled(8, event.label, eventText(event));
  for (const MarriageFact& spouse : child.spouses)
    lines.labelled(8, "Spouse", withSheet(marriageText(spouse), spouse.sheet));
}

std::string sheetList(const std::vector<int>& sheets) {
  std::string text = sheets.size() == 1 ? "sheet " : "sheets ";
  for (std::size_t i = 0; i < sheets.size(); ++i) text += (i ? ", " : "") + std::to_string(sheets[i]);
  return text;
}

}  // namespace

namespace {

void sheetLines(Lines& lines, const SheetDocument& document, const FamilySheet& sheet, bool first) {
  const std::string count = std::to_string(document.sheets.size());
  if (!first) lines.blank();
  lines.rule('=');
  lines.twoColumns("", document.title, "Sheet " + std::to_string(sheet.number) + " of " + count, 0);
  lines.twoColumns("FAMILY GROUP SHEET: ", sheet.heading, familyIdentityText(sheet), 2);
  lines.rule('=');
  bool anyPartner = false;
  for (const PartnerFacts& partner : sheet.partners) {
    if (!partner.who.known()) continue;
    if (anyPartner) lines.blank();
    partnerLines(lines, partner);
    anyPartner = true;
  }
  if (!anyPartner) lines.add("No partner recorded");
  lines.rule('-');
  lines.labelled(0, sheet.marriage.label, eventText(sheet.marriage));
  if (sheet.divorce) lines.labelled(0, sheet.divorce->label, eventText(*sheet.divorce));
  lines.rule('-');
  if (sheet.children.empty()) {
    lines.add("Children: none recorded");
    return;
  }
  lines.add("Children: " + std::to_string(sheet.children.size()));
  for (const ChildFacts& child : sheet.children) childLines(lines, child);
}

void indexLines(Lines& lines, const SheetDocument& document, bool first) {
  if (!first) lines.blank();
  lines.rule('=');
  lines.twoColumns("", document.title, "Index of names", 0);
  lines.rule('=');
  for (const IndexEntry& entry : document.index) {
    std::string left = entry.name;
    if (!entry.years.empty()) left += " (" + entry.years + ")";
    lines.twoColumns("", left + ", RIN " + std::to_string(entry.rin), sheetList(entry.sheets), 4);
  }
}

std::string joined(std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  lines.clear();
  return text;
}

}  // namespace

std::vector<std::string> sheetTextLines(const SheetDocument& document) {
  std::vector<std::string> out;
  Lines lines(out);
  for (const FamilySheet& sheet : document.sheets) sheetLines(lines, document, sheet, out.empty());
  if (!document.index.empty()) indexLines(lines, document, out.empty());
  return out;
}

std::string sheetText(const SheetDocument& document) {
  std::string text;
  writeSheetText(document, [&text](std::string_view piece) {
    text.append(piece);
    return true;
  });
  return text;
}

bool writeSheetText(const SheetDocument& document, const std::function<bool(std::string_view)>& out) {
  std::vector<std::string> held;
  Lines lines(held);
  bool first = true;
  for (const FamilySheet& sheet : document.sheets) {
    sheetLines(lines, document, sheet, first);
    first = false;
    if (!out(joined(held))) return false;
  }
  if (!document.index.empty()) {
    indexLines(lines, document, first);
    if (!out(joined(held))) return false;
  }
  return true;
}

}  // namespace kinrow::family_sheet
