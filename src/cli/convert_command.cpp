// vexmigrate convert: the replace run over a folder or over the units of a project.
#include "cli/codepage_option.h"
#include "cli/commands.h"
#include "cli/project_mode.h"
#include "cli/terminal_dialogs.h"
#include "cli/tree_options.h"
#include "cli/tree_scan.h"
#include "engine/expert_res.h"
#include "engine/folder_scan.h"
#include "expert/save_warning.h"
#include "support/background_writer.h"
#include "support/errors.h"
#include "support/file_utils.h"
#include "support/native_files.h"
#include "support/path_utils.h"
#include "support/platform.h"
#include "support/scope_guard.h"
#include "support/string_utils.h"
#include "vexabase/kinds_table.h"
#include "vexabase/vex_replacer.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace vex {

namespace {

struct TConvertArgs {
  std::string Kind;
  TTreeArgs Tree;
  std::vector<std::string> Units;  // project mode: the units to convert (default: all)
  bool Ask = false;                // project mode: ask the save-warning question first
  bool SkipMissing = false;        // project mode: leave out the units that are not on disk
  std::string BackupDir;
  bool NoBackup = false;
  bool NoLog = false;
  bool ViewLog = false;
  std::string ReportFileName;  // "-": standard output
  bool NoReport = false;
  bool Diff = false;
  std::string DiffFileName;  // empty or "-": standard output
  std::string ConnectionDefFileName;
  std::string DriverConfFileName;
  int CodePage = kDefaultCodePage;
  bool DryRun = false;
  bool Quiet = false;
  unsigned Jobs = 0;
};

// Shows "[i/n] file" on standard error, once a run has taken long enough to need it.
class TProgress {
 public:
  void operator()(std::size_t index, std::size_t count, const std::string& fileName) {
    using namespace std::chrono;
    if (steady_clock::now() - FStart < milliseconds(700)) return;
    std::cerr << "\r\033[K[" << index + 1 << '/' << count << "] " << ExtractFileName(fileName) << std::flush;
    FShown = true;
  }
  ~TProgress() {
    if (FShown) std::cerr << "\r\033[K" << std::flush;
  }

