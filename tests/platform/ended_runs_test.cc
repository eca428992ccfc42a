// What runs that were killed left where no later run looks (large indexes
// spilled into TMPDIR) is removed by the next run; a live run's stays.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/posix_platform.h"
#include "platform/temp_directory.h"

namespace kinrow {
namespace {

TEST(EndedRuns, TheirTemporariesAreRemovedAndALiveRunsStay) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  test::TempDirectory dir;
  const std::string ended = "kinrow-index-" + std::to_string(child) + ".Ab12Cd.tmp";
  const std::string alive = "kinrow-index-" + std::to_string(processNumber()) + ".Xy34Zw.tmp";
  for (const std::string& name : {ended, alive, std::string("kinrow-index.Ab12Cd.tmp"),
                                  std::string("kinrow-index-12x.Ab12Cd.tmp"), std::string("other-7.a.tmp")})
    dir.put(name, "entries");
  removeTemporariesOfEndedRuns(dir.at(""), "kinrow-index");
  EXPECT_FALSE(std::filesystem::exists(dir.at(ended)));
  // Everything else stays (each by name: the order of a listing depends on
  // the process numbers).
  for (const std::string& name : {alive, std::string("kinrow-index.Ab12Cd.tmp"),
                                  std::string("kinrow-index-12x.Ab12Cd.tmp"), std::string("other-7.a.tmp")})
    EXPECT_TRUE(std::filesystem::exists(dir.at(name))) << name;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.at("")), {}), 4);
}

}  // namespace
}  // namespace kinrow
