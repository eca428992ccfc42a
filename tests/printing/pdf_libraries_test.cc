// cairo and fontconfig as the PDF writer loads them: every function found
// in the real libraries, and a machine without one of them (a soname no
// library has) failing as a printer that is off line, with the library and
// its package named, from the writer up to `kinrow render`.
#include "printing/pdf_libraries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/temp_directory.h"
#include "printing/pdf_printer.h"
#include "printing/pdf_writer.h"
#include "support/capture_printer.h"

namespace kinrow::printing {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

PdfLibraryNames withoutCairo() {
  PdfLibraryNames names;
  names.cairo.soname = "libkinrow-missing-cairo.so.0";
  return names;
}

TEST(PdfLibraries, EveryFunctionIsFoundInTheInstalledLibraries) {
  const PdfLibraries lib = loadPdfLibraries(PdfLibraryNames{});
  ASSERT_EQ(lib.problem, "");
#define KINROW_EXPECT_FOUND(name) EXPECT_NE(lib.name, nullptr) << #name;
  KINROW_CAIRO_FUNCTIONS(KINROW_EXPECT_FOUND)
  KINROW_FONTCONFIG_FUNCTIONS(KINROW_EXPECT_FOUND)
  KINROW_PANGO_FUNCTIONS(KINROW_EXPECT_FOUND)
  KINROW_PANGOCAIRO_FUNCTIONS(KINROW_EXPECT_FOUND)
  KINROW_GOBJECT_FUNCTIONS(KINROW_EXPECT_FOUND)
#undef KINROW_EXPECT_FOUND
  EXPECT_STREQ(lib.cairo_status_to_string(CAIRO_STATUS_SUCCESS), "no error has occurred");
}

TEST(PdfLibraries, AMissingLibraryOrFunctionIsNamedWithItsPackage) {
  struct Case {
    PdfLibraryNames names;
    std::vector<std::string> said;
  };
  PdfLibraryNames noFontconfig;
  noFontconfig.fontconfig.soname = "libkinrow-missing-fc.so.1";
  // fontconfig in cairo's place: a library that loads but has none of
  // cairo's functions.
  PdfLibraryNames noPango;
  noPango.pango.soname = "libkinrow-missing-pango.so.0";
  PdfLibraryNames wrongLibrary;
  wrongLibrary.cairo.soname = "libfontconfig.so.1";
  const Case cases[] = {
      {withoutCairo(), {"PDF pages need the Debian package libcairo2: libkinrow-missing-cairo.so.0 cannot be loaded: "}},
      {noFontconfig, {"PDF pages need the Debian package libfontconfig1: libkinrow-missing-fc.so.1 cannot be loaded: "}},
      {noPango, {"PDF pages need the Debian package libpango-1.0-0: libkinrow-missing-pango.so.0 cannot be loaded: "}},
      {wrongLibrary, {"PDF pages need the Debian package libcairo2: libfontconfig.so.1 has no symbol cairo_arc"}},
  };
  for (const Case& c : cases) {
    const PdfLibraries lib = loadPdfLibraries(c.names);
    for (const std::string& part : c.said) EXPECT_TRUE(contains(lib.problem, part)) << lib.problem;
    // Nothing of a table that is not whole can be called.
    EXPECT_EQ(lib.cairo_create, nullptr);
    EXPECT_EQ(lib.FcPatternCreate, nullptr);
  }
}

TEST(PdfLibraries, WithoutThemNoDocumentIsWrittenUntilTheyCanBeLoaded) {
  std::string pdf;
  const auto collect = [&pdf](std::string_view bytes) {
    pdf.append(bytes);
    return true;
  };
  {
    ScopedPdfLibraryNames missing(withoutCairo());
    const PdfResult result = writePdf("one line\r\n", defaultPaperSize(), collect);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.librariesMissing);
    EXPECT_TRUE(contains(result.problem, "libkinrow-missing-cairo.so.0 cannot be loaded")) << result.problem;
    EXPECT_EQ(result.pages, 0);
    EXPECT_EQ(pdf, "");
    std::string problem;
    EXPECT_FALSE(pdfPagesCanBeDrawn(problem));
    EXPECT_EQ(problem, result.problem);
    // A stream that prints nothing needs no library.
    const PdfResult nothing = writePdf("\f\r\n", defaultPaperSize(), collect);
    EXPECT_TRUE(nothing.ok);
    EXPECT_EQ(nothing.pages, 0);
  }
  // The failure is not kept: once the library is there, pages are drawn.
  const PdfResult result = writePdf("one line\r\n", defaultPaperSize(), collect);
  EXPECT_TRUE(result.ok) << result.problem;
  EXPECT_FALSE(result.librariesMissing);
  EXPECT_EQ(result.pages, 1);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
}

TEST(PdfLibraries, WithoutThemThePdfPrinterIsOffLine) {
  kinrow::test::CapturePrinter destination;
  PdfPrinter printer(destination, defaultPaperSize());
  {
    ScopedPdfLibraryNames missing(withoutCairo());
    EXPECT_EQ(printer.probe(), IoStatus::DeviceFault);
    EXPECT_TRUE(contains(printer.failureReason(), "libcairo2: libkinrow-missing-cairo.so.0")) << printer.failureReason();
  }
  // Retry after the library came: the printer is reached again.
  ASSERT_EQ(printer.probe(), IoStatus::Ok);
  EXPECT_EQ(printer.failureReason(), "");
  // A library that goes between the set-up and the end of the job: the job
  // is lost as one an off-line printer refuses.
  ASSERT_EQ(printer.write("one line\r\n"), IoStatus::Ok);
  {
    ScopedPdfLibraryNames missing(withoutCairo());
    EXPECT_EQ(printer.endJob(), IoStatus::DeviceFault);
    EXPECT_TRUE(contains(printer.failureReason(), "libkinrow-missing-cairo.so.0")) << printer.failureReason();
  }
  EXPECT_EQ(destination.bytes(), "");
  EXPECT_EQ(destination.jobsEnded(), 1);
  // The next job is drawn.
  ASSERT_EQ(printer.write("one line\r\n"), IoStatus::Ok);
  EXPECT_EQ(printer.endJob(), IoStatus::Ok);
  EXPECT_EQ(destination.bytes().rfind("%PDF-", 0), 0u);
}

TEST(PdfLibraries, WithoutThemRenderFailsAndLeavesNoFile) {
  kinrow::test::TempDirectory dir;
  dir.put("chart.escp", "one line\r\n");
  const std::string output = dir.at("chart.pdf");
  std::ostringstream out;
  std::ostringstream err;
  cli::CommandLineEnvironment environment{out, err, [](const ProgramOptions&) { return 0; }};
  // The subcommand writes to the process's standard streams.
  std::streambuf* cout = std::cout.rdbuf(out.rdbuf());
  std::streambuf* cerr = std::cerr.rdbuf(err.rdbuf());
  int status;
  {
    ScopedPdfLibraryNames missing(withoutCairo());
    status = cli::runCommandLine(std::vector<std::string>{"render", dir.at("chart.escp"), "-o", output}, environment);
  }
  std::cout.rdbuf(cout);
  std::cerr.rdbuf(cerr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(contains(err.str(), "kinrow: " + dir.at("chart.escp") +
                                      ": no PDF written: PDF pages need the Debian package libcairo2: libkinrow-missing-cairo.so.0 "
                                      "cannot be loaded: "))
      << err.str();
  EXPECT_FALSE(std::filesystem::exists(output));
  EXPECT_FALSE(std::filesystem::exists(output + ".part"));
}

}  // namespace
}  // namespace kinrow::printing
