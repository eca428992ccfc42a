// Where printer output goes: a raw path or command, or PDF documents to a
// file, a command or the system spooler. The setting KINROW_PRINTER names
// it in a small grammar of its own (io/printer_setting.h).
#pragma once

#include <string>

namespace kinrow {

struct PrinterDestination {
  enum class Form { RawPath, RawCommand, PdfFile, PdfCommand, PdfSpooler, Invalid };
  Form form = Form::PdfSpooler;
  std::string target;   // the path or the command
  std::string problem;  // for Invalid: what is wrong, in plain words

  bool pdf() const { return form == Form::PdfFile || form == Form::PdfCommand || form == Form::PdfSpooler; }
};

// The file of the job-th PDF document (counted from 1) of a run: the second
// job of a run goes to FILE-2 (the number before the extension: chart.pdf,
// chart-2.pdf, chart-3.pdf).
std::string numberedPdfName(const std::string& file, int job);

}  // namespace kinrow
