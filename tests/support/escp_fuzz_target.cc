#include "support/escp_fuzz_target.h"

#include <string_view>

#include "printing/escp_renderer.h"

namespace kinrow::test {

namespace {

using printing::EscpRenderer;
using printing::Page;
using printing::PrintLine;
using printing::TextRun;

// A4 less a quarter inch at the top and the bottom.
constexpr int PageLength = 4029;
// The right margin can be set no further than 255 pica columns.
constexpr int WidestLine = 255 * 36;

struct Collected : printing::PageSink {
  void page(const Page& p) override {
    std::string& out = text.emplace_back();
    int cells = 0;
    int lastTop = -1;
    for (const PrintLine& line : p.lines) {
      if (line.top <= lastTop) problems.push_back("lines out of order on page " + std::to_string(text.size()));
      if (line.top != 0 && line.top + line.height > PageLength) problems.push_back("a line past the page length");
      lastTop = line.top;
      out += std::to_string(line.top) + "/" + std::to_string(line.height) + ":";
      for (const TextRun& run : line.runs) {
        if (run.codes.empty()) problems.push_back("an empty run");
        if (run.x < 0 || run.right() > WidestLine + run.pitch) problems.push_back("a run outside the paper");
        for (char c : run.codes) {
          const auto code = static_cast<unsigned char>(c);
          if (code < 32 || code == 127) problems.push_back("a control code printed");
        }
        cells += static_cast<int>(run.codes.size());
        out += std::to_string(run.x) + "/" + std::to_string(run.pitch) + "'" + run.codes + "'";
      }
      out += "\n";
    }
    if (cells > EscpRenderer::MaxCellsPerPage) problems.push_back("a page holds too many characters");
  }
  std::vector<std::string> text;
  std::vector<std::string> problems;
};

}  // namespace

std::vector<std::string> fuzzEscpStream(const std::uint8_t* data, std::size_t size) {
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  Collected whole;
  EscpRenderer renderer(whole, printing::RenderOptions{PageLength});
  renderer.feed(stream);
  renderer.finish();

  Collected pieces;
  EscpRenderer split(pieces, printing::RenderOptions{PageLength});
  const std::size_t at = size == 0 ? 0 : data[0] % size;
  split.feed(stream.substr(0, at));
  split.feed(stream.substr(at));
  split.finish();

  std::vector<std::string> problems = whole.problems;
  // Every page takes at least one byte of the stream (a form feed or the
  // line feeds that fill it), and a last page with printing on it.
  if (whole.text.size() > size + 1) problems.push_back("more pages than bytes");
  if (whole.text != pieces.text) problems.push_back("the stream fed in two pieces gives other pages");
  return problems;
}

}  // namespace kinrow::test
