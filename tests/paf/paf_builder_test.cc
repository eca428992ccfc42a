// The fixture builder writes what the loader and the name search expect.
#include "support/paf_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "text/number_text.h"

namespace kinrow::test {
namespace {

// The first twelve bits hold the year, the next five the month, the next five the day and the last
// two of the third byte the qualifier; the fourth byte holds the second year's distance. For 15
// June 1850 the year is 0x73A, then 00110, 01111 and 10 give 3 3E. About packs as 1, Before as 0
// and After as 3, so a plain date still carries a 2.
TEST(PafBuilderDate, PacksAsStored) {
  EXPECT_EQ(pafDate(1850, 6, 15), (PafDate{0x73, 0xA3, 0x3E, 0x00}));
  EXPECT_EQ(pafDate(1850, 0, 0, Qualifier::About), (PafDate{0x73, 0xA0, 0x01, 0x00}));
  EXPECT_EQ(pafDate(1720, 2, 5, Qualifier::Before, 1), (PafDate{0x6B, 0x81, 0x14, 0x01}));
  EXPECT_EQ(pafDate(1901, 12, 31, Qualifier::After), (PafDate{0x76, 0xD6, 0x7F, 0x00}));
  // Year 0 gives four zero bytes, without the 2 that a plain dated value carries in its qualifier
  // bits.
  EXPECT_EQ(pafDate(0), PafDate{});
}

// The name search's view of a node text: trailing codes below 33 or above
// 127 dropped down to nothing, then every code above 90 lowered by 32.
std::string searchKey(std::string text) {
  // Trimming has to come before the lowering: a final \x82 is dropped here, but lowered first it
  // would become 98 and stay. The casts matter where char is signed, since 130 would otherwise be
  // negative. A text of one space ends as an empty key.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) < 33 || static_cast<unsigned char>(text.back()) > 127))
    text.pop_back();
  // "a" becomes "A" (97 to 65), but the rule is not limited to letters: "[" becomes ";" (91 to 59)
  // and \x82 becomes "b" (130 to 98).
  for (char& c : text)
    if (static_cast<unsigned char>(c) > 90) c = static_cast<char>(static_cast<unsigned char>(c) - 32);
  return text;
}

// Orders keys by unsigned byte value, so codes above 127 sort last even where char is signed. A
// prefix sorts before the longer key: NAM, NAME, NAMES.
bool less(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// One name record as the search sees it. A link of zero or less ends the branch.
struct Node {
  int lower, higher;
  std::string key;
};

// Piece numbers count whole records from the start of the file, with the header as record 0. The
// number is not range-checked, so callers pass only positive links or the entry node's 1.
Node nodeAt(const std::vector<std::uint8_t>& names, int piece) {
  const NameRecord r = decodeNameRecord(
      std::span<const std::uint8_t, NameRecordLength>(names.data() + piece * NameRecordLength, NameRecordLength));
  return {r.lowerLink, r.higherLink, searchKey(r.pieceText)};
}

TEST(PafBuilderNames, TreeIsASearchTreeSplitAtName) {
  PafBuilder builder;
  // The texts include pairs with equal keys (Smith and SMITH, Brown and "brown "), neighbours of
  // NAME, a key that trims to nothing, and codes that the lowering moves.
  const std::vector<std::string> texts = {
      "Smith", "SMITH", "Adams", "Zimmer", "NAME", "Name", "NAMES", "Nam", "Nash", "Mabel", "\x82tienne",
      "O'Brien", "Brown", "brown ", "a", "[x", "Springfield", "Sangamon", "Illinois", "12 Main", " ", "~"};
  for (const std::string& t : texts) builder.piece(t);
  const std::vector<std::uint8_t> names = builder.build().names;
  // The two extra records are the header and the entry node. Texts that differ but share a key
  // still take a record each.
  ASSERT_EQ(names.size(), (texts.size() + 2) * NameRecordLength);

  // Every piece hangs exactly once below the entry node, on the side its
  // key belongs to, in search-tree order.
  std::multiset<int> seen;
  // The bounds are inclusive because equal keys may hang on either side. They point at the
  // caller's node.key, which outlives the recursive calls. A null bound means no limit on that
  // side.
  std::function<void(int, const std::string*, const std::string*)> walk =
      [&](int piece, const std::string* atLeast, const std::string* atMost) {
        if (piece <= 0) return;
        seen.insert(piece);
        // The assertion returns from this call only, which also stops the walk from going round a
        // loop of links.
        ASSERT_LE(seen.count(piece), 1u) << "piece " << piece << " linked twice";
        const Node node = nodeAt(names, piece);
        if (atLeast) {
          EXPECT_FALSE(less(node.key, *atLeast)) << node.key << " below " << *atLeast;
        }
        if (atMost) {
          EXPECT_FALSE(less(*atMost, node.key)) << node.key << " above " << *atMost;
        }
        walk(node.lower, atLeast, &node.key);
        walk(node.higher, &node.key, atMost);
      };
  const Node entry = nodeAt(names, 1);
  EXPECT_EQ(entry.key, "NAME");
  const std::string name = "NAME";
  // Checks the whole subtree against NAME, not just its top node. "Name" has the same key as the
  // entry node, so less() is false and it belongs on the lower side.
  std::function<void(int, bool)> side = [&](int piece, bool higher) {
    if (piece <= 0) return;
    const Node node = nodeAt(names, piece);
    EXPECT_EQ(less(name, node.key), higher) << node.key;
    side(node.lower, higher);
    side(node.higher, higher);
  };
  side(entry.lower, false);
  side(entry.higher, true);
  walk(entry.lower, nullptr, nullptr);
  walk(entry.higher, nullptr, nullptr);
  // The entry node is never walked, so the count covers just the added texts.
  EXPECT_EQ(seen.size(), texts.size());

  // And every key is found by the search from the entry node.
  for (const std::string& t : texts) {
    const std::string key = searchKey(t);
    // Equal keys go lower at the entry node, matching the side check above. Below it the loop
    // stops at the first equal key, so "Smith" may be found through the record for "SMITH".
    int v = less(name, key) ? entry.higher : entry.lower;
    while (v > 0 && nodeAt(names, v).key != key) {
      const Node node = nodeAt(names, v);
      v = less(node.key, key) ? node.higher : node.lower;
    }
    EXPECT_GT(v, 0) << "\"" << t << "\" not found";
  }
}

TEST(PafBuilderHeaders, CountsReadAsNumbers) {
  PafBuilder builder;
  for (int i = 0; i < 12; ++i) builder.person('M', "Smith", "Given" + std::to_string(i));
  const PafFiles files = builder.build();
  const std::string indiv(files.individuals.begin(), files.individuals.begin() + IndividualRecordLength);
  EXPECT_EQ(numericValue(indiv.substr(1, 10)), 12);
  const std::string name(files.names.begin(), files.names.begin() + NameRecordLength);
  const double pieces = builder.pieceCount() + 1;  // the entry node counts
  // Both slices must give the same number, so bytes 2, 20 and 21 may not add anything to its
  // value.
  EXPECT_EQ(numericValue(name.substr(1, 20)), pieces);  // bytes 2-21
  EXPECT_EQ(numericValue(name.substr(2, 17)), pieces);  // bytes 3-19

  // The override replaces the header text while the builder still holds twelve people, and build()
  // can be called again after a change.
  builder.setHighestRinText("2517");
  const PafFiles patched = builder.build();
  EXPECT_EQ(numericValue(std::string(patched.individuals.begin() + 1, patched.individuals.begin() + 11)), 2517);
}

TEST(PafBuilderFamilies, LinksPeopleAndMarriages) {
  PafBuilder builder;
  const int father = builder.person('M', "Smith");
  const int mother = builder.person('F', "Jones");
  const int child = builder.person('M', "Smith");
  const int second = builder.person('F', "Brown");
  const int first = builder.family(father, mother, {child}, pafDate(1850));
  const int later = builder.family(father, second);
  // No such person exists, and 40000 is above the signed 16-bit limit: read as signed it would be
  // -25536.
  builder.setHusband(later, 40000);
  const PafFiles files = builder.build();
  // The RIN is used directly as the record index, because record 0 is the header; marriages work
  // the same way with the MRIN.
  auto individual = [&files](int rin) {
    return decodeIndividualRecord(std::span<const std::uint8_t, IndividualRecordLength>(
        files.individuals.data() + rin * IndividualRecordLength, IndividualRecordLength));
  };
  auto marriage = [&files](int mrin) {
    return decodeMarriageRecord(std::span<const std::uint8_t, MarriageRecordLength>(
        files.marriages.data() + mrin * MarriageRecordLength, MarriageRecordLength));
  };
  EXPECT_EQ(individual(father).spouseFamily, first);  // the first marriage stays his
  EXPECT_EQ(individual(mother).spouseFamily, first);
  EXPECT_EQ(individual(second).spouseFamily, later);
  EXPECT_EQ(individual(child).parentFamily, first);
  EXPECT_EQ(individual(child).spouseFamily, 0);
  EXPECT_EQ(marriage(first).husband, father);
  EXPECT_EQ(marriage(first).wife, mother);
  EXPECT_EQ(marriage(first).marriageDate, pafDate(1850));
  EXPECT_EQ(marriage(later).husband, 40000);
}

}  // namespace
}  // namespace kinrow::test
