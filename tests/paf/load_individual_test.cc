#include "paf/load_individual.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include <optional>
#include <string_view>

#include "text/cp437.h"

#include "support/memory_file_system.h"
#include "support/paf_builder.h"
#include "support/recording_failure_handler.h"

namespace kinrow {
namespace {

using test::PafBuilder;
using test::pafDate;
using test::PersonDetails;
using test::PlaceDetails;

const std::string Blanks17(17, ' ');

// A data set written by the builder and opened as the charts open it.
class Loader : public ::testing::Test {
 protected:
  void open(const PafBuilder& builder) { open(builder.build()); }
  void open(const test::PafFiles& built) {
    test::PafBuilder::writeFiles(built, fs_, "/data");
    individuals_ = &files_.open(FileSlot::Individuals, "/data/indiv2.dat", IndividualRecordLength,
                                RecordAccess::ReadOnly, Loc::PafOpenIndividuals);
    names_ = &files_.open(FileSlot::Names, "/data/name2.dat", NameRecordLength, RecordAccess::ReadOnly,
                          Loc::PafOpenNames);
  }
  LoadedIndividual load(std::int64_t rin) {
    logStart_ = fs_.log().size();
    return loadIndividual(*individuals_, *names_, rin);
  }
  // The PieceNumbers that the last load read from NAME2.DAT, in order.
  std::vector<std::uint64_t> piecesRead() const {
    std::vector<std::uint64_t> pieces;
    for (std::size_t i = logStart_; i < fs_.log().size(); ++i) {
      const test::Operation& op = fs_.log()[i];
      if (op.kind == test::OpKind::Read && op.path == "/data/NAME2.DAT") pieces.push_back(op.offset / NameRecordLength);
    }
    return pieces;
  }

