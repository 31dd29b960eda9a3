// The wizard dialogs' own texts: messages, summary lines, captions set at run time.  Kept in
// one table so that every text the user sees from the dialogs can be read in one place.
#pragma once

namespace vex::wiztext {

// Captions and messages of the wizard pages.
inline constexpr char StepCaption[] = "%1 Migration Wizard - Step %2 of %3";
inline constexpr char UndoFileMissing[] = "Undo file \"%1\" does not exist.";
inline constexpr char TargetDirMissing[] = "Target directory \"%1\" does not exist.";
inline constexpr char NoUnitSelected[] = "At least one unit should be selected.";
// A unit of the list that the project names but that is not on disk: its line and its tip.
inline constexpr char UnitMissingMark[] = "%1 (not found)";
inline constexpr char UnitMissingHint[] = "%1 is not on disk: the run leaves it out and its report lists it.";
inline constexpr char InformationTitle[] = "Information";
inline constexpr char SelectDirectoryTitle[] = "Select directory";
inline constexpr char UndoFilesFilter[] = "Undo files (*.reu)|*.reu|All files (*.*)|*.*";
inline constexpr char IniFilesFilter[] = "(*.ini)|*.ini";
inline constexpr char BackupFolderName[] = "RBackup";
inline constexpr char Label2Text[] =
    "Wizard facilitates converting your application to %1. It replaces all standard %2 "
    "components to corresponding %3 components. You may need to make some changes manually to "
    "compile your application successfully.";
inline constexpr char VexLabel2Text[] =
    "Wizard facilitates converting your application to Vexabase. It replaces all standard "
    "BDE/IBX/ADO and Strell (Pelmora, Quessa, Rovandi, Sarvik, Tolvern, and Ulvara) and "
    "AnyDAC/FireDAC components to corresponding Vexabase components. You may need to make some "
    "changes manually to compile your application successfully.";
inline constexpr char ReplaceKindCaption[] = "Replace %1 components";
inline constexpr char ConvertingFile[] = "Converting %1";

// Summary lines; "\n" is a single line feed.
inline constexpr char SummaryMode[] = "Mode: ";
inline constexpr char SummaryRestore[] = "Restore original files from backup\n\n";
inline constexpr char SummaryUndoFile[] = "Undo file: \"%1\"\n\n";
inline constexpr char SummaryReplace[] = "Replace %1 components\n\n";
// The kind chosen, under the mode line that names every kind the wizard knows.
inline constexpr char SummarySourceKind[] = "Source kind: %1\n\n";
inline constexpr char SummaryDestination[] = "Scan destination: ";
inline constexpr char SummaryProject[] = "Current open project\n\n";
inline constexpr char SummaryFolder[] = "Folder \"%1\"\n\n";
inline constexpr char SummaryBackupDir[] = "Backup dir: \"%1\"\n\n";
inline constexpr char SummaryWriteLog[] = "Write log file\n\n";
inline constexpr char SummaryViewLog[] = "View log afer replace\n\n";
inline constexpr char SummaryUnits[] = "Units list:\n";
inline constexpr char SummaryMissingUnits[] = "\nNot found, left out:\n";
inline constexpr char SummaryConnectionDefs[] = "Connection Definition File:\n\n";
inline constexpr char SummaryDriverConf[] = "Driver configuration  File:\n\n";
inline constexpr char SummaryFileEnd[] = "\n\r";

}  // namespace vex::wiztext
