#include "index/index_step.h"

namespace kinrow {

// Not built yet: the data set goes straight to the MainMenu.
Step runIndexStep(Session& session) {
  session.state.indexFileName = session.state.dataPath + "kinrow.idx";
  return Step::MainMenu;
}

}  // namespace kinrow
