// vexmigrate restore: puts back the files listed in an undo file.
#include "cli/codepage_option.h"
#include "cli/commands.h"
#include "cli/tree_options.h"
#include "engine/expert_res.h"
#include "vexabase/vex_replacer.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace vex {

namespace {

// Starting values of the options: the parser writes only what the command line gives, so an
// omitted flag stays false and the code page stays kDefaultCodePage.
struct TRestoreArgs {
  std::string UndoFile;
  int CodePage = kDefaultCodePage;
  bool DryRun = false;
  bool Force = false;
};

}  // namespace

void RegisterRestoreCommand(CLI::App& app) {
  // Shared with the callback, which the parser runs only after this function has returned. The
  // options write into these fields by reference, so the block must outlive the call.
  auto args = std::make_shared<TRestoreArgs>();
  CLI::App* cmd = app.add_subcommand("restore", "Copy the backups listed in an undo file (RExpert.reu) back");
  cmd->footer(kExitStatusHelp);
  // A missing undo file is a mistyped argument, not a failed restore.
  cmd->add_option("UNDO_FILE", args->UndoFile, "The undo file of a replace run")->required()->check(RegularFileCheck());
  AddCodePageOption(*cmd, args->CodePage);
  cmd->add_flag("--dry-run", args->DryRun, "Check every entry and list what would be restored; nothing is written");
  cmd->add_flag("--force", args->Force,
                "Also restore files edited since the conversion, saving each edited file as <name>.~edited first");
  cmd->callback([args] {
    // PerformRestore receives only the undo file's path, so the switches reach it through this
    // options object, which is filled in first.
    TReplaceOptions& options = VexReplaceOptions();
    options.CodePage = args->CodePage;
    options.DryRun = args->DryRun;
    options.Force = args->Force;
    TComponentReplacer& replacer = VexReplacer(0);
    const bool restored = replacer.PerformRestore(args->UndoFile);
    // One message carries the general failure text, then each problem on a line of its own.
    // Throwing also keeps the success text below from being printed.
    if (!restored) {
      std::string message(res::sRestoreFailed);
      for (const std::string& problem : replacer.RestoreProblems()) message += "\n" + problem;
      throw ECommandFailed(message);
    }
    // Returns before the final message, which would otherwise say that files were restored.
    if (args->DryRun) {
      for (const std::string& file : replacer.RestoredFiles()) std::cout << "would restore: " << file << '\n';
      std::cout << replacer.RestoredFiles().size() << " file(s) would be restored\n";
      return;
    }
    // A restore that succeeds with an empty list is no failure: it gets its own text.
    std::cout << (replacer.RestoredFiles().empty() ? res::sNothingToRestore : res::sRestoreSucceeded) << '\n';
  });
}

}  // namespace vex
