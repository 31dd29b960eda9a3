// vexmigrate kinds: the ten source kinds with their uses units and class pairs.
#include "cli/commands.h"
#include "vexabase/kinds_table.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace vex {

void RegisterKindsCommand(CLI::App& app) {
  CLI::App* cmd =
      app.add_subcommand("kinds", "List the source kinds with their uses units, class pairs and field classes");
  // Runs only once parsing has picked this command; registering it prints nothing.
  cmd->callback([] {
    for (int i = 0; i < kKindCount; ++i) {
      const TKindDef& kind = kKinds[static_cast<std::size_t>(i)];
      // NewUsesList is printed straight after the old unit, so it must bring its own separator:
      // unit A with the list ", B" gives "uses A -> A, B".
      std::cout << i << ' ' << kind.Name << ": uses " << kind.OldUsesUnit << " -> " << kind.OldUsesUnit
                << kind.NewUsesList << '\n';
      if (!kind.LibraryUnits.empty()) {
        std::cout << "  or behind the first of";
        for (std::string_view unit : kind.LibraryUnits) std::cout << ' ' << unit;
        std::cout << '\n';
      }
      for (const TClassPair& pair : KindPairs(i)) std::cout << "    " << pair.OldClass << " -> " << pair.NewClass << '\n';
      // Same layout as the class pairs above; the "(field)" suffix tells the two apart.
      for (const TClassPair& pair : KindFieldPairs(i))
        std::cout << "    " << pair.OldClass << " -> " << pair.NewClass << " (field)\n";
    }
  });
}

}  // namespace vex
