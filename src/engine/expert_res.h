// The user-visible texts of the replace and restore runs: log lines, outcome messages and the
// messages of the errors that end a run.  Texts are kept exactly as the product words them.
#pragma once

#include <string>
#include <string_view>

namespace vex::res {

// Log lines of a replace run, in the order the run writes them.
inline constexpr std::string_view sLogHeaderSuffix = " log";
inline constexpr std::string_view sLogCreatedAt = "Created at:";
inline constexpr std::string_view sInitializingUnitList = "Initializing unit list";
inline constexpr std::string_view sCreatingBackupFolder = "Creating backup folder";
inline constexpr std::string_view sAllocatingTempFolder = "Allocating temporary folder";
inline constexpr std::string_view sProcessingFile = "Processing file: %s";
inline constexpr std::string_view sNoChanges = "No changes";
inline constexpr std::string_view sChangesSuffix = " change(s)";
inline constexpr std::string_view sReplacingOriginals = "Replacing original files with changed versions";
inline constexpr std::string_view sBackupFile = "Backup file: %s";
// A log that replaces another names the undo files that one named, so that each run's restore
// still finds the tree it belongs to.
inline constexpr std::string_view sEarlierBackupFile = "Earlier run's backup file: %s";
inline constexpr std::string_view sRemovingTempFolder = "Removing temporary folder";
inline constexpr std::string_view sReplaceSucceeded = "Replace procedure was performed sucessfully.";
// Written for each original that could not be replaced by its converted version.
inline constexpr std::string_view sCopyBackFailed = "Failed to replace file: %s";
inline constexpr std::string_view sRunStopped = "The run stopped: %s";

// Outcome messages.
inline constexpr std::string_view sReplaceFailed = "Replace failed.";
inline constexpr std::string_view sRestoreSucceeded = "Files were succefully restored.";
inline constexpr std::string_view sRestoreFailed = "Failed to restore files.";
inline constexpr std::string_view sNothingToRestore = "Nothing to restore.";
// After "Replace failed.": the run put back every original it had replaced.
inline constexpr std::string_view sNothingWasChanged = "No original was changed: every one replaced was put back.";
// Added to the outcome of a replace whose log could not be shown (no program opens it).
inline constexpr std::string_view sLogNotOpened = "The log could not be opened: %s";
// The success box of a run that changed nothing, which writes no log, report or undo file.
inline constexpr std::string_view sNothingChanged =
    "No file needed a change, so nothing was written: the log and report of an earlier run are kept as they were.";
// The success box names the migration report of the run (%s: its file).
inline constexpr std::string_view sReportWritten = "What was translated, dropped and needs a hand: %s";
// Shown when the report chosen from the success box could not be opened (no program opens it).
inline constexpr std::string_view sReportNotOpened = "The report could not be opened: %s";

// The migration expert: its menu item, identifier and the message of a project it could not save.
inline constexpr std::string_view sMigrationWizardMenuCaption = "&Migration Wizard";
inline constexpr std::string_view sMenuItemNamePrefix = "RExpertItem";
inline constexpr std::string_view sExpertIDString = "Kelvane.%sMigrationWizard";
inline constexpr std::string_view sReplaceComponentsCaption = "&Replace %s components";
inline constexpr std::string_view sCannotStartReplace = "Cannot start replace process.";
inline constexpr std::string_view sProjectNotSaved = "Project was not saved.";

// The confirmation before a run: its question and its note.
inline constexpr std::string_view sSaveWarnReplace = "Current project will be saved. Continue?";
inline constexpr std::string_view sSaveWarnRestore = "Old files will be restored from backup. Continue?";
inline constexpr std::string_view sSaveWarnFormsHidden = "Project forms will be hidden.";
inline constexpr std::string_view sSaveWarnProjectClosed = "Current project will be closed.";

// Errors that end a run (each is raised with the file or folder it concerns).
inline constexpr std::string_view sFailedToCreateDirectory = "Failed to create directory.";
inline constexpr std::string_view sNoTempFolder = "Failed to allocate a temporary folder.";
inline constexpr std::string_view sBackupCopyFailed = "Failed to copy the file to the backup folder.";
inline constexpr std::string_view sBackupNameTaken = "The backup file name is already used by another file of this run.";
inline constexpr std::string_view sUndoCannotHoldName =
    "The undo file cannot hold this file's name, so a restore could not put it back; rename it and run again.";
inline constexpr std::string_view sUndoWriteFailed = "Failed to write the undo file.";
inline constexpr std::string_view sOutOfMemory = "Not enough memory to read and convert the file.";
inline constexpr std::string_view sCannotReadFile = "Cannot read the file.";
inline constexpr std::string_view sCannotWriteFile = "Cannot write the file.";
inline constexpr std::string_view sCannotCreateLog = "Cannot create the log file.";
inline constexpr std::string_view sNoProject = "No project is open.";
inline constexpr std::string_view sCannotWriteReport = "Cannot write the migration report.";
// Problems found before a run changes anything, all in one message: its first line, then one
// line per file ("file: why").
inline constexpr std::string_view sRunCannotStart = "The run cannot start; nothing was changed:";
inline constexpr std::string_view sOutsideRestoreRoot =
    "lies outside the folder %s, where a restore could not put it back";
inline constexpr std::string_view sOutsideRestoreRootAdvice =
    "Convert the folder that holds it in a run of its own, or a folder that holds every file of the run "
    "(--dir DIR --subdirs), or keep the backups in a folder directly inside that one (--backup DIR).";
inline constexpr std::string_view sUnitMissing = "not found (the project names it)";
inline constexpr std::string_view sUnitSkipped = "not found (the project names it); skipped";
inline constexpr std::string_view sJournalWriteFailed = "Failed to write the run journal.";
// Why an original was not replaced: it is no longer the file the run read and converted.
inline constexpr std::string_view sChangedMeanwhile = "changed since the run read it; the edit is kept";
inline constexpr std::string_view sCannotCheckFile = "cannot check whether it changed since the run read it";
// A run refused because the backup folder holds one that was not restored (%s: the restore
// command); a new run would back the converted files up over the only copies of the originals.
inline constexpr std::string_view sUnrestoredRun =
    "The backup folder holds the undo file of an earlier run that was not restored, and a new run would "
    "overwrite its backups. Restore it first (%s), or choose a new backup folder (--backup DIR). "
    "Nothing was changed.";
inline constexpr std::string_view sHalfReplacedRun =
    "The run recorded in the backup folder stopped while it was replacing the originals: some are converted, "
    "some are not. Restore it first: %s. Nothing was changed.";
// A run that could neither finish nor put back what it had replaced: what happened, then the
// failure, then the way back (%s: the restore command) or, without backups, the files converted.
inline constexpr std::string_view sPartiallyApplied =
    "The run was partially applied: some originals are converted and could not be put back.";
inline constexpr std::string_view sRestoreThem = "Restore them: %s";
inline constexpr std::string_view sConvertedWithoutBackup = "No backups were made; these files are converted:";
// The run itself succeeded; only its log could not be completed.
inline constexpr std::string_view sLogIncomplete = "The log could not be completed: %s";

// Log header, undo file and staging names.
inline constexpr std::string_view sMigrationWizardSuffix = " Migration Wizard";
inline constexpr std::string_view sLogFileName = "Wiz_Log.txt";
inline constexpr std::string_view sUndoFileName = "RExpert.reu";
inline constexpr std::string_view sReportFileName = "Wiz_Report.md";
// How a message names the restore of an undo file.
inline constexpr std::string_view sRestoreCommand = "vexmigrate restore %s";
inline constexpr std::string_view sTempFolderPrefix = "$DS";

// Replaces the first %s of a text.
std::string Format(std::string_view text, std::string_view arg);

}  // namespace vex::res
