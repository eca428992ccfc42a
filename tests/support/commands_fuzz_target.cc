/*
 * Runs one kinrow command line against an in-memory file system and a captured printer, and
 * returns a list of what went wrong, empty when nothing did. An input is cut at FuzzSeparator into
 * NUL-separated arguments, fault bytes and replacement data files. fuzzCommands() hands these to
 * runOnce(), which builds fresh files, arms the faults, calls cli::runCommandLine() and keeps the
 * state from before and after in a Run. The checks then compare the two states: exit status and
 * messages, files changed or made, locks and temporaries left over, and whether outputs are whole.
 * When a run met a fault and still gave status 0, a second run without faults must give the same
 * result. commandsSeeds() supplies starting inputs in the same layout.
 */
#include "support/commands_fuzz_target.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "cli/command_line.h"
#include "gedcom/import_gedcom.h"
#include "support/capture_printer.h"
#include "support/fuzz_case.h"
#include "support/memory_file_system.h"
#include "support/paf_builder.h"

namespace kinrow::test {

namespace {

// The places of the run. /data holds data sets only: nothing a command
// does changes a file there.
constexpr const char* PafDirectory = "/data/fam";
// startingFiles() fills this directory by importing gedcomFamily(). A GEDCOM piece in the input
// replaces only GedcomFile, so commands on this directory still read the harness's family.
constexpr const char* ImportedDirectory = "/data/imp";
constexpr const char* GedcomFile = "/g/tree.ged";
constexpr const char* StreamFile = "/stream.prn";

// Nine people over four generations: Eve's parents Paul Smith and Ann
// Jones are first cousins, so the Browns above them are reached twice;
// Eve married Carl White and had Dora. A surname in code page 437 (Müller).
PafFiles pafFamily() {
  PafBuilder b;
  PersonDetails eve;
  eve.sex = 'F';
  eve.surname = "Smith";
  eve.given1 = "Eve";
  eve.given2 = "Rose";
  eve.birthDate = pafDate(1900, 4, 2);
  eve.birthPlace = {"Salem", "Marion", "Oregon", "USA"};
  eve.deathDate = pafDate(1980, 0, 0, Qualifier::About);
  const int e = b.person(eve);
  const int paul = b.person('M', "Smith", "Paul");
  const int ann = b.person('F', "Jones", "Ann", "", "Lee");
  const int john = b.person('M', "Smith", "John", "Henry");
  const int mary = b.person('F', "Brown", "Mary");
  const int tom = b.person('M', "Jones", "Tom");
  const int ruth = b.person('F', "Brown", "Ruth");
  const int old = b.person('M', "Brown", "Old");
  // The escape ends after 81 because "l" is no hex digit. A following letter from a to f would
  // need the literal split in two.
  const int liz = b.person('F', "M\x81ller", "Liz");
  const int carl = b.person('M', "White", "Carl");
  const int dora = b.person('F', "White", "Dora");
  b.family(paul, ann, {e}, pafDate(1898, 6, 15), {"Salem", "", "", ""});
  b.family(john, mary, {paul});
  b.family(tom, ruth, {ann}, pafDate(1870, 0, 0, Qualifier::After));
  // This family makes Mary and Ruth sisters. Paul is Mary's son and Ann is Ruth's daughter, so Old
  // and Liz are reached through both of Eve's parents.
  b.family(old, liz, {mary, ruth});
  b.family(carl, e, {dora}, pafDate(1925, 1, 1));
  return b.build();
}

// The same kind of family in a GEDCOM file, in several scripts, with an
// adoption, a second marriage and a half sibling.
const std::string& gedcomFamily() {
  // Pedro and Sofía are Ana's parents and both children of F4, so her two lines meet in Juan. F4
  // has no wife, and F3 gives WIFE before HUSB. The seeds ask for people here by id (@I1@, @I5@,
  // @I6@, @I8@) and by name, so a change of either must be made there as well.
  static const std::string text =
      "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
      "0 @I1@ INDI\n1 NAME Ana /Marín/\n1 SEX F\n1 BIRT\n2 DATE 5 JAN 1950\n2 PLAC Sevilla, España\n1 FAMC @F1@\n"
      "1 FAMS @F3@\n"
      "0 @I2@ INDI\n1 NAME Pedro /Marín/\n1 SEX M\n1 BIRT\n2 DATE ABT 1920\n1 DEAT\n2 DATE 1990\n1 FAMS @F1@\n"
      "1 FAMS @F2@\n1 FAMC @F4@\n"
      "0 @I3@ INDI\n1 NAME Sofía /Ortega/\n1 SEX F\n1 FAMS @F1@\n1 FAMC @F4@\n2 PEDI adopted\n"
      "0 @I4@ INDI\n1 NAME Пётр /Зыков/\n1 SEX M\n1 FAMS @F2@\n"
      "0 @I5@ INDI\n1 NAME Lena /Marín/\n1 SEX F\n1 FAMC @F2@\n"
      "0 @I6@ INDI\n1 NAME Sue /Hart/\n1 SEX F\n1 FAMS @F3@\n"
      "0 @I7@ INDI\n1 NAME 小龍 /李/\n1 SEX M\n1 FAMC @F3@\n"
      "0 @I8@ INDI\n1 NAME Juan /Marín/ Jr.\n1 SEX M\n1 FAMS @F4@\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 MARR\n2 DATE 1948\n"
      "0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I4@\n1 CHIL @I5@\n"
      "0 @F3@ FAM\n1 WIFE @I1@\n1 HUSB @I6@\n1 CHIL @I7@\n"
      "0 @F4@ FAM\n1 HUSB @I8@\n1 CHIL @I2@\n1 CHIL @I3@\n"
      "0 TRLR\n";
  return text;
}

// Built from the iterators, so NUL bytes in the data are kept.
std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every file the run starts with, by name.
const std::map<std::string, std::string>& startingFiles() {
  // Built on the first call and then shared, so the import below runs once per process and not
  // once per input. Runs work on a MemoryFileSystem of their own, filled from this map.
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> made;
    const PafFiles paf = pafFamily();
    made[std::string(PafDirectory) + "/INDIV2.DAT"] = asText(paf.individuals);
    made[std::string(PafDirectory) + "/MARR2.DAT"] = asText(paf.marriages);
    made[std::string(PafDirectory) + "/NAME2.DAT"] = asText(paf.names);
    // The GEDCOM family as an import makes it, RINS.TXT with it.
    MemoryFileSystem scratch;
    scratch.putFile("/in.ged", gedcomFamily());
    std::ostringstream out, err;
    scratch.addDirectory("/data");
    // Without this data set the seeds that use ImportedDirectory would test nothing, so a failed
    // import stops the whole process and is not reported as a finding about one input.
    if (gedcom::runImport(scratch, "/in.ged", ImportedDirectory, out, err) != 0) {
      std::fprintf(stderr, "the harness's family does not import: %s", err.str().c_str());
      std::abort();
    }
    // Only what the import made is taken over; /in.ged belongs to the scratch file system and
    // stays behind.
    for (const std::string& name : scratch.fileNames())
      if (name.rfind(ImportedDirectory, 0) == 0) made[name] = scratch.text(name);
    made[GedcomFile] = gedcomFamily();
    // The literals are split after each \x1b because E and F are hex digits and would otherwise be
    // read as part of the escape.
    made[StreamFile] = "A line\r\n\x1b" "E bold\x1b" "F\r\n\f";
    // Outputs of an earlier run, which a new one may replace.
    made["/out/old.pdf"] = "an earlier chart";
    made["/out/old.txt"] = "an earlier chart\r\n";
    return made;
  }();
  return files;
}

// What an input gives besides the command line; an empty piece keeps the
// harness's own.
struct Pieces {
  // At most five bytes are used, as runOnce() reads them. With fewer than three no fault is set,
  // and with three or four only the file fault.
  std::string faults;
  std::string gedcom;
  std::string individuals, marriages, names;
};

// Cuts what follows the command line's separator into the five pieces, in the order of the fields
// of Pieces. If the input has two separators and then a GEDCOM text, `rest` starts with the second
// one, so the faults are empty and the text becomes `gedcom`.
Pieces piecesOf(std::string_view rest) {
  std::vector<std::string> parts;
  while (!rest.empty()) {
    const std::size_t end = rest.find(FuzzSeparator);
    parts.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + FuzzSeparator.size());
  }
  // Missing pieces become empty, which keeps the harness's own files, and anything after the fifth
  // is dropped. The indexing below relies on there being five.
  parts.resize(5);
  return {parts[0], parts[1], parts[2], parts[3], parts[4]};
}

