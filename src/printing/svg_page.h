// One page of a picture as a standalone SVG document, written from the
// page's items: lines, boxes, sectors and arcs as paths, every text a real
// <text> element at its laid-out position (a text along an arc a
// <textPath>), held to the length `measure` gives it so a browser's fonts
// keep it inside its box, and each link an <a> over its area.
#pragma once

#include <functional>
#include <string>

#include "picture/picture.h"
#include "picture/text_measure.h"

namespace kinrow::printing {

// Where a link to a destination goes, or empty for none.
using SvgHref = std::function<std::string(const std::string& destination)>;

std::string svgPage(const picture::Page& page, const picture::TextMeasure& measure, const SvgHref& href);

}  // namespace kinrow::printing
