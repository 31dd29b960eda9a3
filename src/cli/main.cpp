// vexmigrate: converts a Delphi application to the Vexabase components from the command line.
#include "cli/commands.h"
#include "support/errors.h"
#include "support/platform.h"
#include "support/string_utils.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitPartial = 3;

struct TSubcommand {
  std::string_view Name;
  void (*Register)(CLI::App& app);
};

// In the order the help lists them.
// clang-format off
constexpr TSubcommand kSubcommands[] = {
    {"convert", vex::RegisterConvertCommand},
    {"restore", vex::RegisterRestoreCommand},
    {"scan", vex::RegisterScanCommand},
    {"kinds", vex::RegisterKindsCommand},
    {"form", vex::RegisterFormCommand},
    {"wizard", vex::RegisterWizardCommand},
    // clang-format on
};

// The options of the program itself (help and version); anything else before a subcommand is
// mistyped.
constexpr std::string_view kProgramOptions[] = {"--help", "--version"};

bool IsSubcommand(std::string_view word) {
  for (const TSubcommand& subcommand : kSubcommands)
    if (subcommand.Name == word) return true;
  return false;
}

// "a, b and c" (or "a, b or c").
std::string ListOf(const std::vector<std::string_view>& names, std::string_view last = " and ") {
  std::string list;
  for (std::size_t k = 0; k < names.size(); ++k)
    list.append(k == 0 ? "" : k + 1 == names.size() ? last : ", ").append(names[k]);
  return list;
}

// Why a first word names no subcommand and no option of the program ("unknown option ..."), with
// what was meant; empty when it is one.
std::string UnknownFirstWord(std::string_view word) {
  if (word == "-h" || IsSubcommand(word)) return {};
  for (std::string_view option : kProgramOptions)
    if (word == option) return {};
  std::vector<std::string_view> names;
  if (word.starts_with('-')) {
    names.assign(std::begin(kProgramOptions), std::end(kProgramOptions));
    std::string_view meant = vex::ClosestName(word, names);
    // A short option is the long one's first letter (-V, -v: --version).
    if (meant.empty() && word.size() == 2)
      for (std::string_view option : kProgramOptions)
        if (vex::AsciiUpper(option[2]) == vex::AsciiUpper(word[1])) meant = option;
    return "unknown option \"" + std::string(word) + "\"" +
           (meant.empty() ? std::string() : "; did you mean \"" + std::string(meant) + "\"?");
  }
  for (const TSubcommand& subcommand : kSubcommands) names.push_back(subcommand.Name);
  const std::string_view meant = vex::ClosestName(word, names);
  return "unknown command \"" + std::string(word) + "\"" +
         (meant.empty() ? "; the commands are " + ListOf(names) : "; did you mean \"" + std::string(meant) + "\"?");
}

// Why the word after a command with actions of its own (form totext, form tobinary) names none of
// them, with the list of them; empty when it does, or when the command has none.
std::string UnknownAction(CLI::App& command, const std::vector<std::string>& args) {
  const std::vector<CLI::App*> actions = command.get_subcommands([](CLI::App*) { return true; });
  if (actions.empty()) return {};
  std::vector<std::string_view> names;
  for (const CLI::App* action : actions) names.push_back(action->get_name());
  const std::string prefix = "vexmigrate " + command.get_name() + ": ";
  if (args.size() < 3) return prefix + "an action is required: " + ListOf(names, " or ");
  const std::string_view word = args[2];
  if (word == "-h" || word == "--help" || std::find(names.begin(), names.end(), word) != names.end()) return {};
  const std::string_view meant = vex::ClosestName(word, names);
  return prefix + "unknown action \"" + std::string(word) + "\"; " +
         (meant.empty() ? "the actions are " + ListOf(names) : "did you mean \"" + std::string(meant) + "\"?");
}

// Why a long option given to a command is none of its options ("unknown option ..."), with what
// was meant; empty when every one is known.  The words behind "--" are arguments, not options.
std::string UnknownOption(CLI::App& command, const std::vector<std::string>& args) {
  std::vector<std::string> known;
  for (const CLI::Option* option : command.get_options())
    for (const std::string& name : option->get_lnames()) known.push_back("--" + name);
  for (const CLI::App* action : command.get_subcommands([](CLI::App*) { return true; }))
    for (const CLI::Option* option : action->get_options())
      for (const std::string& name : option->get_lnames()) known.push_back("--" + name);
  for (std::size_t k = 2; k < args.size() && args[k] != "--"; ++k) {
    const std::string_view word = std::string_view(args[k]).substr(0, args[k].find('='));
    if (!word.starts_with("--") || std::find(known.begin(), known.end(), word) != known.end()) continue;
    const std::string_view meant = vex::ClosestName(word, std::vector<std::string_view>(known.begin(), known.end()));
    return "vexmigrate " + command.get_name() + ": unknown option \"" + std::string(word) + "\"" +
           (meant.empty() ? std::string() : "; did you mean \"" + std::string(meant) + "\"?");
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Converts Delphi units and forms to the Vexabase components, and restores them.",
               "vexmigrate"};
  app.require_subcommand(1);
  // CLI11 reads "/name" as an option on Windows; there it is a path from the drive's root.
  app.allow_windows_style_options(false);
  app.footer(vex::kExitStatusHelp);
  // Answered before parsing (below), since a subcommand is otherwise required; listed in the help.
  app.add_flag("--version")->description("Print the version and exit");
  // A run is often one short process per file: only the subcommand it names is set up (its
  // options cost more than the conversion of a small form).  Anything else (help, a mistyped
  // name) sees them all.
  // UTF-8, whatever the system's code page: file names with any character reach the commands.
  std::vector<std::string> args = vex::ProgramArguments(argc, argv);
  vex::UseStandardStreamsAsBytes();
  if (args.size() == 2 && args[1] == "--version") {
    std::cout << "vexmigrate " VEX_VERSION "\n";
    return kExitOk;
  }
  if (args.size() > 1)
    if (const std::string unknown = UnknownFirstWord(args[1]); !unknown.empty()) {
      std::cerr << "vexmigrate: " << unknown << "\nRun with --help for more information.\n";
      return kExitUsage;
    }
  const bool named = args.size() > 1 && IsSubcommand(args[1]);
  for (const TSubcommand& subcommand : kSubcommands)
    if (!named || subcommand.Name == args[1]) subcommand.Register(app);
  if (named)
    for (const std::string& unknown :
         {UnknownAction(*app.get_subcommand(args[1]), args), UnknownOption(*app.get_subcommand(args[1]), args)})
      if (!unknown.empty()) {
        std::cerr << unknown << "\nRun with --help for more information.\n";
        return kExitUsage;
      }
  try {
    // CLI11 takes the arguments last first, without the program's name.
    args.erase(args.begin());
    std::reverse(args.begin(), args.end());
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);  // prints help, or the usage error
    return code == 0 ? kExitOk : kExitUsage;
  } catch (const vex::EPartiallyApplied& e) {
    std::cerr << e.what() << '\n';
    return kExitPartial;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return kExitFailed;
  }
  return kExitOk;
}