// Each piece replaces one file by itself, so an input's INDIV2.DAT can meet the harness's
// MARR2.DAT and NAME2.DAT. Both runs of fuzzCommands() start here with the same pieces, which is
// what makes their results comparable.
std::unique_ptr<MemoryFileSystem> startingFileSystem(const Pieces& pieces) {
  auto files = std::make_unique<MemoryFileSystem>();
  for (const auto& [name, bytes] : startingFiles()) files->putFile(name, bytes);
  if (!pieces.gedcom.empty()) files->putFile(GedcomFile, pieces.gedcom);
  if (!pieces.individuals.empty()) files->putFile(std::string(PafDirectory) + "/INDIV2.DAT", pieces.individuals);
  if (!pieces.marriages.empty()) files->putFile(std::string(PafDirectory) + "/MARR2.DAT", pieces.marriages);
  if (!pieces.names.empty()) files->putFile(std::string(PafDirectory) + "/NAME2.DAT", pieces.names);
  files->addDirectory("/empty");
  // A directory of an output's name, and one where nothing can be written.
  files->addDirectory("/out/dir.pdf");
  files->addDirectory("/ro");
  files->putFile("/ro/kept.txt", "kept\r\n");
  files->protectDirectory("/ro");
  files->addDirectory("/tmp");
  return files;
}

