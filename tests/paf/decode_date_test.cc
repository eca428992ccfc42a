#include "paf/decode_date.h"

#include <gtest/gtest.h>

#include "support/paf_builder.h"

namespace kinrow {
namespace {

using test::pafDate;
using test::Qualifier;

struct DateCase {
  PafDate bytes;
  std::string text;
};

TEST(DecodePafDate, TextsOfPackedDates) {
  const DateCase cases[] = {
      // The packed bytes as stored, in file order.
      {{0x73, 0xA3, 0x3E, 0x00}, " 15 Jun 1850"},
      {{0x73, 0xA0, 0x01, 0x00}, " Abt 1850"},
      {{0x6B, 0x81, 0x14, 0x01}, " Bef 5 Feb 1720/1721"},
      {{0x76, 0xD6, 0x7F, 0x00}, " Aft 31 Dec 1901"},
      {{0x7D, 0xB0, 0x86, 0x00}, " 1 Jan 2011"},
      {{0x00, 0x00, 0x00, 0x00}, ""},
      // Year 0 is no date whatever the other fields hold.
      {{0x00, 0x03, 0x3E, 0x05}, ""},
      // Every year the field holds prints, to its maximum.
      {pafDate(2010), " 2010"},
      {pafDate(2011, 6, 15, Qualifier::About, 3), " Abt 15 Jun 2011/2014"},
      {pafDate(2024, 3, 1), " 1 Mar 2024"},
      {pafDate(4095, 12, 31), " 31 Dec 4095"},
      {pafDate(4095, 12, 31, Qualifier::Before, 255), " Bef 31 Dec 4095/4350"},
      // Day and month are not checked against each other.
      {pafDate(1850, 2, 31), " 31 Feb 1850"},
      // Day or month of 0 leaves its part out.
      {pafDate(1850), " 1850"},
      {pafDate(1850, 6), " Jun 1850"},
      {pafDate(1850, 0, 5), " 5 1850"},
      {pafDate(1850, 1, 1), " 1 Jan 1850"},
      // Qualifier 0 is before, never exact.
      {pafDate(1850, 0, 0, Qualifier::Before), " Bef 1850"},
      {pafDate(1850, 0, 0, Qualifier::After), " Aft 1850"},
      // The second year is printed in full.
      {pafDate(1999, 0, 0, Qualifier::Exact, 2), " 1999/2001"},
      {pafDate(2010, 12, 31, Qualifier::Before, 255), " Bef 31 Dec 2010/2265"},
      // Months past 12 print no month part; the other parts stay.
      {pafDate(1850, 13, 5), " 5 1850"},
      {pafDate(1850, 31, 0, Qualifier::About), " Abt 1850"},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(decodePafDate(c.bytes), c.text)
        << "bytes " << int(c.bytes[0]) << " " << int(c.bytes[1]) << " " << int(c.bytes[2]) << " " << int(c.bytes[3]);
  }
}

}  // namespace
}  // namespace kinrow
