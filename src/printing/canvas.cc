#include "printing/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "printing/cairo_stream.h"
#include "printing/pdf_libraries.h"
#include "printing/svg_page.h"
#include "text/text_encoding.h"

namespace kinrow::printing {

namespace {

// The families a text is set in, the first that has a letter drawing it.
constexpr const char* Families = "DejaVu Sans, Noto Sans CJK JP, Noto Sans CJK SC, Noto Sans CJK KR";
constexpr const char* MainFamily = "DejaVu Sans";

double radians(double degrees) { return degrees * std::numbers::pi / 180; }
double points(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

CanvasResult finished(const PdfLibraries& lib, cairo_surface_t* surface, const CairoSink& closure, cairo_status_t status) {
  CanvasResult result;
  if (status == CAIRO_STATUS_SUCCESS) status = lib.cairo_surface_status(surface);
  lib.cairo_surface_destroy(surface);
  if (closure.failed) result.problem = "the document could not be handed over";
  else if (status != CAIRO_STATUS_SUCCESS)
    result.problem = std::string("the document could not be made: ") + lib.cairo_status_to_string(status);
  else result.ok = true;
  return result;
}

}  // namespace

// One Pango context of the house's families with unhinted metrics and
// glyph positions left unrounded, so widths grow exactly with the size, and
// one layout reused for every text measured or drawn.
class Canvas::Fonts : public picture::TextMeasure {
 public:
  explicit Fonts(const PdfLibraries& lib) : lib_(lib) {
    // DejaVu Sans itself must be there: without it every text would be set
    // in some other face and the charts' proportions lost.
    if (cairo_font_face_t* face = findFontFace(lib, MainFamily, false, problem_)) lib.cairo_font_face_destroy(face);
    if (!problem_.empty()) return;
    map_ = lib.pango_cairo_font_map_new();
    context_ = lib.pango_font_map_create_context(map_);
    cairo_font_options_t* options = lib.cairo_font_options_create();
    lib.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    lib.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    lib.pango_cairo_context_set_font_options(context_, options);
    lib.cairo_font_options_destroy(options);
    lib.pango_context_set_round_glyph_positions(context_, 0);
    lib.pango_context_set_base_dir(context_, PANGO_DIRECTION_LTR);
    layout_ = lib.pango_layout_new(context_);
    lib.pango_layout_set_single_paragraph_mode(layout_, 1);
    // Every line runs left to right as a whole, right-to-left words in it
    // in their own order, as a browser sets an SVG text: a line mixing
    // scripts looks the same in every format.
    lib.pango_layout_set_auto_dir(layout_, 0);
    for (int bold = 0; bold < 2; ++bold) {
      faces_[bold] = lib.pango_font_description_from_string(Families);
      lib.pango_font_description_set_weight(faces_[bold], bold == 1 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    }
  }
  ~Fonts() override {
    releaseShaped();
    for (PangoFontDescription* face : faces_)
      if (face != nullptr) lib_.pango_font_description_free(face);
    if (layout_ != nullptr) lib_.g_object_unref(layout_);
    if (context_ != nullptr) lib_.g_object_unref(context_);
    if (map_ != nullptr) lib_.g_object_unref(map_);
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  const std::string& problem() const { return problem_; }

  // The layout holding `text` (drawable already) on one line in `font`.
  PangoLayout* set(std::string_view text, const picture::Font& font, double room = -1) const {
    PangoFontDescription* face = faces_[font.bold ? 1 : 0];
    const int size = static_cast<int>(std::lround(std::max(font.size, 0.01) * PANGO_SCALE));
    if (size != sizes_[font.bold ? 1 : 0] || font.bold != lastBold_) {
      lib_.pango_font_description_set_absolute_size(face, size);
      lib_.pango_layout_set_font_description(layout_, face);
      sizes_[font.bold ? 1 : 0] = size;
      lastBold_ = font.bold;
    }
    lib_.pango_layout_set_width(layout_, room < 0 ? -1 : static_cast<int>(room * PANGO_SCALE));
    lib_.pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
    return layout_;
  }

  double width(std::string_view utf8, const picture::Font& font) const override {
    if (utf8.empty()) return 0;
    // Neither DejaVu Sans nor Noto Sans CJK kerns or shapes across a blank,
    // so a line is as wide as its words and blanks: each word is shaped
    // once, however many lines and runs it stands in ("b:", a surname, a
    // place).
    if (utf8.find(' ') == std::string_view::npos) return wordWidth(utf8, font);
    double total = 0;
    std::size_t blanks = 0;
    for (std::size_t at = 0; at <= utf8.size();) {
      const std::size_t blank = std::min(utf8.find(' ', at), utf8.size());
      if (blank > at) total += wordWidth(utf8.substr(at, blank - at), font);
      if (blank < utf8.size()) ++blanks;
      at = blank + 1;
    }
    return total + static_cast<double>(blanks) * wordWidth(" ", font);
  }

  double wordWidth(std::string_view word, const picture::Font& font) const {
    const bool asIs = std::all_of(word.begin(), word.end(), [](char c) { return c >= ' ' && c < 0x7F; });
    if (asIs) return widthOfDrawable(word, font);
    return widthOfDrawable(picture::drawableText(word), font);
  }

  // The widths of many more words than their glyphs are kept: a chart
  // measures every word of its pages (and of its index, first of all), and
  // draws those of one page at a time.
  double widthOfDrawable(std::string_view word, const picture::Font& font) const {
    const WordView view{font.size, font.bold, word};
    if (const auto known = widths_.find(view); known != widths_.end()) return known->second;
    if (const auto kept = olderWidths_.find(view); kept != olderWidths_.end()) {
      auto node = olderWidths_.extract(kept);
      return widths_.insert(std::move(node)).position->second;
    }
    const double w = shaped(word, font).width;
    if (widths_.size() >= MostWidthsKept) {
      olderWidths_ = std::move(widths_);
      widths_.clear();
    }
    widths_.emplace(WordKey{font.size, font.bold, std::string(word)}, w);
    return w;
  }

  std::vector<std::string> wrap(std::string_view utf8, double room, const picture::Font& font) const override {
    const std::string text = picture::drawableText(utf8);
    std::vector<std::string> lines;
    if (text.find_first_not_of(' ') == std::string::npos) return lines;
    // Most texts fit on one line as they are.
    if (text.front() != ' ' && text.back() != ' ' && width(text, font) <= room) {
      lines.push_back(text);
      return lines;
    }
    // The places a line may break by Unicode's rules (after a blank or a
    // hyphen, between two ideographs), as byte offsets.
    std::vector<std::size_t> starts;  // the byte of each character, and the end
    for (std::size_t byte = 0; byte < text.size(); byte += utf8Length(static_cast<unsigned char>(text[byte])))
      starts.push_back(byte);
    starts.push_back(text.size());
    std::vector<PangoLogAttr> attrs(starts.size());
    lib_.pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, lib_.pango_language_get_default(),
                             attrs.data(), static_cast<int>(attrs.size()));
    std::vector<std::size_t> breaks;
    for (std::size_t c = 1; c + 1 < starts.size(); ++c)
      if (attrs[c].is_line_break) breaks.push_back(starts[c]);
    breaks.push_back(text.size());
    const auto piece = [&text](std::size_t from, std::size_t to) {
      std::string_view p(text.data() + from, to - from);
      while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
      while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
      return p;
    };
    // Greedy: each line as long as fits; a piece between two breaks wider
    // than the room on its own is shortened on a line of its own.
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t fitting = start;
      for (std::size_t b : breaks) {
        if (b <= start) continue;
        if (width(piece(start, b), font) > room) break;
        fitting = b;
      }
      if (fitting == start) {
        const auto next = std::upper_bound(breaks.begin(), breaks.end(), start);
        const std::size_t end = next == breaks.end() ? text.size() : *next;
        const std::string_view word = piece(start, end);
        if (!word.empty()) {
          std::string shortened = fit(word, room, font);
          if (!shortened.empty()) lines.push_back(std::move(shortened));
        }
        start = end;
        continue;
      }
      const std::string_view line = piece(start, fitting);
      if (!line.empty()) lines.emplace_back(line);
      start = fitting;
    }
    return lines;
  }