// Changes ASCII letters only. The bytes of UTF-8 names are left as they are, whatever the locale.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A name as the file system matches it: "\" as "/", "//" as "/", no "/" at
// the end, case aside.
std::string comparable(std::string_view name) {
  // For example, "\Out\\A.PDF\" becomes "/out/a.pdf". A name of slashes alone ends as "/", not as
  // an empty string.
  std::string out;
  for (char c : name) {
    if (c == '\\') c = '/';
    // Tested after the backslash was turned, so a mixed pair such as "/\" shrinks to one "/" too.
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(c);
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return lower(out);
}

// The extension with its dot, or nothing. The dot must come after the last "/": "/out/p.svg" gives
// ".svg", while "/a.b/chart" gives nothing because its dot belongs to a directory.
std::string extensionOf(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return std::string(name.substr(dot));
}

// The names the command line gives, as typed and as the values of
// "--option=VALUE" and "-oVALUE".
std::vector<std::string> givenNames(const std::vector<std::string>& arguments) {
  // No option is interpreted here: "-o/out/a.pdf" yields both itself and "/out/a.pdf", and a title
  // or a person's name is listed like a path. The checks on names are therefore lenient, and a
  // file counts as named when any argument fits it.
  std::vector<std::string> names;
  for (const std::string& a : arguments) {
    names.push_back(comparable(a));
    if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) names.push_back(comparable(a.substr(a.find('=') + 1)));
    if (a.size() > 2 && a[0] == '-' && a[1] != '-') names.push_back(comparable(a.substr(2)));
  }
  return names;
}

// Whether the command line names `file` (stored name): an argument is the
// file, or its pages (OUT-2.svg, OUT-index.svg, OUT-names.png beside
// OUT.svg), or a directory it is in (an import's DIR).
bool namedByCommandLine(const std::string& file, const std::vector<std::string>& names) {
  const std::string f = comparable(file);
  const std::string extension = extensionOf(f);
  for (const std::string& n : names) {
    // An empty argument would become the prefix "/" in the directory test below and so name every
    // file with an absolute path.
    if (n.empty()) continue;
    if (f == n) return true;
    // The added "/" keeps the match to whole path parts: "/out/new" covers "/out/new/X" but not
    // "/out/newer/X".
    if (f.size() > n.size() && f.rfind(n + "/", 0) == 0) return true;
    const std::string own = extensionOf(n);
    // With "/out/p.svg" given, the stem is "/out/p", so "/out/p-2.svg" is accepted and
    // "/out/p-2.png" is not. Whatever follows the "-" is accepted, since the page names are not
    // checked further.
    if (!own.empty() && own == extension) {
      const std::string stem = n.substr(0, n.size() - own.size());
      if (f.rfind(stem + "-", 0) == 0) return true;
    }
  }
  return false;
}

