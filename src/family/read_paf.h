// A PAF data set read into the family model.
//
// Each RIN from 1 to the highest is a person: the surname and the given
// names of its NAME2.DAT pieces (code page 437 into UTF-8; a surname the
// data set writes "UNKNOWN" is none), the sex, the birth, christening,
// death and burial with their dates (every year the field holds, up to
// 4095) and places (the four levels joined with ", ", empty levels left
// out). Each MRIN is a family: husband and wife as its partners, the
// marriage. A family's children are the people whose parentFamily names
// it, in RIN order, found by one pass over the people; a person's
// marriages every family that names him or her, found by one pass over
// MARR2.DAT, the one the record names first and the others in MRIN order.
// Cross-references come from RINS.TXT, which `kinrow import` writes beside
// the data set, where there is one.
#pragma once

#include <string_view>

#include "family/family.h"
#include "io/file_table.h"

namespace kinrow::family {

// `highestRin` is the last RIN the data set holds (bounded by its records
// as the commands bound it); `rinList` the text of RINS.TXT, or empty.
// A read the files refuse goes to their channels' failure handlers.
FamilyTree readPaf(RecordChannel& individuals, RecordChannel& marriages, RecordChannel& names, int highestRin,
                   std::string_view rinList = {});

// The cross-references RINS.TXT gives, by RIN - 1 (empty where it gives
// none), for RINs 1 to `people`.
std::vector<std::string> crossReferencesOfRinList(std::string_view rinList, int people);

}  // namespace kinrow::family
