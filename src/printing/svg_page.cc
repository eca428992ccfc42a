#include "printing/svg_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <variant>

namespace kinrow::printing {

namespace {

// The fonts a browser is asked for, in the order the canvas falls back.
constexpr std::string_view FontFamilies =
    "'DejaVu Sans', 'Noto Sans CJK JP', 'Noto Sans CJK SC', 'Noto Sans CJK KR', sans-serif";

class Writer {
 public:
  Writer(const picture::TextMeasure& measure, const SvgHref& href) : measure_(measure), href_(href) {}

  std::string page(const picture::Page& page) {
    out_.reserve(4096 + page.items.size() * 120);
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"";
    number(page.width);
    out_ += "pt\" height=\"";
    number(page.height);
    out_ += "pt\" viewBox=\"0 0 ";
    number(page.width);
    out_ += ' ';
    number(page.height);
    out_ += "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n<g font-family=\"";
    out_ += FontFamilies;
    out_ += "\">\n";
    for (const picture::Item& item : page.items) std::visit([this](const auto& i) { write(i); }, item);
    for (const picture::Destination& d : page.destinations) {
      out_ += "<g id=\"";
      escaped(d.name);
      out_ += "\"/>\n";
    }
    for (const picture::Link& link : page.links) {
      const std::string target = href_ ? href_(link.destination) : std::string();
      if (target.empty()) continue;
      out_ += "<a href=\"";
      escaped(target);
      out_ += "\" xlink:href=\"";
      escaped(target);
      out_ += "\"><rect";
      attribute("x", link.area.x);
      attribute("y", link.area.y);
      attribute("width", link.area.width);
      attribute("height", link.area.height);
      out_ += " fill=\"#000\" fill-opacity=\"0\"/></a>\n";
    }
    out_ += "</g>\n</svg>\n";
    return std::move(out_);
  }

 private:
  // A number of points to a hundredth, without trailing zeros.
  void number(double v) {
    const double rounded = std::round(v * 100) / 100;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded,
                                      std::chars_format::fixed, 2);
    char* end = result.ptr;
    while (end > text && end[-1] == '0') --end;
    if (end > text && end[-1] == '.') --end;
    out_.append(text, end);
  }
  void attribute(std::string_view name, double v) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    number(v);
    out_ += '"';
  }
  void colour(std::string_view name, const picture::Colour& c) {
    static constexpr char Hex[] = "0123456789abcdef";
    out_ += ' ';
    out_ += name;
    out_ += "=\"#";
    for (double part : {c.red, c.green, c.blue}) {
      const int level = static_cast<int>(std::lround(std::clamp(part, 0.0, 1.0) * 255));
      out_ += Hex[level / 16];
      out_ += Hex[level % 16];
    }
    out_ += '"';
  }
  void escaped(std::string_view text) {
    for (char c : text) {
      switch (c) {
        case '&': out_ += "&amp;"; break;
        case '<': out_ += "&lt;"; break;
        case '>': out_ += "&gt;"; break;
        case '"': out_ += "&quot;"; break;
        default: out_ += c;
      }
    }
  }
  void stroke(const picture::Stroke& s) {
    colour("stroke", s.colour);
    attribute("stroke-width", s.width);
    if (!s.dash.empty()) {
      out_ += " stroke-dasharray=\"";
      for (std::size_t i = 0; i < s.dash.size(); ++i) {
        if (i > 0) out_ += ' ';
        number(s.dash[i]);
      }
      out_ += '"';
    }
  }
  void paint(const std::optional<picture::Colour>& fill, const std::optional<picture::Stroke>& outline) {
    if (fill) colour("fill", *fill);
    else out_ += " fill=\"none\"";
    if (outline) stroke(*outline);
  }
  void point(double x, double y) {
    number(x);
    out_ += ' ';
    number(y);
  }
  void onCircle(const picture::Point& c, double r, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    point(c.x + r * std::cos(a), c.y + r * std::sin(a));
  }
  // An arc of the path from where it stands to `degrees` on the circle.
  void arcTo(const picture::Point& c, double r, double sweep, double degrees) {
    out_ += " A ";
    point(r, r);
    out_ += std::abs(sweep) > 180 ? " 0 1 " : " 0 0 ";
    out_ += sweep > 0 ? "1 " : "0 ";
    onCircle(c, r, degrees);
  }

