#include "charts/descendants/report_pages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kinrow::descendants {

namespace {

using picture::Font;

constexpr double LineShare = 1.3;   // a line's height, of its size
constexpr double TitleSize = 15;
constexpr double HeadingSize = 12;
constexpr double HeaderSize = 7.5;  // the running head and the page number
constexpr double DepthIndent = 18;  // a depth of a paragraph
constexpr double Hanging = 12;      // the lines of a paragraph after its first
constexpr double ColumnGap = 4;
const picture::Colour Grey = picture::Colour::grey(0.4);

// A piece of a line: one style, one link, no break inside.
struct Word {
  std::string text;
  RunStyle style = RunStyle::Plain;
  std::string link;
  bool spaceAfter = false;
};

class Pages {
 public:
  Pages(const family::FamilyTree& tree, const DescendantReport& report, const ParagraphOptions& options,
        ReportPage page, const picture::TextMeasure& measure)
      : tree_(tree), report_(report), options_(options), page_(page), measure_(measure) {
    right_ = page_.width - ReportMargin;
    bottom_ = page_.height - ReportMargin;
    int most = std::max(1, report.people());
    std::string widest = "0";
    while (most >= 10) most /= 10, widest += '0';
    numberWidth_ = measure_.width(widest, Font{BodySize, false});
    numeralWidth_ = measure_.width("xxviii.", Font{BodySize, false});
    plusWidth_ = measure_.width("+", Font{BodySize, false}) + ColumnGap;
  }

  picture::Picture run() {
    if (report_.entries.empty()) return std::move(picture_);
    forEachParagraph(tree_, report_, options_, [this](const Paragraph& p) { paragraph(p); });
    // The page numbers once the pages are counted.
    const std::size_t pages = picture_.pages.size();
    for (std::size_t i = 0; i < pages; ++i) {
      picture::Text t;
      t.text = "page " + std::to_string(i + 1) + " of " + std::to_string(pages);
      t.font = Font{HeaderSize, false};
      t.colour = Grey;
      t.anchor = picture::Anchor::Middle;
      t.at = {page_.width / 2, page_.height - ReportMargin / 2};
      picture_.pages[i].add(std::move(t));
    }
    return std::move(picture_);
  }

 private:
  void newPage() {
    picture::Page p;
    p.width = page_.width;
    p.height = page_.height;
    picture_.pages.push_back(std::move(p));
    y_ = ReportMargin;
    if (!runningHead_.empty() && picture_.pages.size() > 1) {
      picture::Text head;
      head.text = runningHead_;
      head.font = Font{HeaderSize, false};
      head.colour = Grey;
      head.at = {ReportMargin, ReportMargin - 14};
      picture_.pages.back().add(std::move(head));
    }
  }

  picture::Page& page() { return picture_.pages.back(); }

  static std::vector<Word> wordsOf(const std::vector<Run>& runs) {
    std::vector<Word> words;
    for (const Run& r : runs) {
      std::size_t at = 0;
      while (at < r.text.size()) {
        const std::size_t space = r.text.find(' ', at);
        const std::size_t end = space == std::string::npos ? r.text.size() : space;
        if (end > at) words.push_back(Word{r.text.substr(at, end - at), r.style, r.link, false});
        if (space != std::string::npos) {
          if (!words.empty()) words.back().spaceAfter = true;
          at = space + 1;
        } else {
          at = end;
        }
      }
    }
    return words;
  }

  Font fontOf(RunStyle style, double size, bool allBold) const {
    if (style == RunStyle::Superscript) return Font{size * RaisedShare, false};
    return Font{size, allBold || style == RunStyle::Bold};
  }

  // A new line of `height`: on this page when it fits, else on the next.
  void lineDown(double height) {
    y_ += height;
    if (y_ + height > bottom_) newPage();
  }

