// vexmigrate scan: which source kinds a folder or a project uses, with the --from list that
// converts them.
#include "cli/codepage_option.h"
#include "cli/commands.h"
#include "cli/project_mode.h"
#include "cli/tree_options.h"
#include "cli/tree_scan.h"
#include "engine/expert_res.h"
#include "support/path_utils.h"
#include "vexabase/kinds_table.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vex {

namespace {

struct TScanArgs {
  TTreeArgs Tree;
  int CodePage = kDefaultCodePage;
};

// Warnings go to standard error and the result to standard output, so the table and the suggested
// list can be redirected without them.
void RunScan(const TScanArgs& args) {
  // Declared outside the branch because ScanProjectKinds reads the open project: emplace has to
  // come before that call, and the project object then lives until the function returns.
  std::optional<TCliProject> project;
  TTreeUse use;
  if (!args.Tree.Project.empty()) {
    project.emplace(AbsolutePath(args.Tree.Project));
    use = ScanProjectKinds(args.CodePage);
    // The units the project names that are not there would stop a convert of it.
    const std::vector<std::string> missing = project->MissingUnits(project->ModuleList({}));
    // Missing units only warn here; the scan still reports on the units that are there.
    for (const std::string& unit : missing) std::cerr << "warning: " << unit << ": " << res::sUnitMissing << '\n';
    if (!missing.empty())
      std::cerr << "A convert of the project stops on the " << missing.size() << " missing unit(s); "
                << kSkipMissingAdvice << '\n';
  } else {
    std::vector<std::string> skipped;
    use = ScanFolderKinds(AbsolutePath(args.Tree.Directory), {args.Tree.IncludeSubDirs, args.Tree.FollowLinks},
                          args.CodePage, skipped);
    for (const std::string& warning : skipped) std::cerr << "warning: " << warning << '\n';
  }
  std::cout << use.UnitCount << " unit(s) and " << use.FormCount << " form(s) scanned\n";
  // An empty list means that no kind has anything left to convert, which is the test for the short
  // answer below.
  const std::string suggested = SuggestedKinds(use);
  // Units converted already name the old units beside the Vexabase ones: counted apart.
  auto sayConverted = [&use] {
    // Position k means the same kind in use.Kinds and in kKinds, so the name is looked up by
    // index.
    for (std::size_t k = 0; k < use.Kinds.size(); ++k)
      if (const int units = use.Kinds[k].ConvertedUnits; units > 0)
        std::cout << "Converted already from " << kKinds[k].Name << ": " << units
                  << " unit(s) (they name the Vexabase units beside the old ones)\n";
  };
  // Two cases end here: the tree uses no source kind, or its units are converted already.
  // ConvertedKinds tells them apart.
  if (suggested.empty()) {
    std::cout << (ConvertedKinds(use).empty() ? "No unit or form uses the components of any source kind.\n"
                                              : "No unit or form is left to convert.\n");
    sayConverted();
    return;
  }
  // A row with values inside their columns takes 34 characters and the newline is among them.
  // snprintf cuts a longer one at the buffer's end instead of writing past it.
  char line[96];
  std::snprintf(line, sizeof line, "%-10s %6s %6s %8s\n", "kind", "units", "forms", "objects");
  std::cout << line;
  for (std::size_t k = 0; k < use.Kinds.size(); ++k) {
    const TKindUse& kind = use.Kinds[k];
    // The same test builds the suggested list, so the rows and the --from list name the same
    // kinds.
    if (!kind.Any()) continue;
    // %s needs a terminated string, hence the std::string copy, which lives until the call is
    // over.
    std::snprintf(line, sizeof line, "%-10s %6d %6d %8d\n", std::string(kKinds[k].Name).c_str(), kind.Units, kind.Forms,
                  kind.Objects);
    std::cout << line;
  }
  std::cout << "Suggested: --from " << suggested << '\n';
  sayConverted();
}

}  // namespace

void RegisterScanCommand(CLI::App& app) {
  auto args = std::make_shared<TScanArgs>();
  CLI::App* cmd =
      app.add_subcommand("scan", "Tell which source kinds a folder or a project uses, and the --from list for them");
  // The returned struct holds pointers to options that the subcommand owns. The callback copies
  // the struct, as this local is gone when it runs.
  const TTreeOptions tree = AddTreeOptions(*cmd, args->Tree, "Folder whose units and forms are scanned",
                                           "Delphi project (.dpr or .dproj) whose units are scanned");
  AddCodePageOption(*cmd, args->CodePage);
  cmd->callback([args, tree] {
    // Either option will do, so neither can be marked required by itself; the check waits until
    // both have been parsed.
    if (tree.Dir->count() == 0 && tree.Project->count() == 0) throw CLI::RequiredError("--dir or --project");
    RunScan(*args);
  });
}

}  // namespace vex
