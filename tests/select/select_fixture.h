// A session with a small PAF data set in C:\PAF\, for driving the selection
// directly with a script of keys.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "io/failure.h"
#include "select/select_individual.h"
#include "support/paf_builder.h"
#include "support/session_fixture.h"

namespace kinrow::test {

struct SelectFixture : SessionFixture {
  PafBuilder paf;

  SelectFixture() { useDataPath("C:\\PAF\\"); }

  // The data set as built, for tests that patch it before writing.
  PafFiles built() const { return paf.build(); }
  void write() { paf.writeTo(fs, "C:/PAF"); }
  void write(const PafFiles& files) { PafBuilder::writeFiles(files, fs, "C:/PAF"); }

  // How one call of selectIndividual ended.
  struct Ending {
    std::optional<double> rin;           // accepted
    std::optional<int> quitStatus;       // QuitProgram
    bool inputEnded = false;             // waiting for a key when the script ran out
  };

  Ending select(const std::string& role = "Ancestor") {
    Ending ending;
    try {
      ending.rin = selectIndividual(session, role);
    } catch (const QuitProgram& quit) {
      ending.quitStatus = quit.exitStatus;
    } catch (const InputEnded&) {
      ending.inputEnded = true;
    }
    return ending;
  }

  // Selects and expects the script to end while the program waits for a
  // key, to look at the screen it waits on.
  void selectUntilInputEnds(const std::string& role = "Ancestor") {
    const Ending ending = select(role);
    ASSERT_TRUE(ending.inputEnded) << screenText();
  }

  // Selects and expects `rin` accepted with every key of the script taken.
  void expectAccepted(double rin, const std::string& role = "Ancestor") {
    const Ending ending = select(role);
    ASSERT_TRUE(ending.rin.has_value()) << screenText();
    EXPECT_EQ(*ending.rin, rin) << screenText();
    EXPECT_EQ(console.keysLeft(), 0u) << screenText();
  }

};

}  // namespace kinrow::test
