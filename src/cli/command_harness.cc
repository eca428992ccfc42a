#include "cli/command_harness.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <ostream>

#include "cli/chart_source.h"
#include "cli/standard_output.h"
#include "family/icu_library.h"
#include "io/failure.h"
#include "platform/signal_cleanup.h"
#include "text/trimmed.h"

namespace kinrow::cli {

namespace {

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// "a, b or c".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
    text += items[i];
  }
  return text;
}

std::string rangeText(GenerationRange range) {
  return std::to_string(range.least) + " to " + std::to_string(range.most);
}

CLI::Option* generationsOption(CLI::App& command, std::function<void(double)> set, GenerationRange range,
                               bool fractions, const std::string& help) {
  return command
      .add_option_function<std::string>(
          "-g,--generations",
          [set = std::move(set), range, fractions](const std::string& text) {
            set(*generationsValue(text, range, fractions));
          },
          help)
      ->type_name("N")
      ->check([range, fractions](const std::string& text) {
        if (generationsValue(text, range, fractions)) return std::string();
        return shownArgument(text) + ": the generations are " + (fractions ? "a number" : "a whole number") + " from " +
               rangeText(range);
      });
}

}  // namespace

CLI::App& addCommand(CLI::App& app, CommandAction& action, const std::string& name, const std::string& description,
                     CommandBody body) {
  CLI::App* command = app.add_subcommand(name, description);
  command->callback([&action, body = std::move(body)] {
    action = CommandBody([body](CommandContext& context) { return runInHarness(context, body); });
  });
  return *command;
}

int runInHarness(CommandContext& context, const CommandBody& body) {
  // Before the body can make its first temporary.
  installEndingSignalCleanup();
  int status;
  try {
    status = body(context);
  } catch (const UsageFailure& failure) {
    context.err << "kinrow: " << failure.what() << '\n'
                << "Try 'kinrow " << context.name << " --help' for more information.\n";
    status = ExitUsage;
  } catch (const CommandFailure& failure) {
    context.err << "kinrow: " << failure.what() << '\n';
    for (const std::string& line : failure.details()) context.err << line << '\n';
    status = ExitFailed;
  } catch (const family::UnicodeUnavailable& failure) {
    // A name to search, sort or put in capitals on a machine without ICU.
    context.err << "kinrow: " << failure.what() << '\n';
    status = ExitFailed;
  } catch (const StandardOutputGone&) {
    return ExitBrokenPipe;
  } catch (const std::exception& unexpected) {
    // Whatever else stopped the command is told as its failure, never as
    // a crash.
    context.err << "kinrow: " << context.name << ": " << unexpected.what() << '\n';
    status = ExitFailed;
  }
  // Whatever the command wrote must have reached standard output.
  return statusAfterOutput(status, context.out, context.err);
}

void addSourceOption(CLI::App& command, std::string& source) {
  command.add_option("SOURCE", source, "a PAF data directory (only read) or a GEDCOM file")->required()->type_name("");
}

const char* const BaseIndividualHelp =
    "the base individual: a RIN, a GEDCOM\ncross-reference (@I12@), \"Surname, Given\",\n"
    "\"Given Surname\" or a surname (default: RIN 1)";

CLI::Option* addPersonOption(CLI::App& command, std::optional<std::string>& who, const std::string& help) {
  return command
      .add_option_function<std::string>(
          "-p,--person", [&who](const std::string& text) { who = text; }, help)
      ->type_name("WHO")
      ->check([](const std::string& text) {
        return text.find_first_not_of(" \t") == std::string::npos ? std::string(
                                                                        "WHO is empty: give a RIN, a GEDCOM "
                                                                        "cross-reference or a name")
                                                                  : std::string();
      });
}

CLI::Option* addVerboseOption(CLI::App& command, bool& verbose) {
  return command.add_flag("--verbose", verbose, "list what reading a GEDCOM file repaired\nor left out");
}

std::optional<double> generationsValue(std::string_view text, GenerationRange range, bool fractions) {
  text = trimmedBlanks(text);
  if (text.empty()) return std::nullopt;
  // Digits, and for a fraction one point among them: no sign, exponent,
  // "inf" or "nan" that from_chars would take.
  bool point = false;
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && fractions && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!(value >= range.least && value <= range.most)) return std::nullopt;
  return value;
}

CLI::Option* addGenerationsOption(CLI::App& command, int& generations, GenerationRange range, const std::string& help) {
  return generationsOption(
      command, [&generations](double value) { generations = static_cast<int>(value); }, range, false, help);
}

CLI::Option* addGenerationsOption(CLI::App& command, double& generations, GenerationRange range,
                                  const std::string& help) {
  return generationsOption(
      command, [&generations](double value) { generations = value; }, range, true, help);
}

std::string outputExtension(std::string_view output, const std::vector<std::string>& extensions) {
  const std::size_t slash = output.find_last_of('/');
  const std::string last = lowerAscii(slash == std::string_view::npos ? output : output.substr(slash + 1));
  for (const std::string& extension : extensions) {
    // A name that is the extension alone (".pdf") names no file of the form.
    if (last.size() > extension.size() && last.ends_with(lowerAscii(extension))) return extension;
  }
  return {};
}

CLI::Option* addOutputOption(CLI::App& command, std::string& output, std::vector<std::string> extensions,
                             const std::string& help) {
  return command.add_option("-o,--output", output, help)
      ->type_name("OUT")
      ->check([extensions = std::move(extensions)](const std::string& name) {
        if (!outputExtension(name, extensions).empty()) return std::string();
        std::vector<std::string> forms;
        for (const std::string& extension : extensions) forms.push_back("OUT" + extension);
        return shownArgument(name) + ": the output must be named " + listed(forms);
      });
}

}  // namespace kinrow::cli
