// The settings of one replace run, shared by every replacer.  The wizard, the command line and
// the plug-in fill the public fields directly.
#pragma once

#include "support/text_encoding.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vex {

class TSettingsStore;

// Where the units of a run come from.
enum TSearchDestination : std::uint8_t {
  sdProject = 0,    // the units of the open project
  sdDirectory = 1,  // the units found in a disk folder
};

class TReplaceOptions {
 public:
  explicit TReplaceOptions(std::string ASourceName) : FSourceName(std::move(ASourceName)) {}

  const std::string& SourceName() const { return FSourceName; }
  // The source name followed by " Migration Wizard": title of message boxes, settings section.
  std::string Caption() const;

  // The six values kept between runs ("Dest", "Directory", "IncludeSubDirs", "MakeBackup",
  // "WriteLog", "ViewLog"), in that order, in one section of the settings store.  Loading
  // reads each with the field's current value as default, so a missing value changes nothing.
  void LoadFromIniFile(const TSettingsStore& IniFile, std::string_view Section);
  void SaveToIniFile(TSettingsStore& IniFile, std::string_view Section) const;

  TSearchDestination Dest = sdProject;
  std::string Directory;        // folder to scan in folder mode
  bool IncludeSubDirs = false;  // scan its subfolders too
  bool FollowLinks = false;     // follow links to folders inside it (not kept between runs)
  bool MakeBackup = true;       // back changed originals up and write the undo file
  std::string BackupDir;
  bool WriteLog = true;
  std::string ModuleList;       // selected project units: bare file names, one per line
  bool ViewLog = false;         // open the log with the desktop's program after a run
  std::string ConnectionDefFileName;  // AnyDAC connection definitions, for the form parser
  std::string DriverConfFileName;     // AnyDAC driver configuration, for the form parser
  // The ANSI code page of unmarked files, the log and the undo file (there is no system one).
  int CodePage = kDefaultCodePage;
  // Convert in memory only and report what would change: nothing is written, no original,
  // staging folder, backup, undo file or log is touched.
  bool DryRun = false;
  // The migration report: on a run that writes a log it is written beside it (Wiz_Report.md),
  // and on any run to ReportFileName when one is given (".json": as JSON).  "-" collects it for
  // the caller (TComponentReplacer::Report) without writing a file.
  bool WriteReport = true;
  std::string ReportFileName;
  // Units that the project names but that are missing are left out (and listed in the report)
  // instead of stopping the run before it starts.
  bool SkipMissing = false;
  // Collect a unified diff of every change, relative to the target folder (OnDiff).
  bool CollectDiff = false;
  // The file the caller writes that diff to once the run is done (empty: none); the run refuses
  // to start when its folder would not take it.
  std::string DiffFileName;
  // Threads that convert files: 0 one per core (up to eight), 1 none besides the run's own.
  // The outputs, the log and the undo file are the same whatever the number.
  unsigned Jobs = 0;
  // Restore: a file edited since the run converted it is restored too, its edited bytes saved
  // beside it first (without it such a file is left alone and named).
  bool Force = false;

 private:
  std::string FSourceName;
};

}  // namespace vex
