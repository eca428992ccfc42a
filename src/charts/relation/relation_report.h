// How two people are related, written out: one sentence a relationship
// ("Sue HART is the double second cousin of Quin ABLE"), the common
// ancestors with each one's line down to the two side by side, the
// coefficient of relationship; or the same for scripts as JSON.
#pragma once

#include <string>

#include "charts/relation/relation_words.h"
#include "family/family.h"
#include "family/relationship.h"

namespace kinrow::relation {

// A person as a sentence names them: "Sue HART", "Jan KOWAL Jr";
// "(no name)" for one without. Control characters become "?".
std::string sentenceName(const family::FamilyTree& tree, family::PersonId person);
// The name with the years: "Sue HART (1850-1920)".
std::string personLabel(const family::FamilyTree& tree, family::PersonId person);

// "Sue HART is the double second cousin of Quin ABLE".
std::string relationshipSentence(const family::FamilyTree& tree, family::PersonId a, family::PersonId b,
                                 const family::Relationship& relationship, GreatsStyle style);

// The whole answer as text, in UTF-8, a line ended by "\n". With
// `everyShared`, the list of every ancestor of both closes it.
std::string relationText(const family::FamilyTree& tree, family::PersonId a, family::PersonId b,
                         const family::Relatedness& found, GreatsStyle style, bool everyShared);

// "3/8 (37.5 %)", or where the sum could not be had in full, "at least
// 3/8 (37.5 %): " and why; without the percentage when `percent` is false.
std::string coefficientText(const family::Relatedness& found, bool percent);

// The answer as one JSON object on one line, "\n" after it:
// {"a": PERSON, "b": PERSON, "relationships": [...], "coefficient": "1/16",
// "coefficient_exact": true} (false: the coefficient is a lower bound)
// (and "shared_ancestors" with `everyShared`).
std::string relationJson(const family::FamilyTree& tree, family::PersonId a, family::PersonId b,
                         const family::Relatedness& found, GreatsStyle style, bool everyShared);

}  // namespace kinrow::relation
