// A base RIN typed with a fraction means one individual for the whole run:
// the index is built from that individual's parents, the Ahnentafel chart
// prints that individual as number 1, and a descendant chart between one of
// the parents and that individual's RIN finds the line.
#include <gtest/gtest.h>

#include "support/paf_builder.h"
#include "support/scenario.h"

namespace kinrow::test {
namespace {

const std::string Dir = "C:/PAF";

TEST(TypedBaseRin, AFractionNamesTheNearestRinForTheIndexAndBothCharts) {
  struct Case {
    const char* typed;
    int rin;             // the individual it means
    const char* father;  // that individual's father, RIN and name
    const char* fatherRin;
    const char* person;
  };
  // Ann (1), Bob (2), Cid (3); Bob's parents Dan (4) and Eva (5), Cid's
  // father Fred (6).
  const Case cases[] = {
      {"2.5", 2, "SMITH, Dan (4)", "4", "SMITH, Bob (2)"},   // halves to even
      {"2.7", 3, "SMITH, Fred (6)", "6", "SMITH, Cid (3)"},  // to the nearest, not the whole part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PafBuilder b;
    b.person('F', "Smith", "Ann");
    const int bob = b.person('M', "Smith", "Bob");
    const int cid = b.person('M', "Smith", "Cid");
    const int dan = b.person('M', "Smith", "Dan");
    const int eva = b.person('F', "Smith", "Eva");
    const int fred = b.person('M', "Smith", "Fred");
    b.family(dan, eva, {bob});
    b.family(fred, 0, {cid});
    Scenario s;
    b.writeTo(s.fs, Dir);
    // The index of three generations, the Ahnentafel chart with RIN
    // numbers to the disk; the same data base with the index kept, the
    // descendant chart from the father to the typed RIN made whole.
    s.type(std::string("C:\\PAF\r") + c.typed + "\r3\r" + "AYD" + "SE" + "DY" + c.fatherRin + "\rY" +
           std::to_string(c.rin) + "\rY" + "DLine\r" + "QK");
    s.runToEnd();

    const std::string ahnentafel = s.fs.text(Dir + "/AHNENTAF.TXT");
    const std::size_t first = ahnentafel.find(" Generation  1 ");
    const std::size_t second = ahnentafel.find(" Generation  2 ");
    ASSERT_NE(first, std::string::npos) << ahnentafel;
    ASSERT_NE(second, std::string::npos) << ahnentafel;
    const std::string generation1 = ahnentafel.substr(first, second - first);
    EXPECT_NE(generation1.find(std::string(" 1  ") + c.person), std::string::npos) << ahnentafel;
    EXPECT_NE(ahnentafel.find(std::string(" 2  ") + c.father), std::string::npos) << ahnentafel;

    const std::string descendant = s.fs.text(Dir + "/DESCDAT.TXT");
    EXPECT_NE(descendant.find(" is the father of "), std::string::npos) << s.screenText();
  }
}

}  // namespace
}  // namespace kinrow::test