  std::string fit(std::string_view utf8, double room, const picture::Font& font) const override {
    const std::string text = picture::drawableText(utf8);
    if (width(text, font) <= room) return text;
    // Whole letters as a reader sees them (a letter and its accents, a
    // Hangul syllable): the places a cursor may stand.
    set(text, font);
    int attrCount = 0;
    const PangoLogAttr* attrs = lib_.pango_layout_get_log_attrs_readonly(layout_, &attrCount);
    std::vector<std::size_t> ends;
    std::size_t byte = 0;
    for (int c = 0; byte < text.size(); ++c) {
      byte += std::max<std::size_t>(1, utf8Length(static_cast<unsigned char>(text[byte])));
      if (c + 1 < attrCount && attrs[c + 1].is_cursor_position && byte < text.size()) ends.push_back(byte);
    }
    const std::string ellipsis(picture::Ellipsis);
    std::size_t low = 0, high = ends.size();  // the first `low` ends fit
    while (low < high) {
      const std::size_t middle = (low + high + 1) / 2;
      if (width(text.substr(0, ends[middle - 1]) + ellipsis, font) <= room) low = middle;
      else high = middle - 1;
    }
    if (low > 0) return text.substr(0, ends[low - 1]) + ellipsis;
    return width(ellipsis, font) <= room ? ellipsis : std::string();
  }