bool endsWith(std::string_view text, std::string_view end) {
  // The length is compared first, because the subtraction would wrap round for a text shorter than
  // `end`.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string_view trimmedEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

// Why `bytes` is no whole file of the form `extension` names (empty when it
// is one). `gedcom`: the file is an export, whatever its name.
std::string notWhole(const std::string& extension, const std::string& bytes, bool gedcom) {
  // Looks only at the beginning and the end of the bytes, which is enough to tell a file cut short
  // from a finished one; the contents are not parsed. An extension not listed below, such as .txt,
  // only has to be non-empty.
  const std::string_view text = bytes;
  const std::string_view end = trimmedEnd(text);
  // This has to come before the JSON test, which calls text.front() and needs at least one byte.
  if (bytes.empty()) return "is empty";
  // Tested before the extension, so an export to /out/old.txt or to a name ending in .pdf is still
  // judged as GEDCOM.
  if (gedcom) {
    // A UTF-8 byte order mark takes three bytes and may stand before the header.
    const std::size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    if (text.substr(start).rfind("0 HEAD", 0) != 0) return "is no GEDCOM file";
    if (!endsWith(end, "0 TRLR")) return "has no TRLR at its end";
    return {};
  }
  const std::string e = lower(extension);
  if (e == ".pdf") {
    if (text.rfind("%PDF-", 0) != 0) return "is no PDF";
    if (!endsWith(end, "%%EOF")) return "has no %%EOF at its end";
  } else if (e == ".png") {
    if (text.rfind("\x89PNG\r\n\x1a\n", 0) != 0) return "is no PNG";
    // The type and checksum of the closing IEND chunk, eight bytes that are the same in every PNG.
    // The untrimmed text is used, so a line end or blank after the chunk counts as a fault.
    if (!endsWith(text, std::string_view("IEND\xae\x42\x60\x82", 8))) return "has no IEND at its end";
  } else if (e == ".svg") {
    if (text.find("<svg") == std::string_view::npos) return "is no SVG";
    if (!endsWith(end, "</svg>")) return "has no </svg> at its end";
  } else if (e == ".html") {
    if (!endsWith(end, "</html>")) return "has no </html> at its end";
  } else if (e == ".json") {
    if (text.front() != '{' || !endsWith(end, "}")) return "is no JSON object";
  }
  return {};
}

// The reverse of commandsFuzzInput(). A NUL closes an argument, so "find\0smith\0" gives two and
// not a third, empty one, while two NULs in a row do give an empty argument between them.
std::vector<std::string> splitArguments(std::string_view line) {
  std::vector<std::string> arguments;
  while (!line.empty()) {
    const std::size_t end = line.find('\0');
    arguments.emplace_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  return arguments;
}

// A PNG at a high resolution on a large sheet takes seconds to paint and
// hundreds of megabytes; the command line's reading of --dpi is the same
// for 72 as for 600, so a value in the range is drawn at 72 at most.
void keepPaintingSmall(std::vector<std::string>& arguments) {
  // Changes a value only when all of it is a number above 72 and up to 600: "300" becomes "72",
  // while "36", "601" and "300x" stay, so that the command line's own handling of small, excessive
  // and malformed values is still reached.
  const auto small = [](std::string& value) {
    char* end = nullptr;
    const double dpi = std::strtod(value.c_str(), &end);
    if (end != value.c_str() && *end == '\0' && dpi > 72 && dpi <= 600) value = "72";
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--dpi" && i + 1 < arguments.size()) {
      small(arguments[i + 1]);
    } else if (arguments[i].rfind("--dpi=", 0) == 0) {
      std::string value = arguments[i].substr(6);
      small(value);
      arguments[i] = "--dpi=" + value;
    }
  }
}

// Used to find which command an input runs. Only "import" and "export" change the checks, but the
// others must be listed too, or a later argument that happens to be "export" could be taken for
// the command.
const std::set<std::string>& subcommandNames() {
  static const std::set<std::string> names{"ahnentafel", "line",   "find",        "import",         "export",
                                           "render",     "pedigree", "fan",       "family",         "relate",
                                           "descendants", "descendant-tree"};
  return names;
}

// The last OUT of -o or --output, as the command line gives it.
std::optional<std::string> lastOutput(const std::vector<std::string>& arguments) {
  std::optional<std::string> output;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // What follows "--" is no longer read as an option, so a "-o" there is a plain argument.
    if (a == "--") break;
    if ((a == "-o" || a == "--output") && i + 1 < arguments.size()) {
      // Steps over the value, so that an output whose name looks like an option is not read as
      // one.
      output = arguments[++i];
    } else if (a.rfind("--output=", 0) == 0) {
      output = a.substr(9);
    } else if (a.size() > 2 && a.rfind("-o", 0) == 0) {
      output = a.substr(2);
    }
  }
  return output;
}

// The newline is the one control character allowed; a tab or a carriage return is reported as
// well. A byte from 0x80 to 0x9F counts only after 0xC2, because elsewhere it can be part of an
// ordinary UTF-8 character.
bool controlIn(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 32 && c != '\n') || c == 127) return true;
    // A C1 control in UTF-8 (U+0080 to U+009F), CSI among them.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F)
      return true;
  }
  return false;
}

// One run of a command line, with what it started from.
struct Run {
  std::unique_ptr<MemoryFileSystem> files;
  std::map<std::string, std::string> before;  // every file, by name
  std::vector<std::string> directoriesBefore;
  CapturePrinter printer;
  int status = 0;
  std::string out, err;
  // Set when the command line asked for the interactive dialogue, which the harness replaces by a
  // function that returns 0.
  bool dialogue = false;
  std::optional<Operation> failedOperation;  // the injected fault, when the run met it
  bool failedPrinterWrite = false;
};

