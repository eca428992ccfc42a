#include "charts/descendants/report_text.h"

#include <algorithm>

namespace kinrow::descendants {

namespace {

constexpr std::size_t Piece = 1 << 16;

// Collects the report and hands it over a piece at a time.
class Pieces {
 public:
  explicit Pieces(const ReportOutput& out) : out_(out) { buffer_.reserve(Piece + 4096); }
  std::string& text() { return buffer_; }
  void maybeFlush() {
    if (buffer_.size() >= Piece) flush();
  }
  bool flush() {
    if (ok_ && !buffer_.empty()) ok_ = out_(buffer_);
    buffer_.clear();
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  const ReportOutput& out_;
  std::string buffer_;
  bool ok_ = true;
};

int digitsOf(int n) {
  int digits = 1;
  while (n >= 10) n /= 10, ++digits;
  return digits;
}

void padLeft(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

}  // namespace

bool writeReportText(const family::FamilyTree& tree, const DescendantReport& report, const ParagraphOptions& options,
                     const ReportOutput& out) {
  Pieces pieces(out);
  // The numbers of a list of children in a column as wide as the largest.
  const std::size_t numberWidth = static_cast<std::size_t>(digitsOf(std::max(1, report.people())));
  constexpr std::size_t NumeralWidth = 6;  // "xviii."
  bool first = true;
  forEachParagraph(tree, report, options, [&](const Paragraph& p) {
    if (!pieces.ok()) return;
    std::string& text = pieces.text();
    const bool heading = p.kind == ParagraphKind::Title || p.kind == ParagraphKind::GenerationHeading ||
                         p.kind == ParagraphKind::EntryHead;
    if (heading && !first) text += '\n';
    first = false;
    text.append(static_cast<std::size_t>(p.depth) * 4, ' ');
    if (p.kind == ParagraphKind::Child && !p.numeral.empty()) {
      text += p.plus.empty() ? ' ' : '+';
      text += ' ';
      padLeft(text, p.number, numberWidth);
      text += ' ';
      padLeft(text, p.numeral, NumeralWidth);
      text += ' ';
    }
    for (const Run& r : p.runs) {
      if (r.style == RunStyle::Superscript) text += superscriptDigits(r.text);
      else text += r.text;
    }
    text += '\n';
    if (p.kind == ParagraphKind::Title) {
      // The title underlined, as wide as it is in letters.
      std::size_t letters = 0;
      for (const Run& r : p.runs)
        for (char c : r.text) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      text.append(letters, '=');
      text += '\n';
    } else if (p.kind == ParagraphKind::GenerationHeading) {
      text.append(p.plainText().size(), '-');
      text += '\n';
    }
    pieces.maybeFlush();
  });
  return pieces.flush();
}

std::string htmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool writeReportHtml(const family::FamilyTree& tree, const DescendantReport& report, const ParagraphOptions& options,
                     const ReportOutput& out) {
  Pieces pieces(out);
  bool inEntry = false;
  const auto runs = [](std::string& text, const Paragraph& p) {
    for (const Run& r : p.runs) {
      if (!r.link.empty()) text += "<a href=\"#" + htmlEscaped(r.link) + "\">";
      if (r.style == RunStyle::Bold) text += "<b>";
      if (r.style == RunStyle::Superscript) text += "<sup>";
      text += htmlEscaped(r.text);
      if (r.style == RunStyle::Superscript) text += "</sup>";
      if (r.style == RunStyle::Bold) text += "</b>";
      if (!r.link.empty()) text += "</a>";
    }
  };
  forEachParagraph(tree, report, options, [&](const Paragraph& p) {
    if (!pieces.ok()) return;
    std::string& text = pieces.text();
    const std::string id = p.anchor.empty() ? std::string() : " id=\"" + htmlEscaped(p.anchor) + "\"";
    switch (p.kind) {
      case ParagraphKind::Title:
        text += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                htmlEscaped(p.plainText()) +
                "</title>\n<style>\n"
                "body { font-family: \"DejaVu Sans\", sans-serif; max-width: 50em; margin: 2em auto; line-height: 1.4; }\n"
                ".entry { margin: 1em 0; }\n.entry p { margin: 0.1em 0; }\n"
                ".facts, .marriage, .heading { padding-left: 2em; }\n.child { padding-left: 4em; }\n"
                ".plus { display: inline-block; width: 1em; }\n"
                ".no { display: inline-block; min-width: 3em; text-align: right; margin-right: 0.5em; }\n"
                ".rn { display: inline-block; min-width: 3em; text-align: right; margin-right: 0.5em; }\n"
                "a { color: inherit; }\n"
                "</style>\n</head>\n<body>\n<h1>";
        runs(text, p);
        text += "</h1>\n";
        break;
      case ParagraphKind::GenerationHeading:
        if (inEntry) text += "</div>\n";
        inEntry = false;
        text += "<h2>";
        runs(text, p);
        text += "</h2>\n";
        break;
      case ParagraphKind::EntryHead:
        if (inEntry) text += "</div>\n";
        inEntry = true;
        text += "<div class=\"entry\"" + id + ">\n<p class=\"head\">";
        runs(text, p);
        text += "</p>\n";
        break;
      case ParagraphKind::Facts:
      case ParagraphKind::Marriage:
      case ParagraphKind::ChildrenHeading:
        text += std::string("<p class=\"") +
                (p.kind == ParagraphKind::Facts ? "facts" : p.kind == ParagraphKind::Marriage ? "marriage" : "heading") +
                "\">";
        runs(text, p);
        text += "</p>\n";
        break;
      case ParagraphKind::Child:
        text += "<p class=\"child\"" + id + ">";
        if (!p.numeral.empty()) {
          text += "<span class=\"plus\">" + htmlEscaped(p.plus) + "</span><span class=\"no\">";
          if (!p.numberLink.empty()) text += "<a href=\"#" + htmlEscaped(p.numberLink) + "\">";
          text += htmlEscaped(p.number);
          if (!p.numberLink.empty()) text += "</a>";
          text += "</span><span class=\"rn\">" + htmlEscaped(p.numeral) + "</span>";
        }
        runs(text, p);
        text += "</p>\n";
        break;
    }
    pieces.maybeFlush();
  });
  if (pieces.ok()) {
    std::string& text = pieces.text();
    if (inEntry) text += "</div>\n";
    if (report.entries.empty()) text += "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"></head>\n<body>\n";
    text += "</body>\n</html>\n";
  }
  return pieces.flush();
}

}  // namespace kinrow::descendants