  // Draws `text` with its baseline's start, middle or end at the current
  // origin of `cr`.
  void draw(cairo_t* cr, std::string_view text, const picture::Font& font, picture::Anchor anchor,
            double knownWidth = -1) const {
    PangoLayout* layout = set(text, font);
    const double w = anchor == picture::Anchor::Start ? 0 : knownWidth >= 0 ? knownWidth : logicalWidth(layout);
    const double x = anchor == picture::Anchor::Start ? 0 : anchor == picture::Anchor::Middle ? -w / 2 : -w;
    lib_.cairo_move_to(cr, x, 0);
    lib_.pango_cairo_show_layout_line(cr, lib_.pango_layout_get_line_readonly(layout, 0));
  }

  // Each letter of `text` (as a cursor moves) with the x of its middle
  // along the line, and the line's width.
  double letters(const std::string& text, const picture::Font& font, std::vector<std::pair<std::string, double>>& out) const {
    PangoLayout* layout = set(text, font);
    const double total = logicalWidth(layout);
    int attrCount = 0;
    const PangoLogAttr* attrs = lib_.pango_layout_get_log_attrs_readonly(layout, &attrCount);
    std::size_t start = 0, byte = 0;
    for (int c = 0; byte < text.size(); ++c) {
      byte += std::max<std::size_t>(1, utf8Length(static_cast<unsigned char>(text[byte])));
      if (byte < text.size() && !(c + 1 < attrCount && attrs[c + 1].is_cursor_position)) continue;
      PangoRectangle from, to;
      lib_.pango_layout_index_to_pos(layout, static_cast<int>(start), &from);
      lib_.pango_layout_index_to_pos(layout, static_cast<int>(std::min(byte, text.size() - 1)), &to);
      const double left = points(from.x);
      const double right = byte >= text.size() ? total : points(to.x);
      out.emplace_back(text.substr(start, byte - start), (left + right) / 2);
      start = byte;
    }
    return total;
  }

  // The glyphs of one word as Pango shapes it, in runs of one font each,
  // with the bytes of the word each run stands for: what cairo is handed to
  // draw the word and to keep its text in a PDF.
  struct ShapedRun {
    cairo_scaled_font_t* font = nullptr;  // a reference of the word's own
    std::size_t firstGlyph = 0, glyphs = 0, firstCluster = 0, clusters = 0, firstByte = 0, bytes = 0;
  };
  struct ShapedWord {
    bool plain = false;  // false: drawn through a layout of its whole line
    double width = 0;
    std::string text;
    std::vector<cairo_glyph_t> glyphs;  // x from the word's start, y from the baseline
    std::vector<cairo_text_cluster_t> clusters;
    std::vector<ShapedRun> runs;
  };

