// vexmigrate restore: puts back the files listed in an undo file.
#include "cli/codepage_option.h"
#include "cli/commands.h"
#include "engine/expert_res.h"
#include "vexabase/vex_replacer.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace vex {

namespace {

struct TRestoreArgs {
  std::string UndoFile;
  int CodePage = kDefaultCodePage;
};

}  // namespace

void RegisterRestoreCommand(CLI::App& app) {
  auto args = std::make_shared<TRestoreArgs>();
  CLI::App* cmd = app.add_subcommand("restore", "Copy the backups listed in an undo file (RExpert.reu) back");
  cmd->add_option("UNDO_FILE", args->UndoFile, "The undo file of a replace run")->required();
  AddCodePageOption(*cmd, args->CodePage);
  cmd->callback([args] {
    VexReplaceOptions().CodePage = args->CodePage;
    TComponentReplacer& replacer = VexReplacer(0);
    if (!replacer.PerformRestore(args->UndoFile)) throw ECommandFailed(std::string(res::sRestoreFailed));
    std::cout << (replacer.RestoredFiles().empty() ? res::sNothingToRestore : res::sRestoreSucceeded) << '\n';
  });
}

}  // namespace vex
