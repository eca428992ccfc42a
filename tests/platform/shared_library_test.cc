/*
 * Opens the C library by its soname and calls a function found in it, then checks the texts left
 * by a failed open and by failed lookups. The problem text belongs to the object and follows its
 * latest call, so it is read right after the call it explains.
 */
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kinrow {
namespace {

TEST(SharedLibrary, FindsTheFunctionsOfALibraryLoadedBySoname) {
  SharedLibrary c;
  ASSERT_TRUE(c.open("libc.so.6")) << c.problem();
  EXPECT_TRUE(c.isOpen());
  // The lookup's result carries no signature, so the cast must match the real one of strlen.
  auto* length = reinterpret_cast<std::size_t (*)(const char*)>(c.find("strlen"));
  ASSERT_NE(length, nullptr) << c.problem();
  EXPECT_EQ(length("kinrow"), 6u);
  EXPECT_EQ(c.problem(), "");
}

TEST(SharedLibrary, SaysWhyALibraryOrASymbolIsNotThere) {
  SharedLibrary missing;
  EXPECT_FALSE(missing.open("libkinrow-missing.so.0"));
  EXPECT_FALSE(missing.isOpen());
  // The library's name, then the loader's words without it.
  const std::string said = missing.problem();
  EXPECT_EQ(said.rfind("libkinrow-missing.so.0 cannot be loaded: ", 0), 0u) << said;
  // The search starts at index 1 to pass over the name at the front.
  EXPECT_EQ(said.find("libkinrow-missing.so.0", 1), std::string::npos) << said;
  EXPECT_GT(said.size(), std::strlen("libkinrow-missing.so.0 cannot be loaded: ")) << said;
  EXPECT_EQ(missing.find("strlen"), nullptr);
  // A lookup without a loaded library replaces the text of the failed open.
  EXPECT_EQ(missing.problem(), "libkinrow-missing.so.0 is not loaded");

  SharedLibrary c;
  ASSERT_TRUE(c.open("libc.so.6"));
  EXPECT_EQ(c.find("kinrow_no_such_function"), nullptr);
  EXPECT_EQ(c.problem(), "libc.so.6 has no symbol kinrow_no_such_function");
  // A failure is forgotten by the next find that succeeds.
  EXPECT_NE(c.find("strlen"), nullptr);
  EXPECT_EQ(c.problem(), "");
}

}  // namespace
}  // namespace kinrow
