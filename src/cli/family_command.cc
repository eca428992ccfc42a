// `kinrow family SOURCE [-p WHO | --all-families] [-o OUT]`: the family
// group sheets of one person's families, or of every family of SOURCE with
// an index of names, as text (standard output or OUT.txt) or as printed
// forms (OUT.pdf; OUT.svg and OUT.png a page to a file).
#include <CLI/CLI.hpp>

#include <array>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "charts/family/family_sheet.h"
#include "charts/family/sheet_letters.h"
#include "charts/family/sheet_text.h"
#include "cli/chart_command.h"
#include "cli/chart_source.h"
#include "cli/command_line.h"
#include "cli/family_source.h"
#include "cli/subcommands.h"
#include "io/put_in_place.h"
#include "platform/native_name.h"
#include "platform/posix_file_system.h"

namespace kinrow::cli {

namespace {

constexpr int FamilyFailed = 1;

struct FamilyArguments {
  std::string source;
  std::optional<std::string> who;
  bool allFamilies = false;
  std::string output;
  bool verbose = false;
};

enum class Format { Standard, Text };

std::optional<Format> formatOf(const std::string& output) {
  if (output.empty()) return Format::Standard;
  const std::size_t slash = output.find_last_of('/');
  const std::size_t dot = output.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string lower = output.substr(dot);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  if (lower == ".txt") return Format::Text;
  return std::nullopt;
}

// The sheets' UTF-8 text in the character set of the locale: as it is
// under UTF-8 (and under the C locale, whose terminals are sent UTF-8 by
// every other program), each letter as its byte under a character set of
// one byte a letter, "?" for one it lacks.
std::string inLocaleCharset(const std::string& utf8) {
  const std::optional<std::array<char32_t, 128>> upper = NameEncoding::ofLocale().singleByteUpperHalf();
  if (!upper) return utf8;
  std::unordered_map<char32_t, char> byteOf;
  for (std::size_t i = 0; i < upper->size(); ++i)
    if ((*upper)[i] != 0) byteOf.emplace((*upper)[i], static_cast<char>(128 + i));
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const char32_t c = family_sheet::nextLetter(utf8, at);
    if (c < 128) {
      out += static_cast<char>(c);
      continue;
    }
    const auto found = byteOf.find(c);
    out += found == byteOf.end() ? '?' : found->second;
  }
  return out;
}

// The last part of SOURCE's name, for the title of a document of all its
// families.
std::string sourceTitle(const std::string& source) {
  std::string name = source;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos && slash + 1 < name.size()) name = name.substr(slash + 1);
  return NameEncoding::ofLocale().nativeToUtf8(name).value_or(name);
}

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

int runFamily(const FamilyArguments& a, std::ostream& out, std::ostream& err) {
  if (a.allFamilies && a.who) {
    err << "kinrow: family takes -p WHO or --all-families, not both\n"
           "Try 'kinrow family --help' for more information.\n";
    return ExitUsage;
  }
  const std::optional<Format> format = formatOf(a.output);
  if (!format) {
    err << "kinrow: " << shownArgument(a.output) << ": the output must end in .txt\n";
    return FamilyFailed;
  }
  return runReportingFailures(err, [&] {
    PosixFileSystem files = PosixFileSystem::withNativeNames();
    const family::FamilyTree tree = readFamilySource(files, a.source, err, a.verbose);
    family_sheet::SheetDocument document;
    if (a.allFamilies) {
      document = family_sheet::sheetsOfEveryFamily(tree, "Family group sheets of " + sourceTitle(a.source));
      if (document.sheets.empty()) throw CommandFailure(shownArgument(a.source) + ": it records no family");
    } else {
      const family::PersonId who = chosenPerson(tree, a.who);
      document = family_sheet::sheetsOfPerson(tree, who);
      if (document.sheets.empty()) {
        const family::Person& p = tree.person(who);
        throw CommandFailure(family_sheet::shownText(family_sheet::wholeName(p)) + " (RIN " + std::to_string(p.rin) +
                             ") is a partner in no family");
      }
    }
    const std::string text = family_sheet::sheetText(document);
    if (*format == Format::Standard) {
      out << inLocaleCharset(text);
      return 0;
    }
    OutputWriter writer(files, a.output, RunInputs{a.source}, OutputOptions{.refusePafNames = true});
    if (!writer.open() || !writer.write(text) || !writer.commit())
      throw CommandFailure(shownArgument(a.output) + ": cannot be written: " + writer.problem());
    std::ostream& summary = writer.writesInPlace() ? err : out;
    summary << shownArgument(a.output) << ": " << plural(document.sheets.size(), "sheet", "sheets");
    if (!document.index.empty()) summary << " and the index of " << plural(document.index.size(), "name", "names");
    summary << "\n";
    return 0;
  });
}

}  // namespace

void addFamilyCommand(CLI::App& app, CommandAction& action) {
  CLI::App* command = app.add_subcommand(
      "family",
      "Make the family group sheets of one person: a sheet for each family in which WHO is a partner, in marriage "
      "order, with the two partners, their events and parents, the marriage, and every child in birth order with "
      "his or her events and spouses. With --all-families, a sheet for every family of SOURCE in record order and "
      "an index of names. A person who has a sheet of his or her own in the same document is pointed to it (\"see "
      "sheet 4\"). Without -o the sheets go to standard output as text.");
  auto a = std::make_shared<FamilyArguments>();
  addSourceOption(*command, a->source);
  command->add_option("-p,--person", a->who, BaseIndividualHelp)->type_name("WHO");
  command->add_flag("--all-families", a->allFamilies, "a sheet for every family of SOURCE,\nwith an index of names");
  command->add_option("-o,--output", a->output, "OUT.txt: the sheets as UTF-8 text\n(default: standard output)")
      ->type_name("OUT");
  command->add_flag("--verbose", a->verbose, "list what reading a GEDCOM file repaired\nor left out");
  command->callback([&action, a] {
    action = [a] { return runFamily(*a, std::cout, std::cerr); };
  });
}

}  // namespace kinrow::cli
