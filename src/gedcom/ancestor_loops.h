// A person among his or her own ancestors: the links to parents that close
// such a circle, found by one walk over every person.
#pragma once

#include <cstdint>
#include <functional>

namespace kinrow::gedcom {

// `parent(rin, which)` is the father (which 0) or the mother (which 1) of a
// RIN from 1 to `people`, 0 for none. `loop(rin)` is called for each RIN
// whose link to its parents closes a circle of ancestors, once, when the
// walk meets it; that RIN's parents are not followed further. The caller
// may cut the link in `loop`, and `parent` then sees it cut.
void forEachAncestorLoop(std::int64_t people, const std::function<std::int64_t(std::int64_t rin, int which)>& parent,
                         const std::function<void(std::int64_t rin)>& loop);

}  // namespace kinrow::gedcom
