// TComponentReplacer: one source component kind.  Holds the kind's class pairs and uses-clause
// rewrite, the working lists of a run, a form parser and the run log; performs the replace run
// (over the open project or a disk folder) and the restore run.
#pragma once

#include "engine/database_aliases.h"
#include "engine/log_writer.h"
#include "engine/migration_report.h"
#include "engine/replace_options.h"
#include "forms/binary_form.h"
#include "forms/form_parser.h"
#include "support/folder_walk.h"
#include "support/string_utils.h"
#include "support/text_encoding.h"
#include "support/unified_diff.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vex {

class TTextSplicer;
struct TFileConversion;

// Creates a replacer's form parser with its setup; the kinds table passes the Vexabase one.
using TFormParserClass = std::unique_ptr<TFormParser> (*)(TFormParserSetup);
template <class TParser>
std::unique_ptr<TFormParser> MakeFormParser(TFormParserSetup Setup) {
  return std::make_unique<TParser>(std::move(Setup));
}

// The modules of the project open in the IDE, as the replace run sees them in project mode.
class IProjectModules {
 public:
  virtual ~IProjectModules() = default;
  virtual std::string GetProjectName() = 0;       // full path of the project file
  virtual int GetUnitCount() = 0;
  virtual std::string GetUnitName(int Index) = 0;  // full path of a module's file; may be empty
};

// Names compared without regard to case, hashed.
using TNameSet = std::unordered_set<std::string, TTextHash, TSameText>;

// Scan state of the form scanners: the object header being read.
struct TFormObject {
  std::string_view Name;
  std::string_view ClassName;
  std::string_view LastIdent;
  bool ReadingName = false;  // the next identifier is an object name
  bool ReadingType = false;  // the next identifier is a class name
};

// A form or unit text converted in memory.
struct TConvertedText {
  std::string Text;  // UTF-8
  int Changes = 0;
  bool Unchanged = true;  // the text is the input as it was
  std::vector<TReplacedField> ReplacedFields;  // forms: in text order
  std::vector<std::string> UnresolvedAliases;  // forms: dataset aliases no TDatabase defines, once each
  std::vector<TTextEdit> Edits;                // what changed where, in text order
};

// What a kind's converted units must name in their uses clauses, and where it goes.
struct TUsesRule {
  std::string MainUnit;                   // a clause that names it always gets the new units behind it
  std::vector<std::string> NewUnits;      // in the order they are written
  std::vector<std::string> LibraryUnits;  // the kind's own units; "X*" stands for every unit beginning with X
  // New classes declared outside the new units, each with its unit: a unit whose code comes to
  // name the class gets that unit too, before the new units.
  std::vector<std::pair<std::string, std::string>> ClassUnits;

  bool IsMainUnit(std::string_view Unit) const;
  bool IsLibraryUnit(std::string_view Unit) const;
  void AddClassUnit(std::string_view NewClass, std::string_view Unit);
  // The unit of ClassUnits that declares the class, or null.
  const std::string* ClassUnitOf(std::string_view NewClass) const;
};

// A unit or form file as read: its encoding and its text (UTF-8).
struct TFormFile {
  TRCData RCData;
  bool IsResource = false;
  TTextEncoding Encoding;
  std::string Text;
};

// A file that the last replace run converted with changes.
struct TChangedFile {
  std::string FileName;        // the original
  std::string StagedFileName;  // its converted copy in the staging folder
  std::string BackupFileName;  // empty without backups
  int Changes = 0;
};

class TComponentReplacer {
 public:
  TComponentReplacer(TFormParserClass FormParserClass, std::string_view OldUsesUnit, std::string NewUsesList,
                     TReplaceOptions& AReplaceOptions);
  virtual ~TComponentReplacer();
  TComponentReplacer(const TComponentReplacer&) = delete;
  TComponentReplacer& operator=(const TComponentReplacer&) = delete;

  // Pair table.  An old name already present (in any letter case) keeps its first pair.
  void AddReplacePair(std::string_view OldComp, std::string_view NewComp);
  void ClearPairs();
  // Field classes of the kind's library and the standard classes that replace them: in units
  // like the other pairs; in forms, field objects get them without any other translation.
  // Published: the properties the standard class publishes (a field object keeps only these).
  void AddFieldPair(std::string_view OldField, std::string_view NewField, std::vector<std::string> Published);
  // A component class of the kind's library that no new class stands for: a form keeps its
  // objects as they are, and the report names each.
  void AddUnconvertedClass(std::string_view Name);
  // The new component class paired with an old class name (matched without regard to case).
  std::optional<std::string_view> FindNewName(std::string_view OldName) const;
  // The same for a field class.
  std::optional<std::string_view> FindNewFieldName(std::string_view OldName) const;
  // The uses rule of a main unit and new units (an existing one, when kinds share it); the
  // constructor adds the first.
  TUsesRule& AddUsesRule(std::string_view MainUnit, std::string_view NewUsesList);
  const std::vector<TUsesRule>& UsesRules() const { return FUsesRules; }

