// Choosing one individual of the data set: by RIN, or by surname and first
// given name through the NAME2.DAT name tree and a scan of INDIV2.DAT, each
// candidate shown and confirmed.
#pragma once

#include <optional>
#include <string>

#include "session/run_state.h"

namespace kinrow {

// Returns the RIN the user accepted under `role` (the heading of the entry
// screen), always a whole number: a typed fraction is rounded to the nearest
// RIN, halves to even. Quit at the search-again prompt ends the program (throws
// QuitProgram). Closes every open data file on entry and leaves nothing
// open that a caller may rely on.
double selectIndividual(Session& session, const std::string& role);

// The PieceNumber of the first node on the search path of NAME2.DAT whose
// normalised text equals `key`, or nullopt.
std::optional<int> findNamePiece(RecordChannel& names, const std::string& key);

}  // namespace kinrow
