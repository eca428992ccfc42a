// Every step of the program that can fail has its own location number,
// printed by error recovery so a user can tell where a run stopped. All of
// them are kept in the one list below, one block per subsystem; the list
// makes the enumeration and the table of every number, and the build fails
// when two steps share a number.
#pragma once

#include <array>
#include <cstddef>

namespace kinrow {

// LOCATION(name, number) for every step.
#define KINROW_LOCATIONS(LOCATION)                        \
  /* Start-up, data set check, menus (100-199). */        \
  LOCATION(DataSetOpen, 110)                              \
  LOCATION(DataSetLength, 111)                            \
  LOCATION(DataSetClose, 112)                             \
  LOCATION(EndMenuPrinterReset, 160)                      \
  LOCATION(EndMenuPrinterJob, 161)                        \
  LOCATION(EraseIndexClose, 171)                          \
  LOCATION(EraseIndexDelete, 172)                         \
  LOCATION(EraseTemporaryDelete, 174)                     \
  LOCATION(QuitCloseIndividuals, 180)                     \
  LOCATION(QuitCloseMarriages, 181)                       \
  LOCATION(QuitCloseNames, 182)                           \
  LOCATION(QuitCloseIndex, 183)                           \
  LOCATION(QuitCloseChartText, 184)                       \
  LOCATION(RetryStep, 199)                                \
                                                          \
  /* PAF files and the individual loader (200-299). */    \
  LOCATION(PafOpenIndividuals, 201)                       \
  LOCATION(PafOpenMarriages, 202)                         \
  LOCATION(PafOpenNames, 203)                             \
  LOCATION(LoadIndividualRecord, 210)                     \
  LOCATION(LoadNamePiece, 211)                            \
  LOCATION(ReadHighestRin, 220)                           \
                                                          \
  /* Ancestor index (300-399). */                         \
  LOCATION(IndexProbeOpen, 301)                           \
  LOCATION(IndexProbeLength, 302)                         \
  LOCATION(IndexProbeClose, 303)                          \
  LOCATION(IndexDeleteEmpty, 304)                         \
  LOCATION(IndexProbeOpenIndividuals, 305)                \
  LOCATION(IndexProbeReadEntry, 306)                      \
  LOCATION(IndexProbeCloseIndividuals, 307)               \
  LOCATION(IndexBuildOpenIndividuals, 310)                \
  LOCATION(IndexBuildOpenMarriages, 311)                  \
  LOCATION(IndexBuildOpenIndex, 312)                      \
  LOCATION(IndexWriteBase, 320)                           \
  LOCATION(IndexReadEntry, 321)                           \
  LOCATION(IndexReadIndividual, 322)                      \
  LOCATION(IndexReadMarriage, 323)                        \
  LOCATION(IndexAppendEntries, 324)                       \
  LOCATION(IndexBuildClose, 327)                          \
  LOCATION(IndexPutInPlace, 328)                          \
  LOCATION(IndexRemoveStale, 329)                         \
  LOCATION(IndexBuildCloseIndividuals, 330)               \
  LOCATION(IndexBuildCloseMarriages, 331)                 \
  LOCATION(IndexBuildIncomplete, 332)                     \
  LOCATION(IndexOpenForChart, 340)                        \
  LOCATION(IndexLengthForChart, 341)                      \
  LOCATION(IndexReadForChart, 342)                        \
                                                          \
  /* Individual selection (400-499). */                   \
  LOCATION(SelectOpenIndividuals, 401)                    \
  LOCATION(SelectOpenNames, 402)                          \
  LOCATION(SelectReadHeader, 403)                         \
  LOCATION(SelectReadIndividual, 404)                     \
  LOCATION(SelectReadNameNode, 405)                       \
  LOCATION(SelectScanIndividual, 406)                     \
  LOCATION(SelectCloseIndividuals, 407)                   \
  LOCATION(SelectNamesLength, 408)                        \
  LOCATION(SelectIndividualsLength, 409)                  \
  LOCATION(ConfirmReadNamePiece, 410)                     \
  LOCATION(SelectReadNameRoot, 411)                       \
  LOCATION(SelectCloseIndividualsAccepted, 412)           \
  LOCATION(SelectCloseNamesAccepted, 413)                 \
  LOCATION(SelectCloseMarriages, 414)                     \
  LOCATION(SelectCloseNames, 415)                         \
  LOCATION(SelectCloseIndex, 416)                         \
  LOCATION(SelectCloseChartText, 417)                     \
                                                          \
  /* Descendant chart (500-599). */                       \
  LOCATION(DescendantOpenIndividuals, 501)                \
  LOCATION(DescendantOpenMarriages, 502)                  \
  LOCATION(DescendantOpenNames, 503)                      \
  LOCATION(DescendantOpenIndex, 504)                      \
  LOCATION(DescendantIndexLength, 505)                    \
  LOCATION(DescendantReadIndex, 506)                      \
  LOCATION(DescendantReadIndexChild, 507)                 \
  LOCATION(DescendantReadIndexAncestor, 508)              \
  LOCATION(DescendantReadIndexWalk, 509)                  \
  LOCATION(DescendantCreateChartFile, 510)                \
  LOCATION(DescendantWriteTitle, 511)                     \
  LOCATION(DescendantWriteTitleBlank, 512)                \
  LOCATION(DescendantPrinterSetup, 520)                   \
  LOCATION(DescendantPrinterTitle, 521)                   \
  LOCATION(DescendantPageBreak, 522)                      \
  LOCATION(DescendantPrinterTopLine1, 523)                \
  LOCATION(DescendantPrinterTopLine2, 524)                \
  LOCATION(DescendantPrinterBelowTitle, 525)              \
  LOCATION(DescendantPageBreakLines, 526)                 \
  LOCATION(DescendantEntryFile, 530)                      \
  LOCATION(DescendantEntryPrinter, 531)                   \
  LOCATION(DescendantReadMarriage, 532)                   \
  LOCATION(DescendantEventFile, 533)                      \
  LOCATION(DescendantEventPrinter, 534)                   \
  LOCATION(DescendantMarriageEndFile, 535)                \
  LOCATION(DescendantMarriageEndPrinter, 536)             \
  LOCATION(DescendantStatementFile, 540)                  \
  LOCATION(DescendantStatementPrinter, 541)               \
  LOCATION(DescendantSpouseMarriage, 542)                 \
  LOCATION(DescendantStatementGapFile, 543)               \
  LOCATION(DescendantReadChild, 546)                      \
  LOCATION(DescendantReadChildMarriage, 547)              \
  LOCATION(DescendantStatementGapPrinter, 544)            \
  LOCATION(DescendantEndCloseIndividuals, 550)            \
  LOCATION(DescendantEndCloseMarriages, 551)              \
  LOCATION(DescendantEndCloseNames, 552)                  \
  LOCATION(DescendantEndCloseIndex, 553)                  \
  LOCATION(DescendantEndCloseChartText, 554)              \
                                                          \
  /* Ahnentafel chart and the chart trailer (600-699). */ \
  LOCATION(AhnentafelOpenIndividuals, 601)                \
  LOCATION(AhnentafelOpenNames, 602)                      \
  LOCATION(AhnentafelPrinterSelect, 603)                  \
  LOCATION(AhnentafelOpenIndex, 604)                      \
  LOCATION(AhnentafelCreateChartFile, 605)                \
  LOCATION(AhnentafelIndexLength, 606)                    \
  LOCATION(AhnentafelPrinterSetup, 610)                   \
  LOCATION(AhnentafelHeadingPrinter, 611)                 \
  LOCATION(AhnentafelHeadingFile, 612)                    \
  LOCATION(AhnentafelReadIndex, 613)                      \
  LOCATION(AhnentafelBannerPrinter, 614)                  \
  LOCATION(AhnentafelBannerFile, 615)                     \
  LOCATION(AhnentafelEndLinePrinter, 616)                 \
  LOCATION(AhnentafelEndLineFile, 617)                    \
  LOCATION(AhnentafelEntryFile, 620)                      \
  LOCATION(AhnentafelEntryPrinter, 621)                   \
  LOCATION(AhnentafelOpenMarriages, 622)                  \
  LOCATION(AhnentafelReadMarriage, 623)                   \
  LOCATION(AhnentafelPageBreak, 624)                      \
  LOCATION(AhnentafelEventFile, 625)                      \
  LOCATION(AhnentafelEventPrinter, 626)                   \
  LOCATION(AhnentafelHeadingPrinterTop1, 630)             \
  LOCATION(AhnentafelHeadingPrinterTop2, 631)             \
  LOCATION(AhnentafelHeadingPrinterTop3, 632)             \
  LOCATION(AhnentafelHeadingPrinterGap, 633)              \
  LOCATION(AhnentafelHeadingPrinterBanner, 634)           \
  LOCATION(AhnentafelHeadingFileGap, 635)                 \
  LOCATION(AhnentafelHeadingFileBanner, 636)              \
  LOCATION(AhnentafelBannerPrinterGap, 637)               \
  LOCATION(AhnentafelBannerFileGap, 638)                  \
  LOCATION(AhnentafelEndLinePrinterGap, 639)              \
  LOCATION(AhnentafelEndLineFileGap, 640)                 \
  LOCATION(AhnentafelSpouseFile, 641)                     \
  LOCATION(AhnentafelSpouseEventFile, 642)                \
  LOCATION(AhnentafelSpousePrinter, 643)                  \
  LOCATION(AhnentafelSpouseEventPrinter, 644)             \
  LOCATION(AhnentafelPageBreakGap, 645)                   \
  LOCATION(AhnentafelPageNumber, 646)                     \
  LOCATION(AhnentafelPageNumberGap, 647)                  \
  LOCATION(AhnentafelCloseMarriages, 648)                 \
  LOCATION(TrailerCloseIndividuals, 680)                  \
  LOCATION(TrailerCloseMarriages, 681)                    \
  LOCATION(TrailerCloseNames, 682)                        \
  LOCATION(TrailerCloseIndex, 683)                        \
  LOCATION(TrailerCloseChartText, 684)                    \
  LOCATION(TrailerFile, 690)                              \
  LOCATION(TrailerPrinter, 691)                           \
  LOCATION(TrailerPrinterReset, 692)                      \
  LOCATION(TrailerPrinterJob, 694)                        \
  LOCATION(TrailerFileGap, 695)                           \
  LOCATION(TrailerPrinterGap, 696)                        \
  LOCATION(TrailerFormFeed, 697)                          \
  LOCATION(TrailerRewriteChartFile, 698)                  \
                                                          \
  /* Pictured pedigree (700-799). */                      \
  LOCATION(PedigreeReadIndex, 701)                        \
  LOCATION(PedigreeIndexLength, 702)                      \
  LOCATION(PedigreeReadMarriage, 703)

enum class Loc : int {
#define KINROW_LOCATION_ENUMERATOR(name, number) name = number,
  KINROW_LOCATIONS(KINROW_LOCATION_ENUMERATOR)
#undef KINROW_LOCATION_ENUMERATOR
};

// Every location, in the order of the list.
inline constexpr std::array AllLocations{
#define KINROW_LOCATION_ITEM(name, number) Loc::name,
    KINROW_LOCATIONS(KINROW_LOCATION_ITEM)
#undef KINROW_LOCATION_ITEM
};

constexpr int locationNumber(Loc location) { return static_cast<int>(location); }

namespace detail {

constexpr bool locationNumbersDistinct() {
  for (std::size_t i = 0; i < AllLocations.size(); ++i)
    for (std::size_t j = i + 1; j < AllLocations.size(); ++j)
      if (AllLocations[i] == AllLocations[j]) return false;
  return true;
}

constexpr bool locationNumbersHaveThreeDigits() {
  for (Loc location : AllLocations)
    if (locationNumber(location) < 100 || locationNumber(location) > 999) return false;
  return true;
}

}  // namespace detail

static_assert(detail::locationNumbersDistinct(), "two steps share a location number");
// Error recovery prints them in a field of three digits.
static_assert(detail::locationNumbersHaveThreeDigits(), "a location number outside 100-999");

}  // namespace kinrow