  // The word (drawable, without a blank) shaped once, however many lines
  // and pages it stands in: a pedigree of thousands of pages repeats its
  // names, dates and places over and over.
  const ShapedWord& shaped(std::string_view word, const picture::Font& font) const {
    const WordView view{font.size, font.bold, word};
    if (const auto known = shaped_.find(view); known != shaped_.end()) return known->second;
    if (const auto kept = older_.find(view); kept != older_.end()) {
      // Still in use: back among the words of the day. Its place in
      // memory stays, so a painter holding it is not disturbed.
      auto node = older_.extract(kept);
      shapedGlyphs_ += node.mapped().glyphs.size() + 1;
      return shaped_.insert(std::move(node)).position->second;
    }
    if (holders_ == 0) keepShapedWithinBounds();
    ShapedWord made;
    made.text = std::string(word);
    PangoLayout* layout = set(word, font);
    made.width = logicalWidth(layout);
    const PangoLayoutLine* line = lib_.pango_layout_get_line_readonly(layout, 0);
    made.plain = line != nullptr;
    int x = 0;
    for (const GSList* l = made.plain ? line->runs : nullptr; l != nullptr && made.plain; l = l->next) {
      const auto* run = static_cast<const PangoGlyphItem*>(l->data);
      const PangoItem* item = run->item;
      const PangoGlyphString* g = run->glyphs;
      cairo_scaled_font_t* face =
          item->analysis.font == nullptr
              ? nullptr
              : lib_.pango_cairo_font_get_scaled_font(reinterpret_cast<PangoCairoFont*>(item->analysis.font));
      // Right-to-left runs, and letters no font has (which Pango draws as
      // boxes of their code), are left to Pango's own drawing.
      if (face == nullptr || item->analysis.level % 2 != 0) {
        made.plain = false;
        break;
      }
      ShapedRun r;
      r.font = lib_.cairo_scaled_font_reference(face);
      r.firstGlyph = made.glyphs.size();
      r.firstCluster = made.clusters.size();
      r.firstByte = static_cast<std::size_t>(item->offset);
      r.bytes = static_cast<std::size_t>(item->length);
      made.runs.push_back(r);
      for (int i = 0; i < g->num_glyphs && made.plain;) {
        // A cluster: the glyphs of one start in the text, in order.
        const int start = g->log_clusters[i];
        int end = i;
        cairo_text_cluster_t cluster{0, 0};
        for (; end < g->num_glyphs && g->log_clusters[end] == start; ++end) {
          const PangoGlyphInfo& info = g->glyphs[end];
          if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0 && info.glyph != PANGO_GLYPH_EMPTY) made.plain = false;
          if (info.glyph != PANGO_GLYPH_EMPTY) {
            made.glyphs.push_back(cairo_glyph_t{info.glyph, points(x + info.geometry.x_offset), points(info.geometry.y_offset)});
            ++cluster.num_glyphs;
          }
          x += info.geometry.width;
        }
        const int next = end < g->num_glyphs ? g->log_clusters[end] : item->length;
        if (next <= start) made.plain = false;
        cluster.num_bytes = next - start;
        made.clusters.push_back(cluster);
        i = end;
      }
      made.runs.back().glyphs = made.glyphs.size() - r.firstGlyph;
      made.runs.back().clusters = made.clusters.size() - r.firstCluster;
    }
    shapedGlyphs_ += made.glyphs.size() + 1;
    WordKey key{font.size, font.bold, std::string(word)};
    return shaped_.emplace(std::move(key), std::move(made)).first->second;
  }

  // While a painter holds words it gathered, none is let go.
  void hold() const { ++holders_; }
  void release() const { --holders_; }

  // The words shaped since the last bound was reached and those of the
  // time before: when the new ones hold this many glyphs, the older ones
  // not asked for again are let go (at a point where no drawing holds on to
  // them), so the words every page has stay and memory stays bounded.
  void keepShapedWithinBounds() const {
    if (shapedGlyphs_ < MostShapedGlyphs) return;
    release(older_);
    older_ = std::move(shaped_);
    shaped_.clear();
    shapedGlyphs_ = 0;
  }

 private:
  struct WordView {
    double size;
    bool bold;
    std::string_view text;
  };
  struct WordKey {
    double size;
    bool bold;
    std::string text;
  };
  struct WordKeyHash {
    using is_transparent = void;
    std::size_t operator()(const WordView& k) const {
      return std::hash<std::string_view>{}(k.text) ^ (std::hash<double>{}(k.size) * 31 + (k.bold ? 1 : 0));
    }
    std::size_t operator()(const WordKey& k) const { return (*this)(WordView{k.size, k.bold, k.text}); }
  };
  struct WordKeyEqual {
    using is_transparent = void;
    static WordView view(const WordKey& k) { return WordView{k.size, k.bold, k.text}; }
    static const WordView& view(const WordView& k) { return k; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      const WordView x = view(a), y = view(b);
      return x.size == y.size && x.bold == y.bold && x.text == y.text;
    }
  };
  using ShapedWords = std::unordered_map<WordKey, ShapedWord, WordKeyHash, WordKeyEqual>;
  void release(ShapedWords& words) const {
    for (auto& [key, word] : words)
      for (const ShapedRun& run : word.runs) lib_.cairo_scaled_font_destroy(run.font);
    words.clear();
  }
  void releaseShaped() const {
    release(shaped_);
    release(older_);
    shapedGlyphs_ = 0;
  }

