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

bool IsSubcommand(std::string_view word) {
  for (const TSubcommand& subcommand : kSubcommands)
    if (subcommand.Name == word) return true;
  return false;
}

// The subcommand a mistyped first word was meant to be, or empty.
std::string_view MeantSubcommand(std::string_view word) {
  if (word.empty() || word.front() == '-' || IsSubcommand(word)) return {};
  std::vector<std::string_view> names;
  for (const TSubcommand& subcommand : kSubcommands) names.push_back(subcommand.Name);
  return vex::ClosestName(word, names);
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
    if (const std::string_view meant = MeantSubcommand(args[1]); !meant.empty()) {
      std::cerr << "vexmigrate: unknown command \"" << args[1] << "\"; did you mean \"" << meant << "\"?\n"
                << "Run with --help for more information.\n";
      return kExitUsage;
    }
  const bool named = args.size() > 1 && IsSubcommand(args[1]);
  for (const TSubcommand& subcommand : kSubcommands)
    if (!named || subcommand.Name == args[1]) subcommand.Register(app);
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