std::unique_ptr<Run> runOnce(const std::vector<std::string>& arguments, const Pieces& pieces, bool faults,
                             const SubcommandsAdder& addSubcommands) {
  // The fault functions below keep a plain pointer to this Run, so it lives on the heap and keeps
  // its address when the unique_ptr is returned.
  auto run = std::make_unique<Run>();
  run->files = startingFileSystem(pieces);
  MemoryFileSystem& files = *run->files;
  // The state is recorded before any fault is armed, so that taking it can neither fail nor use up
  // the fault.
  for (const std::string& name : files.fileNames()) run->before[name] = files.text(name);
  run->directoriesBefore = files.directoryNames();
  // The faults: bytes 0-1 the file operation to fail (little-endian, from
  // the first of the run), byte 2 its kind (even a device fault, odd any
  // other); bytes 3-4 a printer write to refuse.
  const auto faultByte = [&pieces](std::size_t i) { return static_cast<unsigned char>(pieces.faults[i]); };
  if (faults && pieces.faults.size() >= 3) {
    // Counting from operationCount() leaves out what the set-up did, so bytes 0 0 stand for the
    // run's first operation. The bytes 6 0 choose number 6 counted from 0, and 1 2 choose number
    // 513.
    const std::size_t failing = files.operationCount() + (faultByte(0) | faultByte(1) << 8);
    const IoStatus kind = faultByte(2) % 2 == 0 ? IoStatus::DeviceFault : IoStatus::Other;
    Run* r = run.get();
    files.setFault([failing, kind, r](const Operation& op) {
      if (op.sequence != failing) return IoStatus::Ok;
      // Recorded only when the operation is reached. A number beyond the end of the run leaves
      // this empty, and no second run is made for it.
      r->failedOperation = op;
      return kind;
    });
    files.setFailureReason("Input/output error");
  }
  if (faults && pieces.faults.size() >= 5) {
    const int refused = faultByte(3) | faultByte(4) << 8;
    Run* r = run.get();
    // `number` counts from 0 over the whole run. Exactly one write is refused, so a program that
    // sent the same bytes again would succeed.
    run->printer.setFault([refused, r](int number, std::string_view) {
      if (number != refused) return IoStatus::Ok;
      r->failedPrinterWrite = true;
      return IoStatus::DeviceFault;
    });
    run->printer.setFailureReason("printer not ready");
  }
  std::ostringstream out, err;
  // A run that ends here has status 0 but no output of its own, so the checks on what was made
  // skip it.
  cli::CommandLineEnvironment environment{out, err, [r = run.get()](const ProgramOptions&) {
                                            r->dialogue = true;
                                            return 0;
                                          }};
  environment.files = &files;
  environment.printer = &run->printer;
  environment.addSubcommands = addSubcommands;
  run->status = cli::runCommandLine(arguments, environment);
  run->out = out.str();
  run->err = err.str();
  return run;
}

std::string operationName(const Operation& op) {
  // Indexed by the value of op.kind, so the order must follow the enumerators of Operation.
  // "write" and "close" stand here twice because two kinds share each word.
  static const char* const kinds[] = {"open",   "read",  "write", "length", "close", "create",
                                      "write",  "flush", "close", "remove", "rename"};
  return std::string(kinds[static_cast<int>(op.kind)]) + " of " + op.path;
}

// A PDF's bytes without the time it was made, which two runs need not share.
std::string withoutDates(std::string text) {
  for (const std::string_view key : {"/CreationDate (", "/ModDate ("}) {
    // Erases from the key up to the closing parenthesis, which stays: "/ModDate (D:1)" becomes
    // ")". The search goes on one past the cut, and an entry without a closing parenthesis ends it
    // for that key.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      const std::size_t end = text.find(')', at);
      if (end == std::string::npos) break;
      text.erase(at, end - at);
    }
  }
  return text;
}

}  // namespace

// Ends every argument with a NUL, the form splitArguments() reads. An argument that itself held a
// NUL would come back as two.
std::string commandsFuzzInput(const std::vector<std::string>& arguments) {
  std::string input;
  for (const std::string& a : arguments) {
    input += a;
    input.push_back('\0');
  }
  return input;
}

// Tests the program's own subcommands; the other overload lets the caller supply a different set.
std::vector<std::string> fuzzCommands(const std::uint8_t* data, std::size_t size) {
  return fuzzCommands(data, size, cli::addSubcommands);
}