  void write(const picture::Line& line) {
    out_ += "<line";
    attribute("x1", line.from.x);
    attribute("y1", line.from.y);
    attribute("x2", line.to.x);
    attribute("y2", line.to.y);
    stroke(line.stroke);
    out_ += "/>\n";
  }
  void write(const picture::Box& box) {
    out_ += "<rect";
    attribute("x", box.rect.x);
    attribute("y", box.rect.y);
    attribute("width", box.rect.width);
    attribute("height", box.rect.height);
    paint(box.fill, box.stroke);
    out_ += "/>\n";
  }
  void write(const picture::Sector& s) {
    out_ += "<path d=\"";
    if (s.sweep >= 360) {
      // Two half circles each way; the inner circle the other way round
      // leaves the ring's inside out of the fill.
      for (double r : {s.outer, s.inner}) {
        if (r <= 0) continue;
        const double way = r == s.outer ? 180 : -180;
        out_ += "M ";
        onCircle(s.centre, r, 0);
        arcTo(s.centre, r, way, way);
        arcTo(s.centre, r, way, 2 * way);
        out_ += " Z ";
      }
    } else {
      out_ += "M ";
      onCircle(s.centre, s.outer, s.start);
      arcTo(s.centre, s.outer, s.sweep, s.start + s.sweep);
      if (s.inner > 0) {
        out_ += " L ";
        onCircle(s.centre, s.inner, s.start + s.sweep);
        arcTo(s.centre, s.inner, -s.sweep, s.start);
      } else {
        out_ += " L ";
        point(s.centre.x, s.centre.y);
      }
      out_ += " Z";
    }
    out_ += '"';
    paint(s.fill, s.stroke);
    out_ += "/>\n";
  }
  void write(const picture::Arc& arc) {
    out_ += "<path d=\"M ";
    onCircle(arc.centre, arc.radius, arc.start);
    arcTo(arc.centre, arc.radius, arc.sweep, arc.start + arc.sweep);
    out_ += '"';
    paint(std::nullopt, arc.stroke);
    out_ += "/>\n";
  }
  void font(const picture::Font& f, const picture::Colour& c) {
    attribute("font-size", f.size);
    if (f.bold) out_ += " font-weight=\"bold\"";
    if (c != picture::Black) colour("fill", c);
  }
  void write(const picture::Text& text) {
    if (text.text.empty()) return;
    const std::string drawn = picture::drawableText(text.text);
    out_ += "<text";
    attribute("x", text.at.x);
    attribute("y", text.at.y);
    font(text.font, text.colour);
    if (text.anchor == picture::Anchor::Middle) out_ += " text-anchor=\"middle\"";
    if (text.anchor == picture::Anchor::End) out_ += " text-anchor=\"end\"";
    if (text.angle != 0) {
      out_ += " transform=\"rotate(";
      number(text.angle);
      out_ += ' ';
      point(text.at.x, text.at.y);
      out_ += ")\"";
    }
    // Held to the width the canvas's fonts give it: a browser with other
    // fonts squeezes or spreads the letters rather than leave the box.
    attribute("textLength", text.width >= 0 ? text.width : measure_.width(drawn, text.font));
    out_ += " lengthAdjust=\"spacingAndGlyphs\">";
    escaped(drawn);
    out_ += "</text>\n";
  }
  void write(const picture::ArcText& text) {
    if (text.text.empty() || text.radius <= 0) return;
    const std::string drawn = picture::drawableText(text.text);
    // The path runs clockwise round most of the circle with the text's
    // middle at its middle.
    const std::string id = "arc" + std::to_string(++arcs_);
    out_ += "<path id=\"" + id + "\" fill=\"none\" d=\"M ";
    // Read inward, the path runs counter-clockwise.
    const double half = text.inward ? -175 : 175;
    onCircle(text.centre, text.radius, text.angle - half);
    arcTo(text.centre, text.radius, 2 * half, text.angle + half);
    out_ += "\"/>\n<text";
    font(text.font, text.colour);
    out_ += "><textPath href=\"#" + id + "\" xlink:href=\"#" + id + "\" startOffset=\"50%\" text-anchor=\"middle\">";
    escaped(drawn);
    out_ += "</textPath></text>\n";
  }

  const picture::TextMeasure& measure_;
  const SvgHref& href_;
  std::string out_;
  int arcs_ = 0;
};

}  // namespace

std::string svgPage(const picture::Page& page, const picture::TextMeasure& measure, const SvgHref& href) {
  return Writer(measure, href).page(page);
}

}  // namespace kinrow::printing