  // The replace run over the options' destination.  True when it got through and every changed
  // original was replaced; false when one could not be (a failed rename, a file saved since the
  // run read it: see FailedFiles), after every original replaced was put back.  Errors are
  // raised: before the first original is replaced they leave every original as it was;
  // EPartiallyApplied means some are converted and could not be put back.  A run refuses to
  // start (EFileError naming the undo file) when its backup folder holds a run not restored.
  bool PerformReplace();
  // Copies every backup listed in the undo file back over its file.  True when all were
  // copied, or when there was nothing to restore (RestoredFiles empty); false for a refused
  // entry or a missing backup (nothing copied) or a failed copy (see RestoreProblems).  The
  // undo file is untrusted: see restore_run.cpp.  With DryRun nothing is written and
  // RestoredFiles lists what would be.
  bool PerformRestore(const std::string& UndoFile);

  // The text written in code in place of an old class name.
  virtual std::string GetNewName(std::string_view OldName, std::string_view NewName);
  // The form parser's lookup of a database alias: the connection now standing for it.
  std::string FormParserGetPropertyValue(std::string_view PropName, std::string_view OldPropValue);
  // The same for the datasets of a form file: of several connections declaring the alias, the
  // one nearest to the form.
  TChosenAlias ConnectionOfAlias(std::string_view Alias, std::string_view FormFile) const;

  // Conversions of one text (what the run does per file, without the files).
  TConvertedText ConvertFormText(std::string_view Text);
  // The same with a parser of the caller's (made by MakeFormParser), so that several threads can
  // convert forms at once.
  TConvertedText ConvertFormText(std::string_view Text, TFormParser& Parser) const;
  // The same, recording each converted object and what became of its properties in Report.
  TConvertedText ConvertFormText(std::string_view Text, TFormParser& Parser, TFileReport* Report) const;
  // A new form parser of the replacer's class with its setup: the run's alias lookup and the
  // options' AnyDAC files as they stand.
  std::unique_ptr<TFormParser> MakeFormParser();
  TFormParserSetup FormParserSetup();
  // Converts a unit; form files that its resource directives name are appended to FormFiles.
  TConvertedText ConvertSourceText(std::string_view Text, std::string_view SourceFileName,
                                   std::vector<std::string>* FormFiles = nullptr, TFileReport* Report = nullptr);
  // Records the DatabaseName of every TDatabase of a form text in DBList under FormName.Name.
  void CollectDatabaseAliasesFromText(std::string_view Text);
  // The same into another list.
  static void CollectDatabaseAliasesFromText(std::string_view Text, TNameValueList& Aliases);

  TReplaceOptions& ReplaceOptions() const { return FReplaceOptions; }
  TFormParser& FormParser() const { return *FFormParser; }
  const TNameValueList& DBList() const { return FDBList; }
  TNameValueList& DBList() { return FDBList; }
  const std::string& OldUsesUnit() const { return FOldUsesUnit; }
  const std::string& NewUsesList() const { return FNewUsesList; }
  // The project of project mode; not owned.
  void SetProjectModules(IProjectModules* Modules) { FProjectModules = Modules; }

  // Outcome of the last replace run.
  const TNameValueList& UndoList() const { return FUndoList; }
  const std::vector<TChangedFile>& ChangedFiles() const { return FChangedFiles; }
  const std::vector<std::string>& FailedFiles() const { return FFailedFiles; }  // "file (cause)"
  const std::string& UndoFileName() const { return FUndoFileName; }             // empty when the run wrote none
  // Why the log could not be completed after a run that succeeded; empty when it was.
  const std::string& LogFailure() const { return FLogFailure; }
  // The log the last run wrote; empty when it wrote none (no WriteLog, a dry run, or a run that
  // changed nothing, which keeps the log of the run before it).
  const std::string& LogFileName() const { return FLogFileName; }
  // The files the last restore run put back (with DryRun: would put back).
  const std::vector<std::string>& RestoredFiles() const { return FRestoredFiles; }
  int ChangedFilesCount() const { return FChangedFilesCount; }
  // One line "path: why" per file the last replace run skipped (links, FIFOs, devices...).
  const std::vector<std::string>& Warnings() const { return FWarnings; }
  // What the last run translated, dropped and left to a person (with WriteReport), and the
  // migration report file it wrote (empty when none).
  const TMigrationReport& Report() const { return FReport; }
  const std::string& ReportFileName() const { return FReportFileName; }
  // Why the report could not be written after a run that succeeded; empty when it was.
  const std::string& ReportFailure() const { return FReportFailure; }
  // One line "file: cause" per entry the last restore run refused or failed on.
  const std::vector<std::string>& RestoreProblems() const { return FRestoreProblems; }

