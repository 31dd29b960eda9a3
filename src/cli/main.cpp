// vexmigrate: converts a Delphi application to the Vexabase components from the command line.
#include "cli/commands.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

namespace {
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Converts Delphi units and forms to the Vexabase components, and restores them.",
               "vexmigrate"};
  app.require_subcommand(1);
  vex::RegisterConvertCommand(app);
  vex::RegisterRestoreCommand(app);
  vex::RegisterKindsCommand(app);
  vex::RegisterFormCommand(app);
  vex::RegisterWizardCommand(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);  // prints help, or the usage error
    return code == 0 ? kExitOk : kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return kExitFailed;
  }
  return kExitOk;
}
