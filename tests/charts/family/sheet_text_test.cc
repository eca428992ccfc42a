/*
 * Renders family group sheets as plain text and compares the result line by line, spaces included.
 * Two tests take the shared small tree, turn one person's families or every family into sheets and
 * pass those to sheetTextLines; a third builds its own tree of awkward names and checks rules that
 * hold for each line. The last calls the letter and wrapping helpers directly. Passages deep in a
 * document are found by their exact first line, so a changed space there shows up as a missing
 * line.
 */
#include "charts/family/sheet_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "charts/family/sheet_fixture.h"
#include "charts/family/sheet_letters.h"

namespace kinrow::family_sheet {
namespace {

using test::smallTree;

// Eighty is the page width, the same limit the width test below holds each line to.
const std::string Rule(80, '=');
const std::string Thin(80, '-');

// The lines of the document from the first that equals `first`, `count` of them.
std::vector<std::string> linesFrom(const std::vector<std::string>& lines, const std::string& first, std::size_t count) {
  const auto at = std::find(lines.begin(), lines.end(), first);
  // The missing line is named in the result, so the caller's comparison fails with a readable
  // message and front() still has an element.
  if (at == lines.end()) return {"(no line \"" + first + "\")"};
  // Near the end the passage is cut to the lines left: asking for 4 with 2 remaining gives 2, and
  // the comparison fails on size. The explicit type is needed because the iterator difference is
  // signed and count is not.
  return std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, lines.end() - at)));
}

