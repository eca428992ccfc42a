// Every step of the program that can fail has its own location number,
// printed by error recovery so a user can tell where a run stopped. All of
// them are kept here, one block per subsystem, so no two steps share one.
#pragma once

namespace kinrow {

enum class Loc : int {
  // Start-up, data set check, menus (100-199).
  DataSetOpen = 110,
  DataSetLength = 111,
  DataSetClose = 112,
  DataSetDeleteEmpty = 113,
  EndMenuPrinterReset = 160,
  EndMenuPrinterJob = 161,
  EraseIndexOpen = 170,
  EraseIndexClose = 171,
  EraseIndexDelete = 172,
  EraseIndexCloseCreated = 173,
  CloseAll = 180,
  RetryStep = 199,

  // PAF files and the individual loader (200-299).
  PafOpenIndividuals = 201,
  PafOpenMarriages = 202,
  PafOpenNames = 203,
  LoadIndividualRecord = 210,
  LoadNamePiece = 211,
  ReadHighestRin = 220,

  // Ancestor index (300-399).
  IndexProbeOpen = 301,
  IndexProbeLength = 302,
  IndexProbeClose = 303,
  IndexDeleteEmpty = 304,
  IndexBuildOpenIndividuals = 310,
  IndexBuildOpenMarriages = 311,
  IndexBuildOpenIndex = 312,
  IndexWriteBase = 320,
  IndexReadEntry = 321,
  IndexReadIndividual = 322,
  IndexReadMarriage = 323,
  IndexAppendEntries = 324,
  IndexBuildClose = 327,
  IndexPutInPlace = 328,
  IndexRemoveStale = 329,
  IndexBuildClosePaf = 330,
  IndexOpenForChart = 340,
  IndexLengthForChart = 341,
  IndexReadForChart = 342,

  // Individual selection (400-499).
  SelectOpenIndividuals = 401,
  SelectOpenNames = 402,
  SelectReadHeader = 403,
  SelectReadIndividual = 404,
  SelectReadNameNode = 405,
  SelectScanIndividual = 406,
  SelectCloseFiles = 407,
  SelectNamesLength = 408,
  SelectIndividualsLength = 409,
  ConfirmReadNamePiece = 410,

  // Descendant chart (500-599).
  DescendantOpenIndividuals = 501,
  DescendantOpenMarriages = 502,
  DescendantOpenNames = 503,
  DescendantOpenIndex = 504,
  DescendantIndexLength = 505,
  DescendantReadIndex = 506,
  DescendantCloseFiles = 507,
  DescendantCreateChartFile = 510,
  DescendantWriteTitle = 511,
  DescendantPrinterSetup = 520,
  DescendantPrinterTitle = 521,
  DescendantPageBreak = 522,
  DescendantEntryFile = 530,
  DescendantEntryPrinter = 531,
  DescendantReadMarriage = 532,
  DescendantStatementFile = 540,
  DescendantStatementPrinter = 541,
  DescendantSpouseMarriage = 542,
  DescendantEndClose = 550,

  // Ahnentafel chart and the chart trailer (600-699).
  AhnentafelOpenIndividuals = 601,
  AhnentafelOpenNames = 602,
  AhnentafelPrinterSelect = 603,
  AhnentafelOpenIndex = 604,
  AhnentafelCreateChartFile = 605,
  AhnentafelIndexLength = 606,
  AhnentafelPrinterSetup = 610,
  AhnentafelHeadingPrinter = 611,
  AhnentafelHeadingFile = 612,
  AhnentafelReadIndex = 613,
  AhnentafelBannerPrinter = 614,
  AhnentafelBannerFile = 615,
  AhnentafelEndLinePrinter = 616,
  AhnentafelEndLineFile = 617,
  AhnentafelEntryFile = 620,
  AhnentafelEntryPrinter = 621,
  AhnentafelOpenMarriages = 622,
  AhnentafelReadMarriage = 623,
  AhnentafelPageBreak = 624,
  TrailerFile = 690,
  TrailerPrinter = 691,
  TrailerPrinterReset = 692,
  TrailerClose = 693,
  TrailerPrinterJob = 694,
};

inline int locationNumber(Loc location) { return static_cast<int>(location); }

}  // namespace kinrow