std::vector<std::string> fuzzCommands(const std::uint8_t* data, std::size_t size, const SubcommandsAdder& addSubcommands) {
  std::vector<std::string> problems;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Without a separator the whole input is the command line: substr(0, npos) takes all of it, and
  // the pieces stay empty.
  const std::size_t separator = input.find(FuzzSeparator);
  const Pieces pieces =
      piecesOf(separator == std::string_view::npos ? std::string_view() : input.substr(separator + FuzzSeparator.size()));
  std::vector<std::string> arguments = splitArguments(input.substr(0, separator));
  // Done before the first run, so that the second run gets the same reduced arguments.
  keepPaintingSmall(arguments);

  const std::unique_ptr<Run> run = runOnce(arguments, pieces, true, addSubcommands);
  MemoryFileSystem* files = run->files.get();
  const std::map<std::string, std::string>& before = run->before;
  const std::vector<std::string>& directoriesBefore = run->directoriesBefore;
  const CapturePrinter& printer = run->printer;
  const int status = run->status;
  const bool dialogue = run->dialogue;
  const std::string& said = run->err;
  const std::string& shown = run->out;

  std::string command;
  for (const std::string& a : arguments) {
    // The first argument equal to a subcommand's name is taken. With none, `command` stays empty
    // and the exceptions for import and export do not apply.
    if (subcommandNames().count(a) > 0) {
      command = a;
      break;
    }
  }
  const std::vector<std::string> names = givenNames(arguments);
  // Set, for a finding to be looked into: what the run did.
  if (std::getenv("KINROW_SHOW_COMMAND_RUN") != nullptr) {
    std::fprintf(stderr, "kinrow");
    for (const std::string& a : arguments) std::fprintf(stderr, " [%s]", a.c_str());
    std::fprintf(stderr, "\nstatus %d, %zu bytes on standard output\n%s", status, shown.size(), said.c_str());
    for (const std::string& name : files->fileNames())
      if (before.count(name) == 0 || before.at(name) != files->text(name))
        std::fprintf(stderr, "written: %s (%zu bytes)\n", name.c_str(), files->text(name).size());
  }

  if (status != 0 && status != cli::ExitFailed && status != cli::ExitUsage)
    problems.push_back("status " + std::to_string(status));
  // The message may stand at the start of any line, since other lines may come before it on
  // standard error.
  if (status != 0 && said.rfind("kinrow: ", 0) != 0 && said.find("\nkinrow: ") == std::string::npos)
    problems.push_back("status " + std::to_string(status) + " with no message: " + said);
  if (controlIn(said)) problems.push_back("a control character on standard error: " + said);
  // What the text commands write on standard output is read on a terminal
  // too; a GEDCOM file exported there is data, as it is in a file.
  if (command != "export" && controlIn(shown)) problems.push_back("a control character on standard output: " + shown);
  if (status == cli::ExitUsage && !shown.empty()) problems.push_back("a usage error wrote on standard output");
  if (files->openFiles() != 0) problems.push_back(std::to_string(files->openFiles()) + " files left open");
  if (!files->heldTemporaries().empty()) problems.push_back("a temporary still held: " + *files->heldTemporaries().begin());

  // Set by a file changed, removed or made and by a new directory. Two later checks need it: a
  // usage error must leave it false, and a silent status 0 must not.
  bool changed = false;
  const auto after = files->fileNames();
  for (const auto& [name, bytes] : before) {
    if (files->hasFile(name) && files->text(name) == bytes) continue;
    changed = true;
    // Tested before the name is looked for on the command line, so a data set's file may not
    // change even when it is given as the output, as the seed export_over_a_data_file does.
    if (comparable(name).rfind("/data/", 0) == 0) {
      problems.push_back(name + ": a data set's file " + (files->hasFile(name) ? "changed" : "removed"));
    } else if (!files->hasFile(name)) {
      problems.push_back(name + ": removed");
    } else if (!namedByCommandLine(name, names)) {
      problems.push_back(name + ": changed, though the command line does not name it");
    }
  }
  // Goes over new and changed files whatever the status was, so a failed run must not leave half
  // an output behind either.
  for (const std::string& name : after) {
    const bool fresh = before.count(name) == 0;
    if (fresh) changed = true;
    if (!fresh && files->text(name) == before.at(name)) continue;
    if (fresh && !namedByCommandLine(name, names)) {
      problems.push_back(name + ": made, though the command line does not name it");
      // One finding per file is enough; a file that should not exist is not also checked for being
      // whole.
      continue;
    }
    // What an import writes is a data set, checked by the reading fuzz.
    if (command == "import") continue;
    const std::string why = notWhole(extensionOf(name), files->text(name), command == "export");
    if (!why.empty()) problems.push_back(name + ": written and " + why);
  }
  for (const std::string& directory : files->directoryNames()) {
    // Asked of every directory, old or new, and so before the test that skips those the run
    // started with.
    if (files->lockHeld(directory)) problems.push_back(directory + ": its lock is still held");
    if (std::find(directoriesBefore.begin(), directoriesBefore.end(), directory) != directoriesBefore.end()) continue;
    changed = true;
    bool named = false;
    // A new directory may be an argument itself or a parent of one: "/out/x" is accepted when
    // "/out/x/y.pdf" was given.
    for (const std::string& n : names) named = named || n == directory || n.rfind(directory + "/", 0) == 0;
    if (!named) problems.push_back(directory + ": a directory made, though the command line does not name it");
  }
  if (status == cli::ExitUsage && changed) problems.push_back("a usage error changed the files");

  // -h anywhere, or --version, shows a text in place of the run.
  const bool helpOrVersion = shown.rfind("Usage: kinrow", 0) == 0 || shown.find("\nUsage: kinrow") != std::string::npos ||
                             shown == std::string("kinrow ") + KINROW_VERSION + "\n";
  if (status == 0 && !dialogue && !helpOrVersion) {
    const std::optional<std::string> output = lastOutput(arguments);
    if (output && command != "export" && command != "import") {
      if (!files->exists(*output)) {
        problems.push_back(*output + ": no such file after status 0");
      } else {
        // Read whether or not the file changed. The starting /out/old.pdf holds plain text, so a
        // run that claims to have replaced it but left it alone is found here as "is no PDF".
        const std::string why = notWhole(extensionOf(*output), files->text(*output), false);
        if (!why.empty()) problems.push_back(*output + ": after status 0 it " + why);
      }
    }
    if (!changed && shown.empty() && printer.bytes().empty() && said.empty())
      problems.push_back("status 0 and nothing made: no file, no output, no printing");
  }
  // A fault the run met and got over must not show in what it made: the
  // same command line without the fault makes the same.
  if (status == 0 && (run->failedOperation || run->failedPrinterWrite)) {
    const std::unique_ptr<Run> clean = runOnce(arguments, pieces, false, addSubcommands);
    const std::string fault = run->failedOperation ? "a failed " + operationName(*run->failedOperation)
                                                   : std::string("a refused printer write");
    // Standard error is not compared, so a warning about the fault is allowed. CapturePrinter does
    // not keep the bytes of a refused write: a write repeated in full gives an equal stream, a
    // dropped one a shorter stream.
    if (clean->status != 0 || clean->out != shown || clean->printer.bytes() != printer.bytes())
      problems.push_back(fault + " went unnoticed: status 0, and the output is not what the run without it made");
    // These are the files of the first run and hide the outer `names`, which holds what the
    // command line gave.
    const std::vector<std::string> names = files->fileNames();
    if (names != clean->files->fileNames()) {
      problems.push_back(fault + " went unnoticed: status 0, and the files are not those of the run without it");
    } else {
      for (const std::string& name : names)
        if (withoutDates(files->text(name)) != withoutDates(clean->files->text(name)))
          problems.push_back(fault + " went unnoticed: status 0, and " + name + " is not what the run without it made");
    }
  }
  return problems;
}

