// Where printer output goes, as the setting KINROW_PRINTER names it:
//   a path             the raw printer bytes appended to a file or a device
//   |COMMAND           the raw bytes piped to COMMAND (run by /bin/sh)
//   pdf:FILE           each job laid out as one PDF document in FILE; the
//                      second job of a run goes to FILE-2 (the number before
//                      the extension: chart.pdf, chart-2.pdf, chart-3.pdf)
//   pdf:|COMMAND       each job's PDF document piped to COMMAND
//   unset or empty     each job's PDF document to the system spooler, `lp`,
//                      as an ordinary job
// A word of two or more letters before a colon is a prefix; one that is not
// "pdf" is refused rather than taken as a file name (./pfd:x names a file).
#pragma once

#include "platform/printer_destination.h"

namespace kinrow {

// `setting` is the value of KINROW_PRINTER; null when it is not set.
PrinterDestination parsePrinterDestination(const char* setting);

}  // namespace kinrow
