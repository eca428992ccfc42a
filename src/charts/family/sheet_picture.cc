#include "charts/family/sheet_picture.h"

#include <type_traits>
#include <utility>

namespace kinrow::family_sheet {

namespace {

constexpr picture::Colour Shade = picture::Colour::grey(0.9);
constexpr picture::Colour Faint = picture::Colour::grey(0.35);
constexpr picture::Colour LinkBlue{0.05, 0.2, 0.6};

picture::Colour colourOf(TextTone tone) {
  switch (tone) {
    case TextTone::Faint:
      return Faint;
    case TextTone::Link:
      return LinkBlue;
    case TextTone::Plain:
      break;
  }
  return picture::Black;
}

picture::Rect rectOf(const PageRect& r) { return picture::Rect{r.x, r.y, r.width, r.height}; }

picture::Text textOf(std::string text, const PageText& t) {
  picture::Text drawn;
  drawn.text = std::move(text);
  drawn.at = {t.x, t.baseline};
  drawn.font = picture::Font{t.size, t.bold};
  drawn.colour = colourOf(t.tone);
  return drawn;
}

// One page drawn: the shading first, then the outlines and rules over it,
// the texts last. `take` moves the texts rather than copying them.
template <typename Page>
picture::Page pageOf(Page& page, double width, double height) {
  picture::Page drawn;
  drawn.width = width;
  drawn.height = height;
  drawn.items.reserve(page.boxes.size() * 2 + page.rules.size() + page.texts.size());
  for (const PageBox& box : page.boxes)
    if (box.shaded) drawn.add(picture::Box{rectOf(box.rect), Shade, std::nullopt});
  for (const PageBox& box : page.boxes)
    if (box.outlined) drawn.add(picture::Box{rectOf(box.rect), std::nullopt, picture::Stroke{0.6, picture::Black, {}}});
  for (const PageRule& rule : page.rules)
    drawn.add(picture::Line{{rule.x1, rule.y1}, {rule.x2, rule.y2}, picture::Stroke{0.3, Faint, {}}});
  for (auto& t : page.texts) {
    if constexpr (std::is_const_v<Page>) drawn.add(textOf(t.text, t));
    else drawn.add(textOf(std::move(t.text), t));
  }
  for (const PageLink& link : page.links)
    drawn.links.push_back(picture::Link{rectOf(link.area), sheetDestination(link.sheet)});
  return drawn;
}

// The page's destination and outline entry, when it opens a sheet or the index.
void mark(const SheetDocument& document, const SheetPage& page, picture::Page& drawn, picture::Picture& out,
          bool& indexListed) {
  if (page.kind == SheetPageKind::Sheet && page.pageOfSheet == 1) {
    drawn.destinations.push_back(picture::Destination{sheetDestination(page.sheet), {0, 0}});
    const std::size_t s = static_cast<std::size_t>(page.sheet - 1);
    const std::string heading = s < document.sheets.size() ? document.sheets[s].heading : std::string();
    out.outline.push_back(
        picture::OutlineEntry{"Sheet " + std::to_string(page.sheet) + ": " + heading, sheetDestination(page.sheet), 0});
  }
  if (page.kind == SheetPageKind::Index && !indexListed) {
    drawn.destinations.push_back(picture::Destination{"index", {0, 0}});
    out.outline.push_back(picture::OutlineEntry{"Index of names", "index", 0});
    indexListed = true;
  }
}

}  // namespace

picture::Picture sheetPicture(const SheetDocument& document, const SheetPages& pages) {
  picture::Picture out;
  out.title = document.title;
  out.pages.reserve(pages.pages.size());
  bool indexListed = false;
  for (const SheetPage& page : pages.pages) {
    picture::Page drawn = pageOf(page, pages.width, pages.height);
    mark(document, page, drawn, out, indexListed);
    out.pages.push_back(std::move(drawn));
  }
  return out;
}

SheetPictureMaker::SheetPictureMaker(const SheetDocument& document, double pageWidth, double pageHeight)
    : document_(document), width_(pageWidth), height_(pageHeight) {
  picture_.title = document.title;
}

void SheetPictureMaker::add(SheetPage&& page) {
  picture::Page drawn = pageOf(page, width_, height_);
  mark(document_, page, drawn, picture_, indexListed_);
  picture_.pages.push_back(std::move(drawn));
  page = SheetPage();
}

picture::Picture SheetPictureMaker::finish(const SheetMeasure& measure) {
  const std::size_t pages = picture_.pages.size();
  for (std::size_t p = 0; p < pages; ++p) {
    const PageText foot = pageFoot(p, pages, width_, height_, measure);
    picture_.pages[p].add(textOf(foot.text, foot));
  }
  return std::move(picture_);
}

}  // namespace kinrow::family_sheet
