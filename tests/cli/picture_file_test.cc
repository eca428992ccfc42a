// A document written a page to a file: the names of its files, the links
// between them, the summary's "first ... last", and a page that cannot be
// written after others were.
#include "cli/picture_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_failure.h"
#include "support/memory_file_system.h"

namespace kinrow::cli {
namespace {

using test::MemoryFileSystem;

TEST(PageFileNames, ChartsByPageNumberAndTheIndexByItsOwn) {
  struct Case {
    std::string output, extension;
    std::vector<bool> indexPage;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases{
      {"tree.svg", ".svg", {false}, {"tree.svg"}},
      {"out/tree.SVG", ".SVG", {false, false, true}, {"out/tree.SVG", "out/tree-2.SVG", "out/tree-index.SVG"}},
      {"a.png", ".png", {false, true, true, true}, {"a.png", "a-index.png", "a-index-2.png", "a-index-3.png"}},
      {"s.svg", ".svg", {false, false, false}, {"s.svg", "s-2.svg", "s-3.svg"}},
  };
  for (const Case& c : cases) EXPECT_EQ(pageFileNames(c.output, c.extension, c.indexPage), c.names) << c.output;
}

TEST(LinksAcrossFiles, ALinkOpensTheFileOfThePageHoldingItsDestination) {
  picture::Picture drawn;
  drawn.pages.resize(3);
  drawn.pages[0].destinations.push_back({"chart-1", {0, 0}});
  drawn.pages[1].destinations.push_back({"chart-2", {0, 0}});
  drawn.pages[1].destinations.push_back({"chart-3", {0, 0}});
  drawn.pages[2].destinations.push_back({"index", {0, 0}});
  const printing::SvgLinkTarget target =
      linksAcrossFiles({"dir/t.svg", "dir/t-2.svg", "dir/t-index.svg"}, drawn);
  EXPECT_EQ(target("chart-1"), "t.svg#chart-1");
  EXPECT_EQ(target("chart-3"), "t-2.svg#chart-3");
  EXPECT_EQ(target("index"), "t-index.svg#index");
  EXPECT_EQ(target("chart-9"), "");
}

TEST(WrittenFiles, TheFirstAndTheLast) {
  EXPECT_EQ(writtenFiles({"t.pdf"}), "t.pdf");
  EXPECT_EQ(writtenFiles({"t.svg", "t-2.svg", "t-index.svg"}), "t.svg ... t-index.svg");
}

printing::CanvasResult paintText(std::size_t page, const printing::CanvasOutput& out) {
  const std::string text = "page " + std::to_string(page + 1);
  return out(text) ? printing::CanvasResult{true, ""} : printing::CanvasResult{false, "not handed over"};
}

TEST(WritePageFiles, EveryPageInItsOwnFile) {
  MemoryFileSystem fs;
  fs.addDirectory("/out");
  writePageFiles(fs, {"/out/t.svg", "/out/t-2.svg"}, "/in.ged", paintText);
  EXPECT_EQ(fs.text("/out/t.svg"), "page 1");
  EXPECT_EQ(fs.text("/out/t-2.svg"), "page 2");
}

TEST(WritePageFiles, APageThatCannotBePaintedTellsThePagesWrittenBeforeIt) {
  struct Case {
    std::size_t failing;
    std::vector<std::string> details;
  };
  const std::vector<Case> cases{
      {0, {}},
      {1, {"kinrow: 1 page was written before it, /out/t.svg first"}},
      {2, {"kinrow: 2 pages were written before it, /out/t.svg first"}},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.addDirectory("/out");
    const std::vector<std::string> names{"/out/t.svg", "/out/t-2.svg", "/out/t-3.svg"};
    try {
      writePageFiles(fs, names, "/in.ged", [&c](std::size_t page, const printing::CanvasOutput& out) {
        return page == c.failing ? printing::CanvasResult{false, "too large"} : paintText(page, out);
      });
      ADD_FAILURE() << "page " << c.failing << " was written";
    } catch (const CommandFailure& failure) {
      EXPECT_EQ(std::string(failure.what()), names[c.failing] + ": too large");
      EXPECT_EQ(failure.details(), c.details);
    }
    // The pages before it stay; it and those after are not made.
    for (std::size_t p = 0; p < names.size(); ++p) EXPECT_EQ(fs.hasFile(names[p]), p < c.failing) << names[p];
  }
}

TEST(WritePageFiles, AnInputOfTheRunIsNeverWrittenOver) {
  MemoryFileSystem fs;
  fs.putFile("/in.ged", "0 HEAD\n");
  EXPECT_THROW(writePageFiles(fs, {"/t.svg", "/in.ged"}, "/in.ged", paintText), CommandFailure);
  EXPECT_EQ(fs.text("/in.ged"), "0 HEAD\n");
  EXPECT_TRUE(fs.hasFile("/t.svg"));
}

TEST(WrappedNames, ALineBreaksAtACommaWithinTheColumns) {
  struct Case {
    std::string names;
    std::size_t columns;
    std::string wrapped;
  };
  const std::vector<Case> cases{
      {"", 10, ""},
      {"a3, a4", 10, "a3, a4"},
      {"a3, a4, a5", 10, "a3, a4, a5"},          // ten columns exactly
      {"a3, a4, a5, b5", 10, "a3, a4,\na5, b5"},  // "a3, a4, a5," would be eleven
      {"executive, a4", 5, "executive,\na4"},    // a name longer than a line stands alone
  };
  for (const Case& c : cases) EXPECT_EQ(wrappedNames(c.names, c.columns), c.wrapped) << c.names;
}

TEST(ChosenPaper, TheNamedPaperUprightOrOnItsSide) {
  struct Case {
    std::string name;
    bool landscape;
    double width, height;
    std::string text;
  };
  const std::vector<Case> cases{
      {"letter", false, 612, 792, "letter"},
      {"Letter", true, 792, 612, "letter landscape"},
      {"ledger", false, 792, 1224, "ledger"},  // upright unless asked otherwise
      {"ledger", true, 1224, 792, "ledger landscape"},
  };
  for (const Case& c : cases) {
    const ChosenPaper chosen = chosenPaper(c.name, c.landscape);
    EXPECT_EQ(chosen.width, c.width) << c.name;
    EXPECT_EQ(chosen.height, c.height) << c.name;
    EXPECT_EQ(chosen.text, c.text) << c.name;
  }
}

TEST(RefuseTooLargePng, APageOfMorePixelsASideThanAnImageHolds) {
  EXPECT_NO_THROW(refuseTooLargePng(1224, 792, 600, "ledger landscape"));
  try {
    refuseTooLargePng(4000, 792, 600, "a sheet");
    ADD_FAILURE() << "a page 33,000 pixels wide was let through";
  } catch (const CommandFailure& failure) {
    EXPECT_EQ(std::string(failure.what()), "a page of a sheet at 600 dpi is too large for a PNG image");
  }
}

}  // namespace
}  // namespace kinrow::cli