std::vector<FuzzSeed> commandsSeeds() {
  std::vector<FuzzSeed> seeds;
  // Appends a seed of arguments only. The groups further down call it and then add separators and
  // pieces to seeds.back().bytes, so nothing may be added in between.
  const auto add = [&seeds](const std::string& name, const std::vector<std::string>& arguments) {
    seeds.push_back({name, commandsFuzzInput(arguments)});
  };
  const std::string paf = PafDirectory, imported = ImportedDirectory, ged = GedcomFile;
  add("ahnentafel_text", {"ahnentafel", paf, "-p", "1", "-g", "4", "--rins"});
  add("ahnentafel_by_name_pdf", {"ahnentafel", ged, "-p", "Marín, Ana", "-g", "2.5", "-o", "/out/a.pdf"});
  add("ahnentafel_printed", {"ahnentafel", imported, "-p", "@I1@", "--print", "-o", "/out/a.prn"});
  add("line_text_file", {"line", paf, "--from", "8", "--to", "1", "--title", "Brown\tline", "-o", "/out/l.txt"});
  add("line_not_an_ancestor", {"line", ged, "--from", "@I6@", "--to", "@I5@"});
  add("find_name", {"find", paf, "smith"});
  add("find_all_verbose", {"find", ged, "--all", "--verbose"});
  add("find_cyrillic", {"find", imported, "Зыков"});
  add("import_new", {"import", ged, "/out/new"});
  add("import_over_data_set", {"import", ged, paf});
  add("export_file", {"export", paf, "/out/fam.ged"});
  add("export_standard_output", {"export", imported, "-"});
  add("export_over_a_data_file", {"export", paf, "/data/fam/NAME2.DAT"});
  add("render_stream", {"render", "/stream.prn", "-o", "/out/s.pdf", "--paper", "letter"});
  add("render_itself", {"render", paf + "/INDIV2.DAT"});
  add("pedigree_pdf", {"pedigree", paf, "-g", "5", "-o", "/out/p.pdf", "--compact"});
  add("pedigree_svg_pages", {"pedigree", paf, "-o", "/out/p.svg", "--generations-per-chart", "2", "--paper", "a5"});
  add("pedigree_png", {"pedigree", ged, "-p", "Ana Marín", "-o", "/out/p.png", "--dpi", "36", "--landscape"});
  add("fan_pdf", {"fan", paf, "-g", "4", "--shape", "full", "--colour", "generation", "-o", "/out/f.pdf"});
  add("fan_svg", {"fan", ged, "-p", "@I1@", "--shape", "quarter", "-o", "/out/f.svg", "--paper", "fit"});
  add("family_text", {"family", paf, "-p", "1"});
  add("family_all_pdf", {"family", ged, "--all-families", "-o", "/out/fam.pdf"});
  add("family_png", {"family", imported, "-p", "Pedro Marín", "-o", "/out/fam.png", "--dpi", "40"});
  add("relate_text", {"relate", paf, "1", "8", "--all"});
  add("relate_json", {"relate", ged, "@I5@", "Ana Marín", "--json", "-o", "/out/r.json", "--style", "hyphen"});
  add("relate_picture", {"relate", paf, "2", "3", "-o", "/out/r.svg"});
  add("descendants_html", {"descendants", paf, "-p", "8", "--numbering", "henry", "-o", "/out/d.html"});
  add("descendants_pdf", {"descendants", ged, "-p", "@I8@", "-g", "2", "--no-spouses", "-o", "/out/d.pdf"});
  add("descendant_tree_svg", {"descendant-tree", paf, "-p", "8", "-o", "/out/t.svg", "--paper", "a4", "--landscape"});
  add("descendant_tree_png", {"descendant-tree", ged, "-p", "Juan Marín", "-o", "/out/t.png", "--paper", "a5"});
  // Odd values and names: out of range, an existing output, a directory,
  // a protected directory, a data set's own file, WHO of control bytes.
  add("generations_past_the_end", {"ahnentafel", paf, "-g", "54"});
  add("output_over_an_old_one", {"pedigree", paf, "-o", "/out/old.pdf"});
  add("output_a_directory", {"pedigree", paf, "-o", "/out/dir.pdf"});
  add("output_protected", {"ahnentafel", paf, "-o", "/ro/a.txt"});
  add("output_the_source", {"ahnentafel", paf + "/INDIV2.DAT", "-o", "/data/fam/INDIV2.DAT.txt"});
  // The literal is split because the digit 1 would otherwise belong to the escape \x9b.
  add("who_of_controls", {"descendants", ged, "-p", "\x1b[2J\x9b" "1m", "-o", "/out/d.txt"});
  add("help", {"family", "--help"});
  add("directory_alone", {"family"});
  // A tree of the input's own, a data set of its own, a fault.
  const std::string separator(FuzzSeparator);
  // I1 is both the child and the husband of F1, so going up or down the tree comes back to the
  // same person. Each command below has to end on such a loop.
  const std::string ownFather =
      "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 FAMC @F1@\n1 FAMS @F1@\n0 @F1@ FAM\n1 CHIL @I1@\n1 HUSB @I1@\n0 TRLR\n";
  for (const auto& [name, arguments] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"own_father_pedigree", {"pedigree", ged, "-o", "/out/g.pdf"}},
           {"own_father_fan", {"fan", ged, "-o", "/out/g.svg"}},
           {"own_father_descendants", {"descendant-tree", ged, "-o", "/out/g.pdf"}},
           {"own_father_relate", {"relate", ged, "1", "1"}},
           {"own_father_line", {"line", ged, "--from", "1", "--to", "1"}},
       }) {
    add(name, arguments);
    // The first separator ends the command line and the second ends an empty fault piece, which
    // puts the text in the GEDCOM piece.
    seeds.back().bytes += separator + separator + ownFather;
  }
  // Names, places and dates of control characters, shown on standard output.
  const std::string controls =
      "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME \x1b[31mRed\x07 /Es\xc2\x9b" "c\x7f/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN "
      "19\x08" "00\n2 PLAC Sal\x1b]0;t\x07" "em\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Ann\x0c /B\x01/\n1 FAMC @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 MARR\n2 PLAC \x1b[2J\n0 TRLR\n";
  // None of these gives -o, so their text goes to standard output, where controlIn() examines it.
  for (const auto& [name, arguments] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"controls_family", {"family", ged, "-p", "1"}},
           {"controls_find", {"find", ged, "--all"}},
           {"controls_relate", {"relate", ged, "1", "2", "--all"}},
           {"controls_relate_json", {"relate", ged, "2", "1", "--json"}},
           {"controls_descendants", {"descendants", ged, "-p", "1"}},
           {"controls_ahnentafel", {"ahnentafel", ged, "-p", "2", "--rins"}},
           {"controls_line", {"line", ged, "--from", "1", "--to", "2"}},
       }) {
    add(name, arguments);
    seeds.back().bytes += separator + separator + controls;
  }
  const PafFiles family = pafFamily();
  add("data_set_given", {"family", paf, "-p", "2", "-o", "/out/f.txt"});
  // Three separators leave the faults and the GEDCOM empty. The three files equal those the
  // harness would use anyway, which gives mutations a valid data set to start from.
  seeds.back().bytes += separator + separator + separator + asText(family.individuals) + separator +
                        asText(family.marriages) + separator + asText(family.names);
  const std::vector<std::pair<std::string, std::vector<std::string>>> faulted = {
      {"fault_in_pedigree", {"pedigree", paf, "-o", "/out/p.svg"}},
      {"fault_in_import", {"import", ged, "/out/new"}},
      {"fault_in_export", {"export", paf, "/out/old.txt"}},
      {"fault_in_chart", {"ahnentafel", paf, "-o", "/out/old.txt", "--print"}},
      {"fault_in_report", {"descendants", paf, "-p", "8", "-o", "/out/d.html"}},
  };
  for (const auto& [name, arguments] : faulted) {
    add(name, arguments);
    // The length is given because the bytes contain NULs, at which a plain C string would end.
    // They fail file operation 6, counted from 0, with IoStatus::Other, since 1 is odd, and refuse
    // printer write 3, which only the seed with --print can reach.
    seeds.back().bytes += separator + std::string("\x06\x00\x01\x03\x00", 5);
  }
  return seeds;
}

}  // namespace kinrow::test
