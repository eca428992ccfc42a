/*
 * Builds the starting inputs of the fuzz harnesses, chosen by harness name. The whole-run, reading
 * and index seeds join a key script with the files of one small family, either sound or with a few
 * bytes overwritten at fixed offsets. The ESC/P and PDF seeds are bare printer streams, two of
 * them recorded by running the whole program in memory and the rest written by hand. The offsets
 * and typed RINs depend on the order in which the family is built.
 */
#include "support/fuzz_seeds.h"

#include "support/commands_fuzz_target.h"
#include "support/gedcom_fuzz_target.h"

#include <limits>

#include "index/ancestor_index.h"
#include "flow/program.h"
#include "support/capture_printer.h"
#include "support/fuzz_case.h"
#include "support/fuzz_targets.h"
#include "support/memory_file_system.h"
#include "support/virtual_console.h"
#include "support/paf_builder.h"
#include "support/index_file.h"

namespace kinrow::test {

namespace {

std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Three generations: John and Mary Smith, their son Paul, who married Ann
// Jones; Ann's mother Ruth; their daughter Eve.
PafFiles family() {
  // People get RINs in the order they are added: John 1, Mary 2, Paul 3, Ann 4, Ruth 5, Eve 6.
  // Adding someone earlier would shift the RINs typed in the key scripts, the record offsets of
  // the damaged seeds and EveIndex.
  PafBuilder b;
  PersonDetails john;
  john.sex = 'M';
  john.surname = "Smith";
  john.given1 = "John";
  john.given2 = "Henry";
  john.birthDate = pafDate(1820, 3, 4);
  john.birthPlace = {"Springfield", "Sangamon", "Illinois", ""};
  john.deathDate = pafDate(1890, 0, 0, Qualifier::About);
  john.burialDate = pafDate(1890, 12, 1);
  john.burialPlace = {"Salem", "", "", ""};
  const int johnRin = b.person(john);
  PersonDetails mary;
  mary.sex = 'F';
  mary.surname = "Brown";
  mary.given1 = "Mary";
  mary.christeningDate = pafDate(1822, 5, 0, Qualifier::Before, 1);
  mary.christeningPlace = {"", "Sangamon", "", ""};
  const int maryRin = b.person(mary);
  const int paul = b.person('M', "Smith", "Paul");
  const int ann = b.person('F', "Jones", "Ann", "", "Lee");
  const int ruth = b.person('F', "Unknown", "Ruth");
  const int eve = b.person('F', "Smith", "Eve");
  b.family(johnRin, maryRin, {paul}, pafDate(1845, 6, 15), {"Salem", "Marion", "", ""});
  // Husband 0 stands for no recorded father, which leaves a gap in Ann's side of the ancestor
  // index.
  b.family(0, ruth, {ann});
  b.family(paul, ann, {eve}, pafDate(1870, 0, 0, Qualifier::After));
  return b.build();
}


// Index and faults stay unset, so a case made here has no kinrow.idx and injects nothing until the
// caller adds them.
FuzzCase withFiles(const std::string& keys, const PafFiles& files) {
  FuzzCase c;
  c.keys = keys;
  c.individuals = text(files.individuals);
  c.marriages = text(files.marriages);
  c.names = text(files.names);
  return c;
}

// The index the family gives for Eve (RIN 6) over four generations.
const std::vector<AncestorIndexEntry> EveIndex = {{1, 6}, {2, 3}, {3, 4}, {4, 1}, {5, 2}, {7, 5}};

std::vector<FuzzSeed> wholeRunSeeds() {
  const PafFiles sound = family();
  std::vector<FuzzSeed> seeds;
  auto add = [&seeds](const std::string& name, const FuzzCase& c) { seeds.push_back({name, joinFuzzInput(c)}); };

  // Build an index, then both charts, then the end with the index erased.
  add("ahnentafel_new_index", withFiles("P\r6\r4\rAYB XSC1\r3\rANDXQE", sound));
  add("descendant_by_rin", withFiles("P\r6\r4\rDY1\rY6\rYBTitle\r XQK", sound));
  add("descendant_by_name", withFiles("P\r6\r4\rDN\rsmith\rjohn\rY\reve\r\rNCYD\rXRQE", sound));
  FuzzCase existing = withFiles("P\rEAYDXQK", sound);
  // An ancestor numbered n has the father at 2n and the mother at 2n + 1: Paul is 2, so John is 4
  // and Mary 5; Ann is 3, so Ruth is 7, and 6 is missing because Ann's father is unknown.
  existing.index = indexFileBytes(EveIndex);
  add("existing_index", existing);
  add("missing_path", withFiles("X\rRP\r1\r2\rQ", sound));
  add("new_data_base", withFiles("P\r1\r\rANNXNP\rEQ", sound));
  FuzzCase empty;
  empty.keys = "P\rQQE";
  // An empty string is an empty INDIV2.DAT; the other two data files are left unset and so do not
  // exist.
  empty.individuals = "";
  add("empty_individuals", empty);

  FuzzCase printerFault = withFiles("P\r6\r4\rAYP RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRXQK", sound);
  // The last three bytes fail printer write 0 with a device fault (even kind); the file fault is
  // put far off, at operation 65535. The explicit length keeps the zero bytes, which would
  // otherwise end the literal.
  printerFault.faults = std::string("\xff\xff\x01\x00\x00\x00", 6);
  add("printer_off_line", printerFault);
  FuzzCase diskFault = withFiles("P\r6\r4\rAYDRA", sound);
  // Fails file operation 20 (0x14, counted from 0) with an odd kind, so not a device fault. The
  // printer part is left out and injects nothing.
  diskFault.faults = std::string("\x14\x00\x01", 3);
  add("disk_failure", diskFault);

  // Damaged data: a name tree in a circle, a parent family past the end,
  // an individual who is his own father, every byte 0xFF.
  PafFiles circle = sound;
  // Name records are 21 bytes, so this is record 1; both of its links, at offsets 0 and 19, now
  // lead back to itself.
  putInt16(circle.names, 21 + 0, 1);
  putInt16(circle.names, 21 + 19, 1);
  add("name_tree_circle", withFiles("P\r1\r4\rDY\rzz\r\rS\raa\r\rQ", circle));
  PafFiles ownFather = sound;
  // Individual records are 92 bytes with the parent family at offset 78, so this gives Paul (RIN
  // 3) parent family 4, and the next line names him as its husband.
  putInt16(ownFather.individuals, 3 * 92 + 78, 4);
  putInt16(ownFather.marriages, 4 * 28, 3);
  add("own_father", withFiles("P\r3\r9\rAYNXQE", ownFather));
  PafFiles pastEnd = sound;
  // Eve's parent family becomes 30000, and Paul's a negative number, to try both sides of the
  // valid range.
  putInt16(pastEnd.individuals, 6 * 92 + 78, 30000);
  putInt16(pastEnd.individuals, 3 * 92 + 78, -5);
  add("parent_family_past_end", withFiles("P\r6\r5\rRAYNXQE", pastEnd));
  FuzzCase ff;
  ff.keys = "P\rEAYBXSC1\r3\rDY1\rY1\rYNXQE";
  // Three records of each file at its own record size; every 16-bit link in them reads as -1 when
  // signed.
  ff.individuals = std::string(92 * 3, '\xff');
  ff.marriages = std::string(28 * 3, '\xff');
  ff.names = std::string(21 * 3, '\xff');
  ff.index = std::string(12 * 3, '\xff');
  add("every_byte_ff", ff);
  return seeds;
}

std::vector<FuzzSeed> pafReadingSeeds() {
  const PafFiles sound = family();
  std::vector<FuzzSeed> seeds;
  auto add = [&seeds](const std::string& name, const FuzzCase& c) { seeds.push_back({name, joinFuzzInput(c)}); };
  add("by_rin", withFiles("3\rY", sound));
  add("by_name", withFiles("\rsmith\r\rNCNCY", sound));
  add("by_name_and_given", withFiles("\rJONES\rAnn\rY", sound));
  add("not_found", withFiles("\rWhite\r\rS\rZZ\r\rQ", sound));
  add("out_of_range", withFiles("99\r x1\r", sound));
  PafFiles circle = sound;
  putInt16(circle.names, 21 + 19, 1);
  add("name_tree_circle", withFiles("\rzz\rq\rQ", circle));
  PafFiles highest = sound;
  std::string header = "65535     ";
  // Overwrites ten bytes of record 0, the header, after its first byte. It now claims 65535
  // individuals while the file holds six, so the 40000 typed below is within the claim but past
  // the data.
  std::copy(header.begin(), header.end(), highest.individuals.begin() + 1);
  add("highest_rin_beyond_file", withFiles("\rsmith\r\rCCCCQ40000\rY", highest));
  PafFiles dates = sound;
  // Month 13-31 and year 4095.
  const PafDate odd = pafDate(1850, 31, 31, Qualifier::After, 255);
  std::copy(odd.begin(), odd.end(), dates.individuals.begin() + 92 + 11);
  const PafDate late = pafDate(4095, 13, 1);
  std::copy(late.begin(), late.end(), dates.individuals.begin() + 2 * 92 + 35);
  // The length of 8 keeps the zero that ends the raw bytes typed ahead of the RIN.
  add("odd_dates", withFiles(std::string("\x73\xaf\xff\xff\xff\xf6\x84\x00", 8) + "1\rY", dates));
  return seeds;
}

std::vector<FuzzSeed> indexAndEntriesSeeds() {
  const PafFiles sound = family();
  std::vector<FuzzSeed> seeds;
  auto add = [&seeds](const std::string& name, const FuzzCase& c) { seeds.push_back({name, joinFuzzInput(c)}); };
  add("eve_four_generations", withFiles("6\r4\rY", sound));
  add("fractional_generations", withFiles("6\r2.5\rN", sound));
  add("base_zero", withFiles("0\r5\r", sound));
  add("base_negative", withFiles("-3\r3\r", sound));
  // 1E40 is beyond a 32-bit float but within a double.
  add("base_huge", withFiles("1E40\r3\r", sound));
  PafFiles ownFather = sound;
  putInt16(ownFather.individuals, 3 * 92 + 78, 4);
  putInt16(ownFather.marriages, 4 * 28, 3);
  putInt16(ownFather.marriages, 4 * 28 + 2, 3);
  // With Paul as both of his own parents, each generation doubles. At 53 generations the numbers
  // would reach 2^53 - 1, still exact in a double.
  add("own_parents_cycle", withFiles("3\r53\rY", ownFather));
  PafFiles wide = sound;
  // John and Mary's family gets spouses above 32767; read as signed 16-bit values they are -25536
  // and -1.
  putInt16(wide.marriages, 1 * 28, 40000);
  putInt16(wide.marriages, 1 * 28 + 2, 65535);
  add("spouses_past_the_end", withFiles("6\r9\rY", wide));
  FuzzCase damagedIndex = withFiles("1\r1\rY", sound);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Mixes good entries with ancestor numbers that are not finite, negative or fractional, and RINs
  // that are negative, huge or fractional. The "abc" leaves three stray bytes after the last
  // entry.
  damagedIndex.index = indexFileBytes({{1, 6}, {nan, 3}, {inf, 4}, {-2, 1}, {2.5, 2}, {7, -5}, {8, 1e9f}, {9, 2.5f}}) + "abc";
  add("damaged_index", damagedIndex);
  return seeds;
}

// What the printer receives when the program runs on `keys` over `files`.
std::string printerStream(const std::string& keys, const PafFiles& files) {
  // The keys are queued before the program starts, since nobody types during the run. The exit
  // result is dropped because only the printed bytes matter, and the seeds therefore follow what
  // the program prints today.
  MemoryFileSystem fs;
  placeFuzzFiles(withFiles(keys, files), fs);
  CapturePrinter printer;
  VirtualConsole console;
  console.type(keys);
  Platform platform{console, fs, printer};
  (void)runProgram(platform);
  return printer.bytes();
}

std::vector<FuzzSeed> escpStreamSeeds() {
  const PafFiles sound = family();
  std::vector<FuzzSeed> seeds;
  seeds.push_back({"ahnentafel_chart", printerStream("P\r6\r4\rAYP XQK", sound)});
  seeds.push_back({"descendant_chart", printerStream("P\r6\r4\rDY1\rY6\rYPTitle\r XQK", sound)});
  // Forty letters cannot fit between a left margin of 3 and a right margin of 20, so the line has
  // to wrap. Literals are split where a hex escape would otherwise swallow a following hex digit,
  // such as the c of "cond".
  seeds.push_back({"margins_and_wrap", "\x1b" "M\x1bl\x03\x1bQ\x14" + std::string(40, 'w') + "\r\n\x0f\x1bl\x02" + "cond\x12\r\n"});
  seeds.push_back({"pages_run_on", std::string(200, '\n') + "x\x1b" "3\x05" + std::string(50, '\n') + "\x0c\x0c"});
  // The image command announces 2 columns of 3 bytes each, so "123456" is image data, not text;
  // likewise the 0x0a is a parameter, not a line feed. The length of 34 counts the embedded zeros.
  seeds.push_back({"images_and_tabs", std::string("a\x1b*\x21\x02\x00" "123456\x1b" "D\x08\x10\x00\tb\x1b(U\x01\x00\x0a" "c\x1b$\x10\x00" "d\x1b@e", 34)});
  // Ends before the second byte of the image's column count.
  seeds.push_back({"cut_in_escape", "ab\x1b*\x01\x05"});
  return seeds;
}

// The PDF writer draws what the renderer lays out: the same streams, and
// line spacings from none to the widest.
std::vector<FuzzSeed> pdfPagesSeeds() {
  std::vector<FuzzSeed> seeds = escpStreamSeeds();
  // Without the length of 22 the literal would stop at the zero spacing byte, its third.
  seeds.push_back({"no_line_spacing", std::string("\x1b" "3\x00" "one\r\ntwo\r\n\x1b" "A\xff" "three\f", 22)});
  // Right margin 255 and left margin 254 leave one column for 300 letters.
  seeds.push_back({"widest_margins", "\x1bQ\xff\x1bl\xfe" + std::string(300, 'x') + "\x0f\x1b" "3\x01yy"});
  return seeds;
}

}  // namespace

// These names must match the comparisons in fuzzSeeds and runFuzzHarness; one missing there gets
// no seeds or no run.
std::vector<std::string> fuzzHarnessNames() {
  return {"whole_run_fuzz",   "paf_reading_fuzz", "index_entries_fuzz",
          "escp_stream_fuzz", "pdf_pages_fuzz",   "gedcom_reading_fuzz", "commands_fuzz"};
}

std::vector<FuzzSeed> fuzzSeeds(const std::string& harness) {
  if (harness == "whole_run_fuzz") return wholeRunSeeds();
  if (harness == "paf_reading_fuzz") return pafReadingSeeds();
  if (harness == "index_entries_fuzz") return indexAndEntriesSeeds();
  if (harness == "escp_stream_fuzz") return escpStreamSeeds();
  if (harness == "pdf_pages_fuzz") return pdfPagesSeeds();
  if (harness == "gedcom_reading_fuzz") return gedcomReadingSeeds();
  if (harness == "commands_fuzz") return commandsSeeds();
  return {};
}

}  // namespace kinrow::test