  static constexpr std::size_t MostShapedGlyphs = 1 << 16;
  static constexpr std::size_t MostWidthsKept = 1 << 16;
  mutable ShapedWords shaped_, older_;
  mutable std::unordered_map<WordKey, double, WordKeyHash, WordKeyEqual> widths_, olderWidths_;
  mutable std::size_t shapedGlyphs_ = 0;  // of shaped_
  mutable int holders_ = 0;

 private:
  static std::size_t utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
  double logicalWidth(PangoLayout* layout) const {
    PangoRectangle logical;
    lib_.pango_layout_get_extents(layout, nullptr, &logical);
    return points(logical.width);
  }

  const PdfLibraries& lib_;
  PangoFontMap* map_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoLayout* layout_ = nullptr;
  PangoFontDescription* faces_[2] = {nullptr, nullptr};
  mutable int sizes_[2] = {0, 0};
  mutable bool lastBold_ = true;
  std::string problem_;
};

namespace {

class PagePainter {
 public:
  PagePainter(const PdfLibraries& lib, const Canvas::Fonts& fonts, cairo_t* cr) : lib_(lib), fonts_(fonts), cr_(cr) {
    fonts_.keepShapedWithinBounds();
    fonts_.hold();
  }

  PagePainter(const PagePainter&) = delete;
  PagePainter& operator=(const PagePainter&) = delete;
  ~PagePainter() {
    dropGroups();
    fonts_.release();
  }

  void paint(const picture::Page& page, bool withLinks) {
    for (const picture::Item& item : page.items) {
      if (const auto* text = std::get_if<picture::Text>(&item); text != nullptr && gather(*text)) continue;
      flush();
      std::visit([this](const auto& i) { draw(i); }, item);
    }
    flush();
    if (!withLinks) return;
    for (const picture::Destination& d : page.destinations) {
      const std::string attributes = "name='" + d.name + "' x=" + number(d.at.x) + " y=" + number(d.at.y);
      lib_.cairo_tag_begin(cr_, CAIRO_TAG_DEST, attributes.c_str());
      lib_.cairo_tag_end(cr_, CAIRO_TAG_DEST);
    }
    for (const picture::Link& link : page.links) {
      const picture::Rect& r = link.area;
      const std::string attributes = "rect=[" + number(r.x) + " " + number(r.y) + " " + number(r.width) + " " +
                                     number(r.height) + "] dest='" + link.destination + "'";
      lib_.cairo_tag_begin(cr_, CAIRO_TAG_LINK, attributes.c_str());
      lib_.cairo_tag_end(cr_, CAIRO_TAG_LINK);
    }
  }

 private:
  // The glyphs of one font gathered from texts that follow one another on
  // the page, in one colour, handed to cairo at once: a box's lines, a
  // column of the index. Texts do not overlap, so drawing those of one
  // font before those of the next changes nothing on the page, and cairo
  // and the PDF it writes deal with a few calls a page instead of one for
  // each word.
  struct GlyphGroup {
    cairo_scaled_font_t* font = nullptr;  // referenced while gathered
    std::string text;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
  };

