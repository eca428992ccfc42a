/*
 * Sorts one setting string into a destination form by its leading characters: a bar first, then a
 * prefix of letters with a colon, and what is left is a path.
 */
#include "io/printer_setting.h"

namespace kinrow {

namespace {

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

PrinterDestination parsePrinterDestination(const char* setting) {
  PrinterDestination d;
  const std::string text = setting != nullptr ? setting : "";
  if (text.empty()) return d;  // the spooler
  if (text.front() == '|') {
    d.form = PrinterDestination::Form::RawCommand;
    d.target = text.substr(1);
    if (d.target.find_first_not_of(" \t") == std::string::npos) {
      d.form = PrinterDestination::Form::Invalid;
      d.problem = "KINROW_PRINTER names no command after |";
    }
    return d;
  }
  std::size_t word = 0;
  while (word < text.size() && letter(text[word])) ++word;
  // One letter before a colon is not a prefix, so "c:out" is a raw path, while "pdf:out" stops
  // with word at 3 and leaves "out" as the rest.
  if (word >= 2 && word < text.size() && text[word] == ':') {
    const std::string prefix = text.substr(0, word);
    const std::string rest = text.substr(word + 1);
    if (prefix != "pdf") {
      d.form = PrinterDestination::Form::Invalid;
      d.problem = "KINROW_PRINTER: unknown prefix \"" + prefix + ":\" (known: pdf:, | and paths)";
      return d;
    }
    if (!rest.empty() && rest.front() == '|') {
      d.form = PrinterDestination::Form::PdfCommand;
      d.target = rest.substr(1);
      if (d.target.find_first_not_of(" \t") != std::string::npos) return d;
      d.problem = "KINROW_PRINTER names no command after pdf:|";
    } else {
      d.form = PrinterDestination::Form::PdfFile;
      d.target = rest;
      if (!rest.empty()) return d;
      d.problem = "KINROW_PRINTER names no file after pdf:";
    }
    // Reached only when the target after pdf: was missing or blank; it overrides the form set
    // above, and problem already says which case it was.
    d.form = PrinterDestination::Form::Invalid;
    return d;
  }
  d.form = PrinterDestination::Form::RawPath;
  d.target = text;
  return d;
}

}  // namespace kinrow