 private:
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  bool FShown = false;
};

namespace fs = std::filesystem;

// Whether `path` lies inside `folder` (or is it), both made absolute with their links resolved.
bool InsideFolder(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  const fs::path rel = fs::weakly_canonical(path, ec).lexically_relative(fs::weakly_canonical(folder, ec));
  return !rel.empty() && *rel.begin() != "..";
}

// A report or diff replaces whatever its path names, with no backup: a unit, form or project
// file (of the run or not), a file the run reads, the log, or anything in the backup folder
// (the undo file, the journal, the only copies of the originals) would be lost for good, or
// the run could no longer be restored.  Refused before anything is done.
void RefuseOutputOverRunFile(const char* option, const std::string& fileName, const std::vector<std::string>& runFiles,
                             const std::string& backupDir) {
  if (fileName.empty() || fileName == "-") return;
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(Utf8Path(fileName), ec);
  for (const fs::path& name : {Utf8Path(fileName), real}) {
    const std::string ext = ExtractFileExt(name.string());
    if (IsUnitFile(name.string()) || SameText(ext, ".dproj") || SameText(ext, ".dfm") || SameText(ext, ".nfm"))
      throw CLI::ValidationError(option, fileName + " is a unit, form or project file: it would be overwritten");
  }
  for (const std::string& file : runFiles)
    if (!file.empty() && (real == fs::weakly_canonical(Utf8Path(file), ec) || fs::equivalent(real, Utf8Path(file), ec)))
      throw CLI::ValidationError(option, fileName + " is a file the run reads or writes: it would be overwritten");
  if (!backupDir.empty() && InsideFolder(Utf8Path(fileName), Utf8Path(backupDir)))
    throw CLI::ValidationError(option, fileName + " lies in the backup folder " + backupDir +
                                           ": the undo file, the journal and the backups are kept there");
}

// After a real run that changed nothing: it wrote no log, report or undo file, so that those of
// the run before it, which it names, stay as they were.
std::string NothingChanged(const TReplaceOptions& options, const std::string& targetFolder) {
  std::vector<std::string> kept;
  if (const std::string log = CombinePath(targetFolder, res::sLogFileName); options.WriteLog && FileExists(log))
    kept.push_back("log " + log);
  if (const std::string report = CombinePath(targetFolder, res::sReportFileName);
      options.WriteLog && options.WriteReport && options.ReportFileName.empty() && FileExists(report))
    kept.push_back("report " + report);
  if (kept.empty()) return "Nothing changed.";
  return "Nothing changed: the earlier run's " +
         (kept.size() == 1 ? kept.front() + " is kept as it was."
                           : kept.front() + " and " + kept.back() + " are kept as they were.");
}

void RunConvert(const TConvertArgs& args) {
  const TKindList kinds = FindKinds(args.Kind);
  if (!kinds.Unknown.empty()) {
    std::vector<std::string_view> names{"FireDAC"};
    for (const TKindDef& kind : kKinds) names.push_back(kind.Name);
    const std::string_view meant = ClosestName(kinds.Unknown, names);
    throw CLI::ValidationError("--from", "unknown source kind " + std::string(kinds.Unknown) +
                                             (meant.empty() ? "" : "; did you mean " + std::string(meant) + "?") +
                                             " (see vexmigrate kinds)");
  }
  TReplaceOptions& options = VexReplaceOptions();
  // Several kinds convert in one run, with one replacer holding the pairs of them all.
  std::unique_ptr<TComponentReplacer> combined;
  if (kinds.Kinds.size() > 1) combined = MakeVexReplacer(kinds.Kinds);
  TComponentReplacer& replacer = combined ? *combined : VexReplacer(kinds.Kinds.front());
  // Without a program to show the log, the user learns it here, with where the log is.
  std::function<bool(std::string_view)> viewLog = replacer.OnViewLog;
  TScopeExit restoreViewLog([&] { replacer.OnViewLog = viewLog; });
  replacer.OnViewLog = [&viewLog](std::string_view fileName) {
    const bool opened = viewLog && viewLog(fileName);
    if (!opened) std::cerr << "warning: " << res::Format(res::sLogNotOpened, fileName) << '\n';
    return opened;
  };
  // In project mode the run lists the units through the project opened here.
  std::optional<TCliProject> project;
  TScopeExit detachProject([&replacer] { replacer.SetProjectModules(nullptr); });
  if (!args.Tree.Project.empty()) {
    project.emplace(AbsolutePath(args.Tree.Project));
    options.Dest = sdProject;
    options.ModuleList = project->ModuleList(args.Units);
    replacer.SetProjectModules(&project->Modules());
  } else {
    options.Dest = sdDirectory;
    options.Directory = AbsolutePath(args.Tree.Directory);
  }
  const std::string targetFolder = project ? ExtractFilePath(project->ProjectName()) : options.Directory;
  options.IncludeSubDirs = args.Tree.IncludeSubDirs;
  options.FollowLinks = args.Tree.FollowLinks;
  options.MakeBackup = !args.NoBackup;
  options.BackupDir = AbsolutePath(args.BackupDir.empty() ? CombinePath(targetFolder, "RBackup") : args.BackupDir);
  options.WriteLog = !args.NoLog;
  options.ViewLog = args.ViewLog;
  options.ConnectionDefFileName = AbsolutePath(args.ConnectionDefFileName);
  options.DriverConfFileName = AbsolutePath(args.DriverConfFileName);
  options.CodePage = args.CodePage;
  options.DryRun = args.DryRun;
  options.Jobs = args.Jobs;
  options.WriteReport = !args.NoReport;
  options.ReportFileName = args.ReportFileName == "-" ? args.ReportFileName : AbsolutePath(args.ReportFileName);
  options.CollectDiff = args.Diff;
  const bool diffToStdout = args.Diff && (args.DiffFileName.empty() || args.DiffFileName == "-");
  options.DiffFileName = args.Diff && !diffToStdout ? AbsolutePath(args.DiffFileName) : std::string();
  options.SkipMissing = args.SkipMissing;
  // Units, forms and projects are told by their names; the other files the run reads or writes:
  std::vector<std::string> runFiles = {CombinePath(targetFolder, res::sLogFileName), options.ConnectionDefFileName,
                                       options.DriverConfFileName};
  RefuseOutputOverRunFile("--report", options.ReportFileName, runFiles, options.BackupDir);
  if (args.Diff) {
    runFiles.push_back(options.ReportFileName);
    RefuseOutputOverRunFile("--diff", options.DiffFileName, runFiles, options.BackupDir);
  }
  const bool reportToStdout = args.ReportFileName == "-";
  // Standard output carries the diff or the report when they go there; the rest goes to stderr.
  std::ostream& say = diffToStdout || reportToStdout ? std::cerr : std::cout;

  // On the command line the command itself is the confirmation, unless --ask wants the question.
  // A dry run changes nothing to confirm (and so never records an "always" answer).
  if (project && args.Ask && !args.DryRun) {
    TTerminalDialogs terminal(std::cin, std::cout, std::cerr);
    // The units --skip-missing leaves out are no part of what is converted.
    std::vector<std::string> left;
    if (args.SkipMissing)
      for (const std::string& unit : project->MissingUnits(options.ModuleList)) left.push_back(ExtractFileName(unit));
    const std::size_t units = SplitLines(options.ModuleList).size() - left.size();
    terminal.Action = "The " + std::to_string(units) + " unit(s) of " + project->ProjectName() +
                      " and the forms they name will be converted in place" +
                      (left.empty() ? std::string()
                                    : " (--skip-missing leaves out " + std::to_string(left.size()) +
                                          " missing unit(s): " + JoinLines(left, ", ") + ")") +
                      "; " +
                      (options.MakeBackup ? "the originals are backed up in " + options.BackupDir + "."
                                          : "no backups are made (--no-backup).");
    if (!ShowSaveWarning(terminal, options.Caption(), /*isProject=*/true, /*isRestore=*/false))
      throw ECommandFailed("Replace cancelled: nothing was changed.");
  }

  // The diff's parts come as the run takes each file: into the diff file's replacement (made
  // with the first part, as the run clears what killed runs left before it takes any), or kept
  // for standard output; either is given once the run is complete.
  std::vector<std::string> diffParts;
  std::optional<TBackgroundFileWriter> diffWriter;
  if (diffToStdout) {
    replacer.OnDiff = [&diffParts](std::string part) { diffParts.push_back(std::move(part)); };
  } else if (!options.DiffFileName.empty()) {
    replacer.OnDiff = [&](std::string part) {
      if (!diffWriter) diffWriter.emplace(options.DiffFileName);
      diffWriter->Append(std::move(part));  // a failure stays with the writer, for its Commit
    };
  }
  TScopeExit detachDiff([&replacer] { replacer.OnDiff = nullptr; });

  bool replaced = false;
  {
    TProgress progress;
    TScopeExit detach([&replacer] { replacer.OnProgress = nullptr; });
    if (!args.Quiet && StandardErrorIsTerminal())
      replacer.OnProgress = [&progress](std::size_t i, std::size_t n, const std::string& f) { progress(i, n, f); };
    // What the scan skipped is said whatever the outcome.
    TScopeExit warn([&replacer] {
      for (const std::string& warning : replacer.Warnings()) std::cerr << "warning: " << warning << '\n';
    });
    try {
      replaced = replacer.PerformReplace();
    } catch (const EFileError& e) {
      if (e.Message.find(res::sUnitMissing) == std::string::npos) throw;
      throw EFileError(e.Message + "\n" + std::string(kSkipMissingAdvice), e.FileName);
    }
  }

  // Kinds that match nothing: the tree is scanned, the way the run walked it, for the kinds it
  // does use.  The run is complete by now: a file the scan cannot read costs the hint only.
  if ((replaced || args.DryRun) && replacer.ChangedFiles().empty()) {
    try {
      std::vector<std::string> named;  // what the walk skips, the run has warned of
      const TTreeUse use = project ? ScanProjectKinds(options.CodePage)
                                   : ScanFolderKinds(options.Directory, {options.IncludeSubDirs, options.FollowLinks},
                                                     options.CodePage, named);
      const std::string suggested = SuggestedKinds(use);
      // A tree converted with these kinds before keeps their units beside the Vexabase units.
      const bool convertedAlready = std::any_of(kinds.Kinds.begin(), kinds.Kinds.end(),
                                                [&use](int kind) { return use.Kinds[kind].ConvertedUnits > 0; });
      if (convertedAlready)
        std::cerr << "Nothing to convert: the units here are converted from " << ConvertedKinds(use) << " already"
                  << (suggested.empty() ? std::string()
                                        : "; the tree still uses " + suggested + ": convert with --from " + suggested)
                  << " (see vexmigrate scan).\n";
      else if (std::any_of(kinds.Kinds.begin(), kinds.Kinds.end(),
                           [&use](int kind) { return use.Kinds[kind].Forms > 0; }))
        // Forms are converted with the unit whose {$R} directive names them.
        std::cerr << "Nothing changed: the forms here that use the components of " << args.Kind
                  << " are named by no unit of the run; convert the folder that holds their units too (with "
                     "--subdirs).\n";
      else if (suggested.empty())
        std::cerr << "Nothing here uses the components of " << args.Kind << ", nor of any other source kind.\n";
      else
        std::cerr << "Nothing here uses the components of " << args.Kind << "; it uses " << suggested
                  << ": convert with --from " << suggested << " (see vexmigrate scan).\n";
    } catch (const EVexError& e) {
      std::cerr << "warning: " << e.what() << '\n';
    }
  }
  if (replaced || args.DryRun) {
    if (reportToStdout)
      replacer.Report().Write([](std::string_view piece) {
        return static_cast<bool>(std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size())));
      });
    for (const std::string& part : diffParts) std::cout << part;
  }
  // A review copy, written again by the next run: not flushed on its own.  The run checked its
  // folder before it started; should the write fail all the same once the originals are
  // replaced, the run still succeeded, and says where its undo file and log are.
  std::string diffFile = options.DiffFileName;
  const auto commitDiff = [&] {
    if (!diffWriter) diffWriter.emplace(diffFile);
    return diffWriter->Commit(TFlush::Later);
  };
  if (!diffFile.empty() && (replaced || args.DryRun) && !commitDiff()) {
    const EFileError failure = EFileError::FromErrno(res::sCannotWriteFile, diffFile);
    if (args.DryRun) throw failure;
    std::cerr << "warning: " << failure.what() << '\n';
    diffFile.clear();
  }
  if (!replacer.ReportFailure().empty()) std::cerr << "warning: " << replacer.ReportFailure() << '\n';
  if (args.DryRun) {
    for (const TChangedFile& changed : replacer.ChangedFiles())
      say << "would change: " << changed.FileName << " (" << changed.Changes << res::sChangesSuffix << ")\n";
    say << replacer.ChangedFiles().size() << " file(s) would change\n";
    if (!replacer.ReportFileName().empty()) say << "Report: " << replacer.ReportFileName() << '\n';
    if (!diffFile.empty()) say << "Diff: " << diffFile << '\n';
    return;
  }
  if (!replaced) {
    std::string message(res::sReplaceFailed);
    for (const std::string& file : replacer.FailedFiles()) message += "\n" + res::Format(res::sCopyBackFailed, file);
    throw ECommandFailed(message + "\n" + std::string(res::sNothingWasChanged));
  }
  if (!replacer.LogFailure().empty()) std::cerr << res::Format(res::sLogIncomplete, replacer.LogFailure()) << '\n';
  if (!args.Quiet) {
    say << res::sReplaceSucceeded << '\n';
    say << replacer.ChangedFiles().size() << " file(s) changed\n";
    if (!replacer.UndoFileName().empty()) say << "Undo file: " << replacer.UndoFileName() << '\n';
    if (!replacer.LogFileName().empty()) say << "Log: " << replacer.LogFileName() << '\n';
    if (!replacer.ReportFileName().empty()) say << "Report: " << replacer.ReportFileName() << '\n';
    if (!diffFile.empty()) say << "Diff: " << diffFile << '\n';
    if (replacer.ChangedFiles().empty()) say << NothingChanged(options, targetFolder) << '\n';
  }
}

}  // namespace