  // Takes a horizontal text whose words Pango shaped without help from
  // their neighbours into the groups; false when it must be drawn by
  // itself (turned, or right-to-left, where the order of words is the
  // line's as a whole).
  bool gather(const picture::Text& text) {
    if (text.angle != 0) return false;
    if (text.text.empty()) return true;
    const std::string drawable = picture::drawableText(text.text);
    if (!leftToRightOnly(drawable)) return false;
    words_.clear();
    double width = 0;
    for (std::size_t at = 0; at <= drawable.size();) {
      const std::size_t blank = std::min(drawable.find(' ', at), drawable.size());
      if (blank > at) {
        const auto& word = fonts_.shaped(std::string_view(drawable).substr(at, blank - at), text.font);
        if (!word.plain) return false;
        words_.push_back(&word);
        width += word.width;
      }
      if (blank < drawable.size()) {
        const auto& space = fonts_.shaped(" ", text.font);
        if (!space.plain) return false;
        words_.push_back(&space);
        width += space.width;
      }
      at = blank + 1;
    }
    if (!groups_.empty() && !(groupColour_ == text.colour)) flush();
    groupColour_ = text.colour;
    const double w = text.width >= 0 ? text.width : width;
    double x = text.at.x - (text.anchor == picture::Anchor::Start ? 0 : text.anchor == picture::Anchor::Middle ? w / 2 : w);
    for (const auto* word : words_) {
      for (const auto& run : word->runs) {
        GlyphGroup& group = groupOf(run.font);
        group.text.append(word->text, run.firstByte, run.bytes);
        for (std::size_t g = run.firstGlyph; g < run.firstGlyph + run.glyphs; ++g) {
          cairo_glyph_t glyph = word->glyphs[g];
          glyph.x += x;
          glyph.y += text.at.y;
          group.glyphs.push_back(glyph);
        }
        group.clusters.insert(group.clusters.end(), word->clusters.begin() + static_cast<std::ptrdiff_t>(run.firstCluster),
                              word->clusters.begin() + static_cast<std::ptrdiff_t>(run.firstCluster + run.clusters));
      }
      x += word->width;
    }
    return true;
  }

  // No letter of a script written right to left and no mark that turns
  // the direction: then every word runs left to right where it stands.
  static bool leftToRightOnly(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
      const auto lead = static_cast<unsigned char>(text[at]);
      if (lead < 0xD6) {  // below U+0580: Latin, Greek, Cyrillic, Armenian
        at += lead < 0x80 ? 1 : 2;
        continue;
      }
      char32_t c = 0;
      const std::size_t length = utf8Length(text, at, c);
      if (length == 0) return false;
      at += length;
      if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
          (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x061C || c == 0x200E ||
          c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
        return false;
    }
    return true;
  }

  GlyphGroup& groupOf(cairo_scaled_font_t* font) {
    for (GlyphGroup& g : groups_)
      if (g.font == font) return g;
    groups_.push_back(GlyphGroup{lib_.cairo_scaled_font_reference(font), {}, {}, {}});
    return groups_.back();
  }

  void flush() {
    if (groups_.empty()) return;
    colour(groupColour_);
    for (const GlyphGroup& g : groups_) {
      if (g.glyphs.empty() && g.clusters.empty()) continue;
      lib_.cairo_set_scaled_font(cr_, g.font);
      lib_.cairo_show_text_glyphs(cr_, g.text.data(), static_cast<int>(g.text.size()), g.glyphs.data(),
                                  static_cast<int>(g.glyphs.size()), g.clusters.data(), static_cast<int>(g.clusters.size()),
                                  static_cast<cairo_text_cluster_flags_t>(0));
    }
    dropGroups();
  }
  void dropGroups() {
    for (const GlyphGroup& g : groups_) lib_.cairo_scaled_font_destroy(g.font);
    groups_.clear();
  }

  static std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
  }
  void colour(const picture::Colour& c) { lib_.cairo_set_source_rgb(cr_, c.red, c.green, c.blue); }
  void stroke(const picture::Stroke& s) {
    colour(s.colour);
    lib_.cairo_set_line_width(cr_, s.width);
    lib_.cairo_set_dash(cr_, s.dash.empty() ? nullptr : s.dash.data(), static_cast<int>(s.dash.size()), 0);
    lib_.cairo_stroke(cr_);
  }
  void fillAndStroke(const std::optional<picture::Colour>& fill, const std::optional<picture::Stroke>& outline) {
    if (fill) {
      colour(*fill);
      lib_.cairo_fill_preserve(cr_);
    }
    if (outline) stroke(*outline);
    lib_.cairo_new_path(cr_);
  }

