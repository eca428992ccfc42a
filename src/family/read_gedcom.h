// A GEDCOM file (5.5.1 or 7) read straight into the family model.
//
// INDI records become people in the order they stand in the file (RIN 1,
// 2, ..., the RINs `kinrow import` gives them), FAM records families in the
// same way (1, 2, ...). Of a person: every NAME (given names before the
// surname in slashes, the suffix after them; GIVN, SURN, SPFX, NPFX, NSFX
// and NICK where the NAME line lacks a part), SEX, the events (birth,
// christening, baptism, death and burial by their kinds, the others by
// their tags) with DATE, PLAC and TYPE, every FAMC with its PEDI and every
// FAMS. Of a family: the first HUSB and WIFE as its partners whatever their
// sexes, CHIL in order, and its events (marriage, divorce and the others).
//
// The links are made whole from either side: a child a family lists but
// whose record has no FAMC for it is its child all the same, and so is one
// with a FAMC the family's CHIL lines lack. The birth family, the one the
// charts follow, is the first with PEDI birth, else the first without PEDI,
// else the first other (adopted, foster ...); within the kind the first
// with both partners, where there is one.
//
// What is repaired or left out is reported as the import reports it: a
// further HUSB or WIFE, a reference to no record of the file, a FAMS that
// its family does not confirm, a second record with one cross-reference, a
// date beside the standard's forms or of a day that cannot exist, a person
// among his or her own ancestors, the records that hold nothing of the
// family (sources, notes ...).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "family/family.h"
#include "gedcom/gedcom_reader.h"
#include "gedcom/report.h"

namespace kinrow::family {

struct GedcomReading {
  FamilyTree tree;
  // The file is no GEDCOM file: it does not begin with 0 HEAD, or it holds
  // no INDI. `failure` says which.
  bool notGedcom = false;
  bool headMissing = false;  // refused for its first line
  std::string failure;
};

// A file refused as no GEDCOM file leaves no reports.
GedcomReading readGedcom(std::span<const std::uint8_t> bytes, gedcom::Reports& reports);
// The same from a source that hands the file over a part at a time.
GedcomReading readGedcom(const gedcom::GedcomSource& source, gedcom::Reports& reports);

}  // namespace kinrow::family
