// How two people are related, drawn: the sentences at the top, then for
// each couple (or single ancestor) the lines meet in, that ancestor's box
// with the two lines of descent under it, one box a generation, A's line
// on the left and B's on the right, joined under the ancestors.
#pragma once

#include "charts/relation/relation_words.h"
#include "family/family.h"
#include "family/relationship.h"
#include "picture/picture.h"
#include "picture/text_measure.h"

namespace kinrow::relation {

// One page, as large as what it shows. The nearest relationship by blood
// is drawn; the others, and one by marriage, are told by their sentences.
picture::Picture relationPicture(const family::FamilyTree& tree, family::PersonId a, family::PersonId b,
                                 const family::Relatedness& found, GreatsStyle style,
                                 const picture::TextMeasure& measure);

}  // namespace kinrow::relation