void RegisterConvertCommand(CLI::App& app) {
  auto args = std::make_shared<TConvertArgs>();
  CLI::App* cmd = app.add_subcommand("convert", "Convert the units and forms of a folder or a project to the Vexabase components");
  cmd->footer(kExitStatusHelp);
  cmd->add_option("--from", args->Kind,
                  "Source kind: a name from `vexmigrate kinds` (any case; FireDAC names AnyDAC) or its index 0-9; "
                  "several, comma-separated, convert an application that mixes them in one run")
      ->required();
  const TTreeOptions tree =
      AddTreeOptions(*cmd, args->Tree, "Folder whose .pas and .dpr files (and the forms they name) are converted",
                     "Delphi project (.dpr or .dproj) whose units (and the forms they name) are converted");
  CLI::Option* const project = tree.Project;
  cmd->add_option("--units", args->Units, "With --project: the units to convert, as file names (default: every .pas unit)")
      ->delimiter(',')
      ->needs(project);
  cmd->add_flag("--skip-missing", args->SkipMissing,
                "With --project: convert the units that exist and list the missing ones in the report")
      ->needs(project);
  cmd->add_flag("--ask", args->Ask,
                "With --project: say what will be converted and ask first (an [a]lways answer is remembered)")
      ->needs(project);
  CLI::Option* backup =
      cmd->add_option("--backup", args->BackupDir, "Backup folder (default: RBackup in the target folder or beside the project)");
  cmd->add_flag("--no-backup", args->NoBackup, "Make no backups and no undo file")->excludes(backup);
  cmd->add_flag("--no-log", args->NoLog, "Write no log file");
  cmd->add_flag("--view-log", args->ViewLog, "Open the log with the desktop's program after the run");
  CLI::Option* report = cmd->add_option(
      "--report", args->ReportFileName,
      "Write the migration report here (default: Wiz_Report.md beside the log; .json: as JSON; -: standard output)");
  cmd->add_flag("--no-report", args->NoReport, "Write no migration report")->excludes(report);
  CLI::Option* diff =
      cmd->add_option("--diff", args->DiffFileName,
                      "Write a unified diff of every change to FILE (no FILE or -: standard output), for git apply")
          ->expected(0, 1);
  cmd->add_option("--connection-defs", args->ConnectionDefFileName, "AnyDAC connection definition file")
      ->check(RegularFileCheck());
  cmd->add_option("--driver-config", args->DriverConfFileName, "AnyDAC driver configuration file")
      ->check(RegularFileCheck());
  AddCodePageOption(*cmd, args->CodePage);
  cmd->add_flag("--dry-run", args->DryRun, "Convert in memory only and report what would change; nothing is written");
  cmd->add_flag("--quiet", args->Quiet, "No progress and no success message");
  cmd->add_option("--jobs", args->Jobs,
                  "Threads converting files (default: one per core, up to 8); the results are the same")
      ->check(CLI::Range(1u, 256u));
  cmd->callback([args, tree, diff] {
    if (tree.Dir->count() == 0 && tree.Project->count() == 0) throw CLI::RequiredError("--dir or --project");
    args->Diff = diff->count() > 0;
    RunConvert(*args);
  });
}

}  // namespace vex