  // Called before each file of a replace run is converted (the command line shows progress).
  std::function<void(std::size_t Index, std::size_t Count, const std::string& FileName)> OnProgress;
  // Called with each changed file's part of the unified diff of the run (with CollectDiff), in
  // list order, as the run takes the file's conversion: a patch of a large tree is never held
  // in memory whole.  The part is the callee's.
  std::function<void(std::string Part)> OnDiff;
  // Opens the log after a run with ViewLog; the desktop's program by default.
  std::function<bool(std::string_view FileName)> OnViewLog;

 private:
  class TReplaceRun;

  // Reads a whole file; EFileError naming it when it cannot be read.
  static std::string ReadFileBytes(const std::string& FileName);
  // The alias pass: the aliases of the forms that the units of the run named (entries from
  // UnitCount on) and, in project mode, of the forms of the project's other units.
  void CollectDatabaseAliases(std::size_t UnitCount);
  // The aliases a form file's bytes record (any thread).
  TNameValueList DatabaseAliasesOf(std::string_view Bytes, const std::string& FileName) const;
  // The conversion of one file's bytes, on any thread: touches no state of the replacer.
  void ConvertFileBytes(TFileConversion& Job, TFormParser& Parser);
  // A worker's part of one file: reads it, converts it and writes its staged copy.
  void ConvertFile(TFileConversion& Job, TFormParser& Parser);
  // The run's part of one converted file, in list order: log lines, the forms a unit names, the
  // staged copy's file operations.  The number of changes, or nullopt when nothing changed
  // (nothing is staged).
  // Listed: every file of the unit list, so that a form is listed once.
  std::optional<int> CommitFile(TFileConversion& Job, std::unordered_set<std::string>& Listed);
  void LogChanges(int Changes);
  // The log's last lines when the run stops on an error: why.  A log still held (the run stopped
  // before it would change a file) drops them with the others, keeping the log before it.
  void LogStop(std::string_view Reason) noexcept;
  // The report's and the diff's part of one file (report_collection.cpp): recorded on the
  // worker, gathered in list order, the report written once every file is converted.
  // OldText and NewText: the file's text before and after, as Edits describe them.
  void DiffFile(TFileConversion& Job, const TFormFile& File, std::string_view OldText, std::string_view NewText,
                const std::vector<TTextEdit>& Edits) const;
  void RenderReport(TFileConversion& Job) const;  // on the worker
  void CommitReport(TFileConversion& Job);
  // The pre-flight checks (preflight.cpp): each adds what would stop the run to RunProblems,
  // and RefuseRunProblems refuses the run once they have all been made, before any backup.
  // The units of the list that are missing (but with SkipMissing) or cannot be read, which
  // leave the list.
  void CheckUnitList();
  // The report and diff files the options name, when their folder would not take them.
  void CheckOutputFiles();
  // Every changed original that cannot be replaced (Refusals: the errno of each changed file's
  // refusal, 0 for none).
  void CheckReplaceable(const std::vector<int>& Refusals);
  // Every changed file that the run's restore could not put back; false when there is one.
  bool CheckRestoreRoot(const std::string& RunFolder);
  void AddRunProblem(const std::string& FileName, std::string Why);
  // A file's failed read or conversion: raised again unless it names its file.
  void AddRunProblem(const std::exception_ptr& Error);
  // Raises EFileError naming every problem found, Advice on a line after them; nothing when
  // none was found.
  void RefuseRunProblems(std::string_view Advice = {}) const;
  bool ReportWanted() const;  // whether the run writes a report
  void StartReport(const std::string& RunFolder);
  void FinishReport(const std::unordered_set<std::string>& Listed);
  // The report's file is written while the run replaces the originals, and put in place once
  // the run has done what it reports.
  void StartReportFile();
  void CommitReportFile();
  std::string ReportFileOfRun() const;  // where the run's report goes, unless to standard output
  // The pair of an old name: its new name and whether it is a field class.
  struct TPairMatch {
    std::string_view NewName;
    bool IsField = false;
  };
  std::optional<TPairMatch> FindPair(std::string_view OldName) const;
  void AddPair(std::string_view OldName, std::string_view NewName, bool IsField);
  // Gives the field object whose keyword is at Pos and whose class name begins at ClassPos the
  // standard class, keeping only the properties that class publishes.  nullopt when the scan
  // goes on inside the object (only its class changed, or its text does not parse and keeps its
  // properties); else the offset behind the object, whose text was rewritten up to there.
  std::optional<std::size_t> ConvertFieldObject(std::string_view Text, std::size_t Pos, std::size_t ClassPos,
                                                std::string_view ObjectName, std::string_view NewClass,
                                                TFormParser& Parser, TTextSplicer& Splice,
                                                TConvertedText& Result) const;
  // Field objects nested in a rebuilt object: its text from Begin to the end of Out.
  void ConvertNestedFields(std::string& Out, std::size_t Begin, TFormParser& Parser, TConvertedText& Result) const;
  // Steps of the replace run.
  void BuildUnitList();
  // Returns the files the run took: its units and the forms they name.
  std::unordered_set<std::string> ConvertFiles(TReplaceRun& Run, bool Backups);
  // Raises EFileError naming the first changed file whose line the undo file cannot hold: a
  // line break or "=" in its name, or the name of another changed file in another letter case.
  void RefuseUnrepresentableNames() const;
  // Writes the undo file and the journal, then replaces every changed original; false when one
  // could not be (every one replaced is put back).
  bool CopyBackChangedFiles(TReplaceRun& Run, bool Backups);
  // Puts back the first Count replaced originals from their backups; raises EPartiallyApplied,
  // with the failure that stopped the run, when one cannot be put back.
  void PutBackReplaced(TReplaceRun& Run, std::size_t Count, bool Backups, const std::string& Failure);