  void draw(const picture::Line& line) {
    lib_.cairo_new_path(cr_);
    lib_.cairo_move_to(cr_, line.from.x, line.from.y);
    lib_.cairo_line_to(cr_, line.to.x, line.to.y);
    stroke(line.stroke);
  }
  void draw(const picture::Box& box) {
    lib_.cairo_new_path(cr_);
    lib_.cairo_rectangle(cr_, box.rect.x, box.rect.y, box.rect.width, box.rect.height);
    fillAndStroke(box.fill, box.stroke);
  }
  void draw(const picture::Sector& s) {
    lib_.cairo_new_path(cr_);
    const double a = radians(s.start);
    const double b = radians(s.start + std::min(s.sweep, 360.0));
    if (s.sweep >= 360) {
      // A ring: the outer circle, then the inner one the other way round,
      // so the inside is left out of the fill.
      lib_.cairo_arc(cr_, s.centre.x, s.centre.y, s.outer, 0, 2 * std::numbers::pi);
      lib_.cairo_close_path(cr_);
      if (s.inner > 0) {
        lib_.cairo_new_sub_path(cr_);
        lib_.cairo_arc_negative(cr_, s.centre.x, s.centre.y, s.inner, 2 * std::numbers::pi, 0);
        lib_.cairo_close_path(cr_);
      }
    } else {
      lib_.cairo_arc(cr_, s.centre.x, s.centre.y, s.outer, a, b);
      if (s.inner > 0) lib_.cairo_arc_negative(cr_, s.centre.x, s.centre.y, s.inner, b, a);
      else lib_.cairo_line_to(cr_, s.centre.x, s.centre.y);
      lib_.cairo_close_path(cr_);
    }
    fillAndStroke(s.fill, s.stroke);
  }
  void draw(const picture::Arc& arc) {
    lib_.cairo_new_path(cr_);
    lib_.cairo_arc(cr_, arc.centre.x, arc.centre.y, arc.radius, radians(arc.start), radians(arc.start + arc.sweep));
    stroke(arc.stroke);
  }
  void draw(const picture::Text& text) {
    if (text.text.empty()) return;
    colour(text.colour);
    lib_.cairo_save(cr_);
    lib_.cairo_translate(cr_, text.at.x, text.at.y);
    if (text.angle != 0) lib_.cairo_rotate(cr_, radians(text.angle));
    lib_.cairo_new_path(cr_);
    fonts_.draw(cr_, picture::drawableText(text.text), text.font, text.anchor, text.width);
    lib_.cairo_restore(cr_);
  }
  void draw(const picture::ArcText& text) {
    if (text.text.empty() || text.radius <= 0) return;
    colour(text.colour);
    std::vector<std::pair<std::string, double>> letters;
    const double total = fonts_.letters(picture::drawableText(text.text), text.font, letters);
    for (const auto& [letter, middle] : letters) {
      // Each letter upright on the circle at the angle its middle reaches.
      const double turn = (middle - total / 2) / text.radius;
      const double angle = radians(text.angle) + (text.inward ? -turn : turn);
      lib_.cairo_save(cr_);
      lib_.cairo_translate(cr_, text.centre.x, text.centre.y);
      lib_.cairo_rotate(cr_, angle);
      lib_.cairo_translate(cr_, text.radius, 0);
      lib_.cairo_rotate(cr_, text.inward ? -std::numbers::pi / 2 : std::numbers::pi / 2);
      lib_.cairo_new_path(cr_);
      fonts_.draw(cr_, letter, text.font, picture::Anchor::Middle);
      lib_.cairo_restore(cr_);
    }
  }

  const PdfLibraries& lib_;
  const Canvas::Fonts& fonts_;
  cairo_t* cr_;
  std::vector<GlyphGroup> groups_;
  picture::Colour groupColour_;
  std::vector<const Canvas::Fonts::ShapedWord*> words_;
};

std::string drawableTitle(const std::string& title) { return picture::drawableText(title); }

}  // namespace

Canvas::Canvas() {
  lib_ = pdfLibraries(problem_);
  if (lib_ == nullptr) return;
  fonts_ = std::make_unique<Fonts>(*lib_);
  problem_ = fonts_->problem();
}

Canvas::~Canvas() = default;

const picture::TextMeasure& Canvas::measure() const { return *fonts_; }

std::pair<int, int> Canvas::pixelSize(double width, double height, double dpi) {
  return {static_cast<int>(std::ceil(width * dpi / 72 - 1e-9)), static_cast<int>(std::ceil(height * dpi / 72 - 1e-9))};
}

CanvasResult Canvas::pdf(const picture::Picture& picture, const CanvasOutput& out) const {
  return pdf(picture.title, picture.outline, picture.pages.size(),
             [&picture](std::size_t p) { return picture.pages[p]; }, out);
}

