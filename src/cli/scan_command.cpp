// vexmigrate scan: which source kinds a folder or a project uses, with the --from list that
// converts them.
#include "cli/codepage_option.h"
#include "cli/commands.h"
#include "cli/file_checks.h"
#include "cli/project_mode.h"
#include "cli/tree_scan.h"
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
  std::string Directory;
  bool IncludeSubDirs = false;
  bool FollowLinks = false;
  std::string Project;
  int CodePage = kDefaultCodePage;
};

void RunScan(const TScanArgs& args) {
  std::optional<TCliProject> project;
  TTreeUse use;
  if (!args.Project.empty()) {
    project.emplace(std::filesystem::absolute(args.Project).lexically_normal().string());
    use = ScanProjectKinds(args.CodePage);
  } else {
    std::vector<std::string> skipped;
    use = ScanFolderKinds(std::filesystem::absolute(args.Directory).lexically_normal().string(),
                          {args.IncludeSubDirs, args.FollowLinks}, args.CodePage, skipped);
    for (const std::string& warning : skipped) std::cerr << "warning: " << warning << '\n';
  }
  std::cout << use.UnitCount << " unit(s) and " << use.FormCount << " form(s) scanned\n";
  const std::string suggested = SuggestedKinds(use);
  if (suggested.empty()) {
    std::cout << "No unit or form uses the components of any source kind.\n";
    return;
  }
  char line[96];
  std::snprintf(line, sizeof line, "%-10s %6s %6s %8s\n", "kind", "units", "forms", "objects");
  std::cout << line;
  for (std::size_t k = 0; k < use.Kinds.size(); ++k) {
    const TKindUse& kind = use.Kinds[k];
    if (!kind.Any()) continue;
    std::snprintf(line, sizeof line, "%-10s %6d %6d %8d\n", std::string(kKinds[k].Name).c_str(), kind.Units, kind.Forms,
                  kind.Objects);
    std::cout << line;
  }
  std::cout << "Suggested: --from " << suggested << '\n';
}

}  // namespace

void RegisterScanCommand(CLI::App& app) {
  auto args = std::make_shared<TScanArgs>();
  CLI::App* cmd =
      app.add_subcommand("scan", "Tell which source kinds a folder or a project uses, and the --from list for them");
  CLI::Option* dir = cmd->add_option("--dir", args->Directory, "Folder whose units and forms are scanned")
                         ->check(CLI::ExistingDirectory);
  CLI::Option* subdirs = cmd->add_flag("--subdirs", args->IncludeSubDirs, "Include the subfolders")->needs(dir);
  cmd->add_flag("--follow-links", args->FollowLinks,
                "With --subdirs: follow links to folders that stay inside the folder (each folder once)")
      ->needs(subdirs);
  CLI::Option* project =
      cmd->add_option("--project", args->Project, "Delphi project (.dpr or .dproj) whose units are scanned")
          ->check(CLI::ExistingFile & ProjectFileCheck())
          ->excludes(dir)
          ->excludes(subdirs);
  AddCodePageOption(*cmd, args->CodePage);
  cmd->callback([args, dir, project] {
    if (dir->count() == 0 && project->count() == 0) throw CLI::RequiredError("--dir or --project");
    RunScan(*args);
  });
}

}  // namespace vex