  test::MemoryFileSystem fs_;
  test::RecordingFailureHandler failures_;
  FileTable files_{fs_, failures_};
  RecordChannel* individuals_ = nullptr;
  RecordChannel* names_ = nullptr;
  std::size_t logStart_ = 0;
};

struct NameCase {
  std::string surname, given1, given2, given3;
  std::string fullName;
};

TEST_F(Loader, NameFormsAndSeparators) {
  const NameCase cases[] = {
      {"Smith", "John", "Henry", "", "SMITH, John Henry"},
      {"Smith", "John", "Henry", "Paul", "SMITH, John Henry Paul"},
      {"Smith", "John", "", "Paul", "SMITH, John,, Paul"},
      {"Smith", "", "", "Ann", "SMITH,, Ann"},
      {"Smith", "", "Mary", "", "SMITH, Mary"},
      {"Smith", "", "Mary", "Ann", "SMITH, Mary Ann"},
      {"Smith", "", "", "", "SMITH"},
      // A piece of blanks reads as one blank and keeps its separator.
      {"Smith", Blanks17, "", "", "SMITH,  "},
      {"Smith", "John", Blanks17, "Paul", "SMITH, John   Paul"},
      // A given name that begins with a positive number is no given name.
      {"Smith", "12 Main", "Mary", "", "SMITH, Mary"},
      // Surnames: upper-cased, every code above 90 lowered by 32.
      {"McDonald", "", "", "", "MCDONALD"},
      {"O'Brien", "", "", "", "O'BRIEN"},
      {"Main 12", "", "", "", "MAIN 12"},
      {"a[b{c", "", "", "", "A;B[C"},
      {"Unknown", "", "", "", "UNKNOWN"},
      {"unknown", "", "", "", "UNKNOWN"},
      {"UNKNOW", "", "", "", "UNKNOW"},
      {"UNKNOWN ", "", "", "", "________"},
      {"UNKNOWN ", "Clara", "", "", "________, Clara"},
      // No surname: none at all, blanks only, a number, or one starting with
      // "UNKNOWN" or " UNKNOWN" (tested before upper-casing).
      {"", "Clara", "", "", "________, Clara"},
      {Blanks17, "", "", "", "________"},
      {"12 Main", "", "", "", "________"},
      {"  3rd", "", "", "", "________"},
      {"UNKNOWN", "", "", "", "________"},
      {"UNKNOWNSON", "", "", "", "________"},
      {" UNKNOWN", "", "", "", "________"},
      {" UNKNOWN ALSO", "", "", "", "________"},
      {"  UNKNOWN", "", "", "", "  UNKNOWN"},
      {".5 Main", "", "", "", "________"},
      {"+7 Main", "", "", "", "________"},
      {"\t12", "", "", "", "________"},
      {"1 2", "", "", "", "________"},
      // Not positive numbers: they stay text.
      {"E5", "", "", "", "E5"},
      {"-", "", "", "", "-"},
      {"0 Smith", "", "", "", "0 SMITH"},
      {"-3 Smith", "", "", "", "-3 SMITH"},
  };
  PafBuilder builder;
  for (const NameCase& c : cases) builder.person('M', c.surname, c.given1, c.given2, c.given3);
  open(builder);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const LoadedIndividual loaded = load(static_cast<std::int64_t>(i) + 1);
    EXPECT_EQ(loaded.summary.fullName(), cases[i].fullName)
        << "pieces \"" << cases[i].surname << "\" \"" << cases[i].given1 << "\" \"" << cases[i].given2 << "\" \""
        << cases[i].given3 << "\"";
  }
  EXPECT_TRUE(failures_.failures.empty());
}

TEST_F(Loader, GivenNameFieldsCarryTheirOwnSeparators) {
  PafBuilder builder;
  builder.person('F', "Smith", "", "", "Ann");
  builder.person('F', "Smith", "", "Mary", "Ann");
  open(builder);
  const PersonSummary ann = load(1).summary;
  EXPECT_EQ(ann.givenName1, "");
  EXPECT_EQ(ann.givenName2, "");
  EXPECT_EQ(ann.givenName3, ",, Ann");
  const PersonSummary maryAnn = load(2).summary;
  EXPECT_EQ(maryAnn.givenName2, ", Mary");
  EXPECT_EQ(maryAnn.givenName3, " Ann");
}

TEST_F(Loader, TrailingLettersOfCodePage437StayPaddingIsDropped) {
  struct Case {
    std::string surname, given;  // as stored, padded with blanks to 17
    std::string fullName;        // as the charts print it
  };
  const Case cases[] = {
      {"Dub\x82", "Ren\x82", "DUB\x90, Ren\x82"},                 // Dubé, René: é (130) kept
      {"C\x93t\x82", "Zo\x89", "C\x93T\x90, Zo\x89"},          // Côté, Zoë
      {"Strau\xE1", "J\x81rgen", "STRAU\xE1, J\x81rgen"},       // Strauß: ß (225) kept
      {"Pe\xA4", "\xA0", "PE\xA5, \xA0"},                         // ñ (164) and á (160)
      {"Ab\xED\xEE", "Ann\xEB", "AB\xE8\xEE, Ann\xEB"},           // φ ε δ (237, 238, 235)
      {"Dub\x82\xFF\xFF", "Ann", "DUB\x90, Ann"},                // an old piece padded with 255
      {"Smith\x9B\x9F", "Ann\xA6\xB3", "SMITH, Ann"},           // signs 155-159, 166-223
      {"Smith\xDF\xEC", "Ann\xEF\xFE", "SMITH, Ann"},           // 223, 236, 239-254
      {"M\x81ller\x9C", "Ann\x7F", "M\x9ALLER, Ann\x7F"},        // £ dropped, 127 kept
      {"Smith\t\x01", "Ann\x1F", "SMITH, Ann"},                  // controls below 33
  };
  PafBuilder builder;
  for (const Case& c : cases) builder.person('F', c.surname, c.given);
  open(builder);
  int rin = 0;
  for (const Case& c : cases) EXPECT_EQ(load(++rin).summary.fullName(), c.fullName) << "RIN " << rin;
}

TEST_F(Loader, PlaceLevelsAndTheirSeparators) {
  PersonDetails details;
  details.surname = "Lincoln";
  details.birthPlace = {"Springfield", "Sangamon", "Illinois", ""};
  details.deathPlace = {"", "Sangamon", "", ""};
  details.christeningDate = pafDate(1850);
  details.christeningPlace = {Blanks17, "", "", "USA"};
  details.burialDate = pafDate(1900);
  details.burialPlace = {"Oak Ridge", "12 Main", "Illinois", "USA"};
  PafBuilder builder;
  builder.person(details);
  open(builder);
  const PersonSummary s = load(1).summary;
  EXPECT_EQ(s.birthPlaceText, (PlaceTexts{"Springfield", ", Sangamon", ", Illinois", ""}));
  EXPECT_EQ(joinPlace(s.birthPlaceText), "Springfield, Sangamon, Illinois");
  // Level 1 empty: the place text begins with ", ".
  EXPECT_EQ(joinPlace(s.deathPlaceText), ", Sangamon");
  // Level 1 is taken as read, a single blank included.
  EXPECT_EQ(s.christeningPlaceText, (PlaceTexts{" ", "", "", ", USA"}));
  // A level that reads as a number drops out with its separator.
  EXPECT_EQ(joinPlace(s.burialPlaceText), "Oak Ridge, Illinois, USA");
}

TEST_F(Loader, DatesAndTheRecordComeBack) {
  PersonDetails details;
  details.sex = 'F';
  details.surname = "Smith";
  details.birthDate = pafDate(1850, 6, 15);
  details.christeningDate = pafDate(1850, 7, 1, test::Qualifier::About);
  details.deathDate = pafDate(1901, 12, 31, test::Qualifier::After);
  details.burialDate = pafDate(1720, 2, 5, test::Qualifier::Before, 1);
  PafBuilder builder;
  const int rin = builder.person(details);
  const int husband = builder.person('M', "Jones");
  const int father = builder.person('M', "Smith");
  builder.family(husband, rin);
  builder.family(father, 0, {rin});
  open(builder);
  const LoadedIndividual loaded = load(rin);
  EXPECT_EQ(loaded.summary.birthDateText, " 15 Jun 1850");
  EXPECT_EQ(loaded.summary.christeningDateText, " Abt 1 Jul 1850");
  EXPECT_EQ(loaded.summary.deathDateText, " Aft 31 Dec 1901");
  EXPECT_EQ(loaded.summary.burialDateText, " Bef 5 Feb 1720/1721");
  EXPECT_EQ(loaded.record.sex, 'F');
  EXPECT_EQ(loaded.record.spouseFamily, 1);
  EXPECT_EQ(loaded.record.parentFamily, 2);
}

// Every piece set, so the reading order shows in the file system's log.
PersonDetails everyPiece() {
  PersonDetails details;
  details.surname = "Sur";
  details.given1 = "G1";
  details.given2 = "G2";
  details.given3 = "G3";
  details.birthPlace = {"B1", "B2", "B3", "B4"};
  details.christeningPlace = {"C1", "C2", "C3", "C4"};
  details.deathPlace = {"D1", "D2", "D3", "D4"};
  details.burialPlace = {"U1", "U2", "U3", "U4"};
  return details;
}

std::vector<std::uint64_t> piecesOf(PafBuilder& builder, std::initializer_list<const char*> texts) {
  std::vector<std::uint64_t> pieces;
  for (const char* text : texts) pieces.push_back(static_cast<std::uint64_t>(builder.piece(text)));
  return pieces;
}

TEST_F(Loader, PiecesAreReadInOrderEachOnce) {
  PafBuilder builder;
  PersonDetails details = everyPiece();
  details.christeningDate = pafDate(1850);
  details.burialDate = pafDate(1900);
  builder.person(details);
  open(builder);
  const PersonSummary s = load(1).summary;
  EXPECT_EQ(piecesRead(), piecesOf(builder, {"Sur", "G1", "G2", "G3", "B1", "B2", "B3", "B4", "D1", "D2", "D3",
                                             "D4", "C1", "C2", "C3", "C4", "U1", "U2", "U3", "U4"}));
  EXPECT_EQ(joinPlace(s.christeningPlaceText), "C1, C2, C3, C4");
  // The fourth burial level (record bytes 58-59).
  EXPECT_EQ(s.burialPlaceText[3], ", U4");
}

TEST_F(Loader, ChristeningAndBurialPlacesNeedTheirDates) {
  PafBuilder builder;
  builder.person(everyPiece());  // no dates at all
  PersonDetails unusable = everyPiece();
  // Stored, but no date: year 0 whatever the other fields hold.
  unusable.christeningDate = PafDate{0x00, 0x03, 0x3E, 0x05};
  unusable.burialDate = PafDate{0x00, 0x03, 0x3E, 0x05};
  builder.person(unusable);
  open(builder);
  const std::vector<std::uint64_t> expected =
      piecesOf(builder, {"Sur", "G1", "G2", "G3", "B1", "B2", "B3", "B4", "D1", "D2", "D3", "D4"});
  for (std::int64_t rin : {1, 2}) {
    const PersonSummary s = load(rin).summary;
    EXPECT_EQ(piecesRead(), expected) << "RIN " << rin;
    EXPECT_EQ(s.christeningPlaceText, PlaceTexts{});
    EXPECT_EQ(s.burialPlaceText, PlaceTexts{});
    EXPECT_EQ(joinPlace(s.deathPlaceText), "D1, D2, D3, D4");
  }
}

TEST_F(Loader, AbsentAndDamagedPieces) {
  PafBuilder builder;
  const int rin = builder.person('M', "Smith", "John");
  test::PafFiles built = builder.build();
  const std::size_t base = static_cast<std::size_t>(rin) * IndividualRecordLength;
  test::putInt16(built.individuals, base + 2, 0);      // given 1: no piece, not read
  test::putInt16(built.individuals, base + 4, 5000);   // given 2: past the end of NAME2.DAT
  test::putInt16(built.individuals, base + 15, 1);     // birth place: the entry node "NAME"
  open(built);
  const PersonSummary s = load(rin).summary;
  EXPECT_EQ(s.fullName(), "SMITH");
  EXPECT_EQ(s.birthPlaceText[0], "NAME");
  EXPECT_TRUE(failures_.failures.empty());
  EXPECT_EQ(piecesRead(), (std::vector<std::uint64_t>{static_cast<std::uint64_t>(builder.piece("Smith")), 5000, 1}));
}

TEST_F(Loader, ANegativePieceNumberIsRefusedAndEndsTheRun) {
  PafBuilder builder;
  const int rin = builder.person('M', "Smith", "John");
  test::PafFiles built = builder.build();
  const std::size_t base = static_cast<std::size_t>(rin) * IndividualRecordLength;
  test::putInt16(built.individuals, base + 6, -3);     // given 3: negative, refused
  test::putInt16(built.individuals, base + 15, 1);     // birth place: never reached
  open(built);
  EXPECT_THROW(load(rin), QuitProgram);
  EXPECT_EQ(failures_.failures, (std::vector<Failure>{{FailureKind::Other, Loc::LoadNamePiece}}));
  EXPECT_EQ(piecesRead(), (std::vector<std::uint64_t>{static_cast<std::uint64_t>(builder.piece("Smith")),
                                                       static_cast<std::uint64_t>(builder.piece("John"))}));
}

TEST_F(Loader, ReadFaultsGoToTheHandlerAndTheLoadGoesOn) {
  PafBuilder builder;
  PersonDetails details;
  details.surname = "Smith";
  details.given1 = "John";
  details.birthPlace = {"Springfield", "", "", ""};
  builder.person(details);
  open(builder);
  // The first read of NAME2.DAT (the surname) fails as a device fault.
  bool failed = false;
  fs_.setFault([&failed](const test::Operation& op) {
    if (op.kind != test::OpKind::Read || op.path != "/data/NAME2.DAT" || failed) return IoStatus::Ok;
    failed = true;
    return IoStatus::DeviceFault;
  });
  const PersonSummary s = load(1).summary;
  EXPECT_EQ(failures_.failures, (std::vector<Failure>{{FailureKind::DeviceFault, Loc::LoadNamePiece}}));
  EXPECT_EQ(s.fullName(), "________, John");
  EXPECT_EQ(s.birthPlaceText[0], "Springfield");

  // Any other failure ends the run there: no piece is read.
  fs_.setFault([](const test::Operation& op) {
    return op.path == "/data/INDIV2.DAT" ? IoStatus::Other : IoStatus::Ok;
  });
  EXPECT_THROW(load(1), QuitProgram);
  EXPECT_EQ(failures_.failures.back(), (Failure{FailureKind::Other, Loc::LoadIndividualRecord}));
  EXPECT_TRUE(piecesRead().empty());
}

TEST(TrimPieceText, DropsTrailingPaddingDownToOneCharacter) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Smith     ", "Smith"},
      {"Smith\t\r\n", "Smith"},
      {"Smith\x80\xFF ", "Smith\x80"},
      {"\x82tienne", "\x82tienne"},
      {"Smith\x7F", "Smith\x7F"},
      {"     ", " "},
      {"\xFF\xFF", "\xFF"},
      {"\xB3\xB3", "\xB3"},
      {"", ""},
      {"A", "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(trimPieceText(c.in), c.out) << "\"" << c.in << "\"";
}

// Every code's class: letters of code page 437 end a name, signs, lines and
// blanks are padding.
TEST(TrimPieceText, EveryCodeIsALetterOrPadding) {
  auto letter = [](int code) {
    return (code >= 33 && code <= 165 && !(code >= 155 && code <= 159)) || (code >= 224 && code <= 235) ||
           code == 237 || code == 238;
  };
  for (int code = 0; code < 256; ++code) {
    const std::string text = std::string("Ab") + static_cast<char>(code);
    EXPECT_EQ(trimPieceText(text), letter(code) ? text : "Ab") << "code " << code;
    EXPECT_EQ(isPiecePadding(static_cast<unsigned char>(code)), !letter(code)) << "code " << code;
    EXPECT_EQ(nameTreeKey(text + "   "), upcaseText(letter(code) ? text : "Ab")) << "code " << code;
  }
  // A tree text may trim to nothing; a shown piece keeps one character.
  EXPECT_EQ(nameTreeKey("\xFF   "), "");
  EXPECT_EQ(trimPieceText("\xFF   "), "\xFF");
}

TEST(UpcaseText, AsciiCodesAbove90AreLoweredBy32) {
  EXPECT_EQ(upcaseText("McDonald"), "MCDONALD");
  EXPECT_EQ(upcaseText("O'Brien-Z9 "), "O'BRIEN-Z9 ");
  EXPECT_EQ(upcaseText("[{\x7F"), ";[_");
}

TEST(UpcaseText, SmallLettersOfCodePage437TakeTheirCapitals) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"M\x81ller", "M\x9ALLER"},               // Müller: MÜLLER
      {"\x82mile", "\x90MILE"},                 // émile: ÉMILE
      {"\x84\x86\x87\x91\x94\xA4", "\x8E\x8F\x80\x92\x99\xA5"},  // äåçæöñ: ÄÅÇÆÖÑ
      {"\xE5\xED", "\xE4\xE8"},                 // σφ: ΣΦ
      // Capitals, and small letters without a capital in the code page
      // (â à ê ë è ï î ì ô ò û ù ÿ á í ó ú ß), stay; so do signs and lines.
      {"\x80\x8E\x90\x9A\xA5", "\x80\x8E\x90\x9A\xA5"},
      {"\x83\x85\x88\x89\x8A\x8B\x8C\x8D\x93\x95\x96\x97\x98\xA0\xA1\xA2\xA3\xE1",
       "\x83\x85\x88\x89\x8A\x8B\x8C\x8D\x93\x95\x96\x97\x98\xA0\xA1\xA2\xA3\xE1"},
      {"\x9B\xB3\xDB\xFF", "\x9B\xB3\xDB\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(upcaseText(c.in), c.out) << "\"" << c.in << "\"";
}

// The capital of a character as the C library's UTF-8 locale knows it.
char32_t unicodeCapital(char32_t character) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (utf8 == static_cast<locale_t>(nullptr)) return character;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(character), utf8));
}

// Every code from 128 on agrees with the Unicode capital of its glyph: it
// becomes the code of that capital where the code page has one, and stays
// otherwise.
TEST(UpcaseText, CodesAbove127FollowTheCapitalsOfTheirGlyphs) {
  if (unicodeCapital(U'\u00e9') != U'\u00c9') GTEST_SKIP() << "no C.UTF-8 locale on this machine";
  for (int code = 128; code < 256; ++code) {
    const char32_t character = cp437Character(static_cast<std::uint8_t>(code));
    const char32_t capital = unicodeCapital(character);
    const std::optional<std::uint8_t> capitalCode = capital != character ? cp437FromUnicode(capital) : std::nullopt;
    const auto expected = static_cast<char>(capitalCode ? *capitalCode : code);
    EXPECT_EQ(upcaseText(std::string(1, static_cast<char>(code))), std::string(1, expected)) << "code " << code;
  }
}

}  // namespace
}  // namespace kinrow
