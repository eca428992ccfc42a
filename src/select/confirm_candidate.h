// One candidate of a selection shown on a cleared screen (RIN, surname, the
// first two given names, birth date) with the question whether it is the
// individual wanted; during a name scan a refusal also offers to go on with
// the next match.
#pragma once

#include "session/run_state.h"
#include "paf/records.h"

namespace kinrow {

// ByRin for a typed RIN, ByName for a candidate of a name scan.
enum class SelectionMode { ByRin, ByName };

// Accepted: this is the one. ContinueSearch (ByName only): go on with the
// scan. SearchAgain: stop and offer the search-again prompt.
enum class CandidateOutcome { Accepted, ContinueSearch, SearchAgain };

// Needs NAME2.DAT open in the Names slot; `record` is the IndividualRecord
// of `rin` as already read.
CandidateOutcome confirmCandidate(Session& session, double rin, const IndividualRecord& record, SelectionMode mode);

}  // namespace kinrow
