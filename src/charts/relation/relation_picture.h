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

// The size of the paper, in points (1/72 inch), as it lies.
struct PaperPage {
  double width = 595.276;
  double height = 841.89;
};

// Pages of the paper: the sentences wrapped to its width, then the
// ancestors and their lines, as many side by side as it holds; lines
// longer than a page go on to the next, each end saying so. The nearest
// relationship by blood is drawn; the others, and one by marriage, are
// told by their sentences.
picture::Picture relationPicture(const family::FamilyTree& tree, family::PersonId a, family::PersonId b,
                                 const family::Relatedness& found, GreatsStyle style,
                                 const picture::TextMeasure& measure, PaperPage paper);

}  // namespace kinrow::relation
