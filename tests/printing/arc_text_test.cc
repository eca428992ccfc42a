// A text along an arc read either way round: clockwise, standing on the
// circle (upright at the top), or inward, counter-clockwise and hanging
// from it (upright at the bottom), as an SVG path of that direction.
#include <gtest/gtest.h>

#include <string>

#include "printing/canvas.h"
#include "printing/svg_page.h"

namespace kinrow::printing {
namespace {

const Canvas& canvas() {
  static const Canvas c;
  return c;
}

// The path an SVG page's only arc text runs along.
std::string arcPath(bool inward) {
  picture::Page page;
  page.width = 200;
  page.height = 200;
  picture::ArcText text{"round the ring", {100, 100}, 50, 90, picture::Font{8, false}};
  text.inward = inward;
  page.add(text);
  const std::string svg = svgPage(page, canvas().measure(), {});
  const std::size_t at = svg.find("<path id=\"arc1\"");
  EXPECT_NE(at, std::string::npos) << svg;
  EXPECT_NE(svg.find("<textPath href=\"#arc1\""), std::string::npos);
  return at == std::string::npos ? "" : svg.substr(at, svg.find("/>", at) - at);
}

TEST(ArcText, ClockwiseOrInwardAsThePathRuns) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  // Centred at the bottom (90 degrees): clockwise the path starts at -85
  // degrees, just right of the top, and sweeps clockwise (flag 1) round
  // the right side; inward it starts at 265 degrees, just left of the top,
  // and sweeps counter-clockwise (flag 0) round the left, so the middle is
  // at the bottom either way and there the inward text runs left to right.
  const std::string clockwise = arcPath(false), inward = arcPath(true);
  EXPECT_NE(clockwise.find("M 104.36 50.19 A 50 50 0 1 1 95.64 50.19"), std::string::npos) << clockwise;
  EXPECT_NE(inward.find("M 95.64 50.19 A 50 50 0 1 0 104.36 50.19"), std::string::npos) << inward;
}

}  // namespace
}  // namespace kinrow::printing
