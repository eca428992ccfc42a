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

}  // namespace

namespace {

template <typename Pages>
picture::Picture pictureOf(const SheetDocument& document, Pages& pages, bool take) {
  picture::Picture out;
  out.title = document.title;
  out.pages.reserve(pages.pages.size());
  bool indexListed = false;
  for (std::size_t p = 0; p < pages.pages.size(); ++p) {
    auto& page = pages.pages[p];
    picture::Page drawn;
    drawn.width = pages.width;
    drawn.height = pages.height;
    drawn.items.reserve(page.boxes.size() + page.rules.size() + page.texts.size());
    // The shading first, then the outlines and rules over it, the texts last.
    for (const PageBox& box : page.boxes)
      if (box.shaded) drawn.add(picture::Box{rectOf(box.rect), Shade, std::nullopt});
    for (const PageBox& box : page.boxes)
      if (box.outlined) drawn.add(picture::Box{rectOf(box.rect), std::nullopt, picture::Stroke{0.6, picture::Black, {}}});
    for (const PageRule& rule : page.rules)
      drawn.add(picture::Line{{rule.x1, rule.y1}, {rule.x2, rule.y2}, picture::Stroke{0.3, Faint, {}}});
    for (auto& t : page.texts) {
      picture::Text text;
      if constexpr (std::is_const_v<std::remove_reference_t<decltype(t)>>) text.text = t.text;
      else text.text = take ? std::move(t.text) : t.text;
      text.at = {t.x, t.baseline};
      text.font = picture::Font{t.size, t.bold};
      text.colour = colourOf(t.tone);
      drawn.add(std::move(text));
    }
    for (const PageLink& link : page.links) drawn.links.push_back(picture::Link{rectOf(link.area), sheetDestination(link.sheet)});
    if (page.kind == SheetPageKind::Sheet && page.pageOfSheet == 1) {
      drawn.destinations.push_back(picture::Destination{sheetDestination(page.sheet), {0, 0}});
      const std::size_t s = static_cast<std::size_t>(page.sheet - 1);
      const std::string heading = s < document.sheets.size() ? document.sheets[s].heading : std::string();
      out.outline.push_back(picture::OutlineEntry{"Sheet " + std::to_string(page.sheet) + ": " + heading,
                                                  sheetDestination(page.sheet), 0});
    }
    if (page.kind == SheetPageKind::Index && !indexListed) {
      drawn.destinations.push_back(picture::Destination{"index", {0, 0}});
      out.outline.push_back(picture::OutlineEntry{"Index of names", "index", 0});
      indexListed = true;
    }
    out.pages.push_back(std::move(drawn));
    if constexpr (!std::is_const_v<Pages>) {
      if (take) {
        auto& gone = pages.pages[p];
        gone.texts = {};
        gone.boxes = {};
        gone.rules = {};
        gone.links = {};
      }
    }
  }
  return out;
}

}  // namespace

picture::Picture sheetPicture(const SheetDocument& document, const SheetPages& pages) {
  return pictureOf(document, pages, false);
}

picture::Picture sheetPicture(const SheetDocument& document, SheetPages&& pages) {
  return pictureOf(document, pages, true);
}

}  // namespace kinrow::family_sheet
