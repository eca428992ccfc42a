// The small data sets many scenarios run on.
#pragma once

#include "support/paf_builder.h"

namespace kinrow::test {

// Eve Smith (1) and her parents John Smith (2) and Mary Brown (3), their
// marriage undated.
PafBuilder eveAndHerParents();

// Eve Smith (1), her parents John Smith (2) and Mary Brown (3), married
// 1 June 1878, and John's father Adam Smith (4), with no wife.
PafBuilder eveToHerGrandfather();

}  // namespace kinrow::test