TEST(SheetText, TheSheetsOfOnePersonLineByLine) {
  const test::SmallTree t = smallTree();
  const std::vector<std::string> lines = sheetTextLines(sheetsOfPerson(t.tree, t.richard));
  // This is only the start of the document, up to the first row of sheet 2. Partners keep their
  // empty rows, while a child's are fewer: George has a christening but no birth and shows only
  // Christened, Clara has neither and shows an empty Born.
  const std::vector<std::string> expected = {
      Rule,
      "Family group sheets of Richard Ashford                              Sheet 1 of 2",
      "FAMILY GROUP SHEET: Richard Ashford and Margaret Clay             Family 1, @F1@",
      Rule,
      "Husband   Richard Ashford                                            RIN 1, @I1@",
      "  Born          5 Jan 1850, Leeds, Yorkshire, England",
      "  Christened    12 Jan 1850, St Peter, Leeds",
      "  Died          2 Mar 1920, York",
      "  Buried        6 Mar 1920",
      "  Father        John Ashford (1820-1890)",
      "  Mother        Mary Brown (b. Abt 1822)",
      "  Other spouse  Ann Smith, m. 1895, York, see sheet 2",
      "",
      "Wife      Margaret Clay                                              RIN 2, @I2@",
      "  Born          1852, Hull",
      "  Christened",
      "  Died          1893",
      "  Buried",
      "  Father        William Clay (1825-1899)",
      "  Mother        Sarah Hunt (d. 1900)",
      Thin,
      "Married       12 Jun 1875, St Paul's, London",
      Thin,
      "Children: 5",
      "  1. M  Daniel James Ashford                                         RIN 5, @I5@",
      "        Born          1 Apr 1876, Leeds",
      "        Died",
      "        Spouse        Jane Doe (b. 1879), m. 1 May 1900",
      "        Spouse        Ellen Fox (b. 1885), m. 1910",
      "  2. M  George Ashford                                               RIN 9, @I9@",
      "        Christened    3 Jun 1877, Leeds",
      "        Died",
      "  3. F  Anne Ashford                                                 RIN 6, @I6@",
      "        Relationship  adopted",
      "        Born          1878",
      "        Died",
      "  4. M  Thomas Ashford                                               RIN 7, @I7@",
      "        Born          1880",
      "        Died          1881",
      "  5. F  Clara Ashford                                                RIN 8, @I8@",
      "        Born",
      "        Died",
      "",
      Rule,
      "Family group sheets of Richard Ashford                              Sheet 2 of 2",
      "FAMILY GROUP SHEET: Richard Ashford and Ann Smith                 Family 6, @F6@",
      Rule,
      "Husband   Richard Ashford                                            RIN 1, @I1@",
  };
  // Stops the test before the loop could index past the end; a longer document is expected.
  ASSERT_GE(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  // A value too long for its row goes on under itself, the link last.
  EXPECT_EQ(linesFrom(lines, "  Other spouse  Margaret Clay (1852-1893), m. 12 Jun 1875, St Paul's, London,", 2),
            (std::vector<std::string>{"  Other spouse  Margaret Clay (1852-1893), m. 12 Jun 1875, St Paul's, London,",
                                      "                see sheet 1"}));
  // A divorce adds a row under Married; sheet 1, without one, goes straight on to the thin rule.
  EXPECT_EQ(linesFrom(lines, "Married       1895, York", 4),
            (std::vector<std::string>{"Married       1895, York", "Divorced      1899", Thin, "Children: none recorded"}));
  // Nothing follows the last sheet, so one person's sheets carry no index of names.
  EXPECT_EQ(lines.back(), "Children: none recorded");
}

TEST(SheetText, OnePartnerASameSexCoupleAndTheIndex) {
  const test::SmallTree t = smallTree();
  const std::vector<std::string> lines = sheetTextLines(sheetsOfEveryFamily(t.tree, "Every family"));
  // A family with one known partner prints a single block and no empty second one, and the empty
  // Married row stays. The 16 lines run from the heading to the end of the only child.
  EXPECT_EQ(linesFrom(lines, "FAMILY GROUP SHEET: Sarah Mills                                   Family 7, @F7@", 16),
            (std::vector<std::string>{
                "FAMILY GROUP SHEET: Sarah Mills                                   Family 7, @F7@",
                Rule,
                "Partner   Sarah Mills                                              RIN 15, @I15@",
                "  Born",
                "  Christened",
                "  Died",
                "  Buried",
                "  Father",
                "  Mother",
                Thin,
                "Married",
                Thin,
                "Children: 1",
                "  1. M  Peter Mills                                                RIN 16, @I16@",
                "        Born",
                "        Died",
            }));
  // The indexes below follow from the layout: heading 0, rule 1, first partner 2 with six rows to
  // 8, blank 9, second partner 10 with rows to 16, thin rule 17, Married 18, thin rule 19, the
  // count of children 20, the child 21.
  const std::vector<std::string> couple =
      linesFrom(lines, "FAMILY GROUP SHEET: Alex Green and Ben Young                      Family 8, @F8@", 24);
  // A heading not found gives a single line, and couple[2] would then read past the end.
  ASSERT_EQ(couple.size(), 24u);
  EXPECT_EQ(couple[2], "Partner   Alex Green                                               RIN 17, @I17@");
  EXPECT_EQ(couple[10], "Partner   Ben Young                                                RIN 18, @I18@");
  EXPECT_EQ(couple[18], "Married       2015");
  EXPECT_EQ(couple[21], "  1. ?  Sam Green                                                  RIN 19, @I19@");
  EXPECT_EQ(couple[22], "        Relationship  foster");
  // The parents of the first sheet's husband have their own sheet.
  EXPECT_EQ(linesFrom(lines, "  Father        John Ashford (1820-1890), see sheet 2", 1).front(),
            "  Father        John Ashford (1820-1890), see sheet 2");
  // The index sorts by surname, then given name, and leaves out the brackets when no year is
  // known, as for Clara.
  EXPECT_EQ(linesFrom(lines, "Every family                                                      Index of names", 4),
            (std::vector<std::string>{
                "Every family                                                      Index of names",
                Rule,
                "Ashford, Anne (b. 1878), RIN 6                                           sheet 1",
                "Ashford, Clara, RIN 8                                                    sheet 1",
            }));
  // One entry gathers all of a person's sheets in ascending order: Richard is a husband on 1 and 6
  // and a child on 2.
  EXPECT_EQ(linesFrom(lines, "Ashford, Richard (1850-1920), RIN 1                               sheets 1, 2, 6", 1)
                .front(),
            "Ashford, Richard (1850-1920), RIN 1                               sheets 1, 2, 6");
  EXPECT_EQ(lines.back(), "Young, Ben, RIN 18                                                       sheet 8");
  // std::count compares whole lines, so the total of the large family must be printed exactly
  // once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Children: 25"), 1);
}

TEST(SheetText, NoLineIsWiderThanEightyColumnsAndNoControlGetsThrough) {
  test::TreeBuilder b;
  const family::PersonId a = b.person("Zoë \x1b[2J Wilhelmina Augusta Friederike Charlotte Henriette", "王小明", family::Sex::Female);
  const family::PersonId c = b.person("Bob\x07\xff", "Brown", family::Sex::Male);
  b.event(a, family::EventKind::Birth, test::year(1900),
          "A very long place name of many words, Some County With A Long Name, A Country, "
          "Onwardsandonwardsandonwardsandonwardsandonwardsandonwardsandonwardsandonwardsandonwards");
  const family::FamilyId f = b.family(c, a);
  // The wife is also made a child of her own family, so the sheets must cope with a loop in the
  // tree.
  b.child(f, a);
  // The literal is split because a hex escape takes every hex digit after it and would swallow the
  // 31. The carriage return, the newline and the lone byte 9B become three question marks.
  const std::vector<std::string> lines = sheetTextLines(sheetsOfEveryFamily(b.tree, "Title\r\n\x9b" "31m"));
  for (const std::string& line : lines) {
    // Columns are not bytes: ë is two bytes in one column, and each Chinese character here takes
    // two columns.
    EXPECT_LE(textColumns(line), 80) << line;
    // Without the cast, bytes of UTF-8 letters would be negative where char is signed and count as
    // below 32.
    for (char ch : line) EXPECT_FALSE(static_cast<unsigned char>(ch) < 32 || ch == 127) << line;
    // This control character is two bytes in UTF-8, both above 127, so the loop over bytes cannot
    // see it.
    EXPECT_EQ(line.find("\xC2\x9B"), std::string::npos) << line;
  }
  EXPECT_EQ(lines.at(1), "Title???31m                                                         Sheet 1 of 1");
  EXPECT_EQ(lines.at(2), "FAMILY GROUP SHEET: Bob?? Brown and Zoë ?[2J Wilhelmina Augusta   Family 1, @F1@");
  EXPECT_EQ(lines.at(3), "  Friederike Charlotte Henriette 王小明");
  // The heading wrapped onto a second line, which puts the husband at 5 instead of 4.
  EXPECT_EQ(lines.at(5), "Husband   Bob?? Brown                                                RIN 2, @I2@");
  // A name too long for its row goes on under itself, the identity on the first.
  EXPECT_EQ(linesFrom(lines, "Wife      Zoë ?[2J Wilhelmina Augusta Friederike Charlotte           RIN 1, @I1@", 2),
            (std::vector<std::string>{"Wife      Zoë ?[2J Wilhelmina Augusta Friederike Charlotte           RIN 1, @I1@",
                                      "          Henriette 王小明"}));
  // Values start at column 16, leaving 64 columns. The last word has 87 letters, so it starts a
  // row of its own and is cut into 64 and 23.
  EXPECT_EQ(linesFrom(lines, "  Born          1900, A very long place name of many words, Some County With A", 4),
            (std::vector<std::string>{"  Born          1900, A very long place name of many words, Some County With A",
                                      "                Long Name, A Country,",
                                      "                Onwardsandonwardsandonwardsandonwardsandonwardsandonwardsandonwa",
                                      "                rdsandonwardsandonwards"}));
}

TEST(SheetText, LettersColumnsAndWrapping) {
  // Replacement goes by character, not byte: the two-byte and three-byte controls give one mark
  // each, and so does the unfinished C3 at the end.
  EXPECT_EQ(shownText("a\tb\x1b[0m\xC2\x85\xE2\x80\xA8z\xC3"), "a?b?[0m??z?");
  EXPECT_EQ(shownText("Émond 王"), "Émond 王");
  EXPECT_EQ(textColumns("e\xCC\x81"), 1);  // e and a combining acute
  EXPECT_EQ(textColumns("王小明"), 6);
  // The limit is inclusive, as "one two" fills all 7 columns, and the space at the break is
  // dropped.
  EXPECT_EQ(wrapColumns("one two three", 7), (std::vector<std::string>{"one two", "three"}));
  EXPECT_EQ(wrapColumns("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
  // The second number is the width of the first line only... here 2 columns for "ab", then 5 for
  // each line after it.
  EXPECT_EQ(wrapColumns("ab cd ef", 2, 5), (std::vector<std::string>{"ab", "cd ef"}));
  // Blank text gives no lines at all, not one empty line, so a caller cannot count on a first
  // element.
  EXPECT_TRUE(wrapColumns("   ", 10).empty());
  // Accents and case are folded away, so that É sorts among the E names; compared as bytes it
  // would come after Z.
  EXPECT_EQ(orderKey("Émond"), "EMOND");
}

}  // namespace
}  // namespace kinrow::family_sheet