  // Old class name -> index of its new name in FNewComps.  Hashed: every identifier of every
  // unit is looked up.
  std::unordered_map<std::string, std::size_t, TTextHash, TSameText> FOldComps;
  // Per upper-cased first character, bit min(length, 63) set for each old name: most
  // identifiers are told apart from every old name without hashing them.
  std::array<std::uint64_t, 256> FOldCompShapes{};
  std::vector<std::string> FNewComps;
  std::vector<bool> FIsFieldPair;  // per entry of FNewComps
  bool FHasFieldPairs = false;
  // The published properties of each standard field class.
  std::unordered_map<std::string, TNameSet, TTextHash, TSameText> FFieldClassProps;
  TNameSet FUnconvertedClasses;
  std::vector<TUsesRule> FUsesRules;
  std::vector<std::string> FUnitList;
  TLogWriter FLog;
  int FChangedFilesCount = 0;
  TNameValueList FUndoList;
  TNameValueList FDBList;
  TDatabaseAliases FAliases;  // every declaration the alias pass found, by alias
  TFormParserClass FFormParserClass;
  std::unique_ptr<TFormParser> FFormParser;
  std::string FOldUsesUnit;
  std::string FNewUsesList;
  TReplaceOptions& FReplaceOptions;
  IProjectModules* FProjectModules = nullptr;
  std::vector<TChangedFile> FChangedFiles;
  std::vector<std::string> FFailedFiles;
  TMigrationReport FReport;
  bool FCollectReport = false;
  std::string FRunFolder;  // the target folder: paths of the report and the diff are relative to it
  std::string FReportFileName;
  std::string FReportFailure;
  std::vector<TSkippedFile> FSkippedUnits;  // of the run, for its report
  std::vector<TSkippedEntry> FWalkSkipped;  // what the folder walk of the run passed over
  std::vector<std::string> FWalkForms;      // the forms it found, for the report
  std::string FUndoFileName;
  std::string FLogFailure;
  std::string FLogFileName;
  std::vector<std::string> FRestoredFiles;
  std::vector<std::string> FRestoreProblems;
  std::vector<std::string> FWarnings;
  // What stops the run before it starts, found so far: the file and why.
  struct TRunProblem {
    std::string FileName, Why;
  };
  std::vector<TRunProblem> FRunProblems;
};

// Unit and form file formats.  Text files are decoded by their byte-order mark (UTF-16 LE,
// UTF-8, else the ANSI code page); a form whose first bytes are FF 0A 00 is a resource-wrapped
// binary form and is read through its text.  Their errors name no file, except a binary
// form's, which names FileName and the offset of the damage: the caller names the file once,
// with OnFile, where its work on the file starts.
TFormFile ReadTextFile(std::string_view Bytes, int CodePage);
TFormFile ReadFormFile(std::string_view Bytes, int CodePage, std::string_view FileName);
// The bytes of a converted form in the format it was read in.
std::string FormFileBytes(std::string_view Text, const TFormFile& Format, std::string_view FileName);
// A text in its encoding, with the byte-order mark of the encoding.
std::string TextFileBytes(std::string_view Text, const TTextEncoding& Encoding);

}  // namespace vex