  void paragraph(const Paragraph& p) {
    double size = BodySize;
    bool allBold = false;
    double before = 0;
    int keep = 1;  // lines that must fit on the page with the first
    switch (p.kind) {
      case ParagraphKind::Title:
        size = TitleSize, allBold = true, keep = 3;
        break;
      case ParagraphKind::GenerationHeading:
        size = HeadingSize, allBold = true, before = 10, keep = 4;
        break;
      case ParagraphKind::EntryHead:
        before = 6, keep = 3;
        break;
      default:
        break;
    }
    const double line = size * LineShare;
    if (picture_.pages.empty()) newPage();
    else y_ += before;
    if (y_ + keep * BodySize * LineShare > bottom_) newPage();

    double x0 = ReportMargin + p.depth * DepthIndent;
    double start = x0;
    if (p.kind == ParagraphKind::Child && !p.numeral.empty()) {
      // The columns of a list of children: "+", the number, the numeral.
      const Font font{BodySize, false};
      const double numberEnd = x0 + plusWidth_ + numberWidth_;
      const double numeralEnd = numberEnd + ColumnGap + numeralWidth_;
      const double b = y_ + size * picture::Ascent;
      if (!p.plus.empty()) text(p.plus, {x0, b}, font, picture::Anchor::Start);
      if (!p.number.empty()) {
        text(p.number, {numberEnd, b}, font, picture::Anchor::End);
        if (!p.numberLink.empty()) {
          const double w = measure_.width(p.number, font);
          link(picture::Rect{numberEnd - w, y_, w, line}, p.numberLink);
        }
      }
      text(p.numeral, {numeralEnd, b}, font, picture::Anchor::End);
      start = numeralEnd + ColumnGap;
      x0 = start;
    } else {
      x0 += Hanging;
    }
    if (!p.anchor.empty()) page().destinations.push_back(picture::Destination{p.anchor, {ReportMargin, y_}});
    if (p.kind == ParagraphKind::Title) {
      picture_.outline.push_back(picture::OutlineEntry{p.plainText(), "top", 0});
      page().destinations.push_back(picture::Destination{"top", {ReportMargin, y_}});
      runningHead_ = p.plainText();
    } else if (p.kind == ParagraphKind::GenerationHeading) {
      const std::string name = "g" + std::to_string(++generations_);
      picture_.outline.push_back(picture::OutlineEntry{p.plainText(), name, 1});
      page().destinations.push_back(picture::Destination{name, {ReportMargin, y_}});
    }

    // The words of the runs, line after line; the pieces of one style and
    // one link on a line drawn as one text.
    // A word wider than a line (the d'Aboville number of a fortieth
    // generation) goes on over lines after its dots rather than lose its
    // end.
    std::vector<Word> words;
    for (Word& w : wordsOf(p.runs)) {
      const Font font = fontOf(w.style, size, allBold);
      if (measure_.width(w.text, font) <= right_ - x0 || w.text.find('.') == std::string::npos) {
        words.push_back(std::move(w));
        continue;
      }
      std::size_t at = 0;
      while (at < w.text.size()) {
        std::size_t dot = w.text.find('.', at);
        const std::size_t end = dot == std::string::npos ? w.text.size() : dot + 1;
        words.push_back(Word{w.text.substr(at, end - at), w.style, w.link, false});
        at = end;
      }
      words.back().spaceAfter = w.spaceAfter;
    }
    double x = start;
    std::string pending;
    Font pendingFont;
    std::string pendingLink;
    double pendingX = x;
    bool pendingRaised = false;
    // A line's text ends at its last letter: a blank left at its end
    // would reach past the margin.
    const auto flush = [&] {
      if (!pending.empty() && pending.back() == ' ' && pendingLink.empty()) pending.pop_back();
      if (pending.empty()) return;
      const double rise = pendingRaised ? size * RaisedRise : 0;
      text(pending, {pendingX, y_ + size * picture::Ascent - rise}, pendingFont, picture::Anchor::Start);
      if (!pendingLink.empty()) {
        std::string shown = pending;
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        link(picture::Rect{pendingX, y_, measure_.width(shown, pendingFont), line}, pendingLink);
      }
      pending.clear();
    };
    const double space = measure_.width(" ", Font{size, false});
    bool lineEmpty = true;
    for (const Word& w : words) {
      const Font font = fontOf(w.style, size, allBold);
      std::string shown = w.text;
      double width = measure_.width(shown, font);
      if (!lineEmpty && x + width > right_) {
        flush();
        lineDown(line);
        x = x0;
        lineEmpty = true;
      }
      if (x + width > right_) {
        // A word wider than a whole line: as much of it as fits.
        shown = measure_.fit(shown, right_ - x, font);
        width = measure_.width(shown, font);
      }
      const bool raised = w.style == RunStyle::Superscript;
      if (!pending.empty() && (!(font == pendingFont) || w.link != pendingLink || raised != pendingRaised)) flush();
      if (pending.empty()) {
        pendingX = x;
        pendingFont = font;
        pendingLink = w.link;
        pendingRaised = raised;
      }
      pending += shown;
      x += width;
      lineEmpty = false;
      if (w.spaceAfter) {
        // The blank belongs to the text before it unless a link or a
        // raised number ends there.
        if (!pendingLink.empty() || pendingRaised) flush();
        else pending += ' ';
        x += space;
      }
    }
    flush();
    lineDown(line);
  }

  void text(const std::string& content, picture::Point at, Font font, picture::Anchor anchor) {
    picture::Text t;
    t.text = content;
    t.at = at;
    t.font = font;
    t.anchor = anchor;
    page().add(std::move(t));
  }

  void link(picture::Rect area, const std::string& destination) {
    page().links.push_back(picture::Link{area, destination});
  }

  const family::FamilyTree& tree_;
  const DescendantReport& report_;
  ParagraphOptions options_;
  ReportPage page_;
  const picture::TextMeasure& measure_;
  picture::Picture picture_;
  std::string runningHead_;
  double right_ = 0, bottom_ = 0, y_ = 0;
  double numberWidth_ = 0, numeralWidth_ = 0, plusWidth_ = 0;
  int generations_ = 0;
};

}  // namespace

picture::Picture layOutReport(const family::FamilyTree& tree, const DescendantReport& report,
                              const ParagraphOptions& options, ReportPage page, const picture::TextMeasure& measure) {
  picture::Picture picture = Pages(tree, report, options, page, measure).run();
  if (!report.entries.empty()) {
    const family::Name* n = tree.person(report.root).name();
    picture.title = readableText("Descendants of " + (n ? n->full() : std::string("[no name]")));
  }
  return picture;
}

}  // namespace kinrow::descendants