CanvasResult Canvas::pdf(const std::string& title, const std::vector<picture::OutlineEntry>& outline,
                         std::size_t pages, const PageSource& page, const CanvasOutput& out) const {
  if (!ready()) return CanvasResult{false, problem_};
  const PdfLibraries& lib = *lib_;
  // cairo 1.16 ends a PDF with an outline by reading freed memory when its
  // output has failed, so it is never told: a piece refused is remembered,
  // the pieces after it are dropped, and the document is given up once
  // cairo is done with it.
  bool refused = false;
  const CanvasOutput forward = [&out, &refused](std::string_view bytes) {
    refused = refused || !out(bytes);
    return true;
  };
  CairoSink closure{&forward};
  picture::Page current = pages > 0 ? page(0) : picture::Page{595.276, 841.89, {}, {}, {}};
  cairo_surface_t* surface =
      lib.cairo_pdf_surface_create_for_stream(writeToSink, &closure, current.width, current.height);
  lib.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, drawableTitle(title).c_str());
  lib.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "KINROW");
  cairo_t* cr = lib.cairo_create(surface);
  lib.cairo_tag_begin(cr, "Document", "");
  for (std::size_t p = 0; p < pages && !refused; ++p) {
    if (p > 0) current = page(p);
    PagePainter(lib, *fonts_, cr).paint(current, true);
    lib.cairo_show_page(cr);
  }
  lib.cairo_tag_end(cr, "Document");
  // The outline after the pages, so every destination it names is known.
  std::vector<int> parents{CAIRO_PDF_OUTLINE_ROOT};
  for (const picture::OutlineEntry& entry : outline) {
    const std::size_t level = std::min<std::size_t>(static_cast<std::size_t>(std::max(entry.level, 0)), parents.size() - 1);
    parents.resize(level + 1);
    const std::string link = "dest='" + entry.destination + "'";
    parents.push_back(lib.cairo_pdf_surface_add_outline(surface, parents[level], drawableTitle(entry.title).c_str(),
                                                        link.c_str(), static_cast<cairo_pdf_outline_flags_t>(0)));
  }
  const cairo_status_t status = lib.cairo_status(cr);
  lib.cairo_destroy(cr);
  lib.cairo_surface_finish(surface);
  CanvasResult result = finished(lib, surface, closure, status);
  if (result.ok && refused) result = CanvasResult{false, "the document could not be handed over"};
  return result;
}

CanvasResult Canvas::png(const picture::Page& page, double dpi, const CanvasOutput& out) const {
  if (!ready()) return CanvasResult{false, problem_};
  const PdfLibraries& lib = *lib_;
  const auto [width, height] = pixelSize(page.width, page.height, dpi);
  if (width > MostPixels || height > MostPixels || width < 1 || height < 1)
    return CanvasResult{false, "a page of " + std::to_string(width) + " by " + std::to_string(height) +
                                   " pixels is too large for a PNG image"};
  cairo_surface_t* surface = lib.cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = lib.cairo_create(surface);
  lib.cairo_set_source_rgb(cr, 1, 1, 1);
  lib.cairo_paint(cr);
  lib.cairo_scale(cr, dpi / 72, dpi / 72);
  PagePainter(lib, *fonts_, cr).paint(page, false);
  lib.cairo_surface_flush(surface);
  cairo_status_t status = lib.cairo_status(cr);
  lib.cairo_destroy(cr);
  CairoSink closure{&out};
  if (status == CAIRO_STATUS_SUCCESS) status = lib.cairo_surface_write_to_png_stream(surface, writeToSink, &closure);
  return finished(lib, surface, closure, status);
}

CanvasResult Canvas::svg(const picture::Page& page, const CanvasOutput& out, const SvgLinkTarget& target) const {
  if (!ready()) return CanvasResult{false, problem_};
  const SvgLinkTarget samePage = [&page](const std::string& destination) {
    for (const picture::Destination& d : page.destinations)
      if (d.name == destination) return "#" + destination;
    return std::string();
  };
  const std::string document = svgPage(page, *fonts_, target ? target : samePage);
  if (!out(document)) return CanvasResult{false, "the document could not be handed over"};
  return CanvasResult{true, ""};
}

}  // namespace kinrow::printing
