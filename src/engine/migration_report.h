// The migration report: what a replace run translated, dropped and collected, object by object
// and unit by unit, and what it leaves to a person.  The conversions record the facts (the form
// parser's property outcomes, the units' replacements); this module sorts them out and writes
// them as Markdown (Wiz_Report.md) or as JSON (schema "vexmigrate-report", version 3, described
// in the README).
#pragma once

#include "engine/database_aliases.h"
#include "forms/form_parser.h"
#include "support/file_utils.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vex {

// One converted object of a form.
struct TObjectReport {
  std::string Name, OldClass, NewClass;
  int Line = 0;         // of its header in the form text
  bool Rebuilt = true;  // false: the grammar did not take it, only its class was renamed
  std::vector<TPropertyOutcome> Properties;
  // An object the run made, not one of the form's: the object and property it was made of
  // ("qOrders.ConnectionString"); Line is that object's.
  std::string MadeFrom;
};

// An object of a converted kind's library that no new class stands for: the form keeps it as
// it is.
struct TUnconvertedObject {
  std::string Name, Class;
  int Line = 0;
};

// A persistent field object of a library's own field class that got the standard class.
struct TReplacedField {
  std::string Object;  // the field's name
  std::string OldClass, NewClass;
  std::vector<std::string> DroppedProperties;  // those the standard class does not publish
};

// A resource directive of a unit that names its form in another folder: the run looks for a
// unit's form beside the unit only, so the form is not converted.
struct TFormElsewhere {
  std::string Directive;  // as written
  std::string FormName;   // the form the directive's folder leads to, from the unit's folder
  int Line = 0;
  bool Exists = false;  // FormName is a file
};

// An old class name replaced in a unit, with the lines it was replaced on.
struct TNameReplacement {
  std::string OldName, NewName;
  std::vector<int> Lines;
};

// Units a uses clause gained, at its line.
struct TUsesAddition {
  int Line = 0;
  std::string Units;  // "Vex, StrellBase, StrellMem"
};

// The declaration a form's datasets took for an alias, and the connection they got.
struct TChosenAlias {
  std::string Alias, Connection;
  TAliasChoice Choice;  // no declaration: the connection came from the alias list alone
};

// What the conversion of one file did.
struct TFileReport {
  std::string FileName;  // full path
  bool IsForm = false;
  bool Binary = false;  // a resource-wrapped binary form
  int Changes = 0;
  std::vector<TObjectReport> Objects;           // forms
  std::vector<TUnconvertedObject> Unconverted;  // forms: in text order
  std::vector<TReplacedField> Fields;           // forms: in text order
  std::vector<TUsesAddition> Uses;              // units: what the uses clauses gained
  std::vector<TNameReplacement> Names;          // units: class names replaced, first occurrence order
  std::vector<TFormElsewhere> FormsElsewhere;   // units
  std::vector<TChosenAlias> Aliases;            // forms: each alias its datasets name, once

  // Records one replaced name of a unit at a line.
  void AddReplacement(std::string_view OldName, std::string_view NewName, int Line);
};

// A file the run did not convert, and why.
struct TSkippedFile {
  std::string FileName, Reason;
};

// What the report counts, and an item a person has to see to.
struct TReportTotals {
  int Units = 0, Forms = 0, Objects = 0, RenamedOnly = 0, Unconverted = 0, Fields = 0, Translated = 0, Kept = 0,
      Dropped = 0, Options = 0, Resolved = 0, Unresolved = 0, ClassNames = 0, UsesClauses = 0;
  TReportTotals& operator+=(const TReportTotals& Other);
};
struct TReportHand {
  std::string File, Object, What, Detail;
};

// One file's part of the report, rendered on the worker that converted it: its text, what it
// adds to the totals, and its items that need a hand.
struct TRenderedFile {
  bool IsForm = false, Changed = false;
  std::string Section;  // its text in the forms' or the units' section, when Changed
  TReportTotals Totals;
  std::vector<TReportHand> Hands;
  std::vector<std::string> FormsElsewhere;  // forms it names in another folder, listed as not reached
};

// The report is written file by file as the run commits them: each file's section is rendered
// at once, in the format chosen at the start, and only the totals and the items that need a
// hand stay structured.  The rendered sections go to scratch files beside the report as they
// grow, so the memory it holds stays small however large the report; the head, which needs
// the totals, is written before them when the report is.
class TMigrationReport {
 public:
  // Starts an empty report on a run of TargetFolder (paths are written relative to it).  Its
  // sections are kept in scratch files beside ScratchBeside (the report's file) once they
  // grow; empty ScratchBeside, or a folder that takes no scratch file: in memory.
  void Start(std::string TargetFolder, bool DryRun, bool Json, std::vector<TSkippedFile> Skipped,
             std::string ScratchBeside = {});
  // The run's alias declarations, complete before the first form is rendered: an alias several
  // connections declare needs a hand wherever a dataset names it.  Not owned.
  void UseAliases(const TDatabaseAliases* Aliases) { FAliases = Aliases; }
  // The part of a file the run converted: what it changed when Changed, and what of it needs a
  // hand in any case (objects left as they were, forms its directives name elsewhere).  Reads
  // only what Start set: safe on any thread.
  TRenderedFile Render(const TFileReport& File, bool Changed) const;
  // Adds a rendered file, in run order.
  void Add(TRenderedFile File);
  // A form in the folder that no converted unit names.
  void AddFormNotReached(const std::string& FileName);
  // Puts the head and the tail together, once every file and form is added.
  void Finish();
  // Hands the whole report to Out, a piece at a time, after Finish; false (errno) when a
  // scratch file failed or Out did.
  bool Write(const std::function<bool(std::string_view)>& Out) const;
  // Finishes the report and writes it to the file's temporary on a thread of its own, while
  // the run goes on with its replacements.  Every file operation the file layer may refuse is
  // asked for here, on the caller's thread, so that the run's operations keep their order.
  void StartFile(const std::string& FileName);
  // Puts the file started in place (atomically, flushed later) once it is written; false
  // (errno) when it could not be written.
  bool CommitFile();
  // Removes the scratch files, and a file started and not committed: once the report is
  // written, or when the run fails.  What they held is gone, so a report that had any cannot
  // be written after.
  void Close();

 private:
  // A rendered section: the text not yet moved to its scratch file, and the file.
  struct TSection {
    std::string Text;
    std::unique_ptr<TScratchFile> Scratch;
    bool Empty() const { return Text.empty() && !Scratch; }
  };
  void Spill(TSection& Section);
  bool WriteSection(const TSection& Section, const std::function<bool(std::string_view)>& Out) const;

  std::string Relative(const std::string& FileName) const;
  std::string DeclarationsText(const std::string& Alias) const;
  std::string AmbiguousAlias(const std::string& Alias, const std::string& Connection, const TAliasChoice& choice) const;
  std::string MarkdownHead(const std::vector<TReportHand>& Hands) const;
  std::string MarkdownTail() const;
  std::string JsonHead(const std::vector<TReportHand>& Hands) const;
  std::string JsonTail() const;

  std::string FTargetFolder;
  bool FDryRun = false, FJson = false;
  std::vector<TSkippedFile> FSkipped;
  TReportTotals FTotals;
  std::vector<TReportHand> FHands;
  // Forms already listed as not reached, by the directive that names them elsewhere.
  std::unordered_set<std::string> FFormsElsewhere;
  TSection FForms, FUnits;  // the rendered sections (JSON: the array items)
  std::string FScratchBeside;
  const TDatabaseAliases* FAliases = nullptr;
  // The declarations of each ambiguous alias as its items list them, written once: a tree of
  // many programs declares the same alias in many forms, each with many datasets.
  struct TDeclarationTexts {
    std::mutex Mutex;  // the files' parts are rendered on the workers
    std::unordered_map<std::string, std::string, TTextHash, TSameText> Texts;
  };
  std::unique_ptr<TDeclarationTexts> FDeclarationTexts = std::make_unique<TDeclarationTexts>();
  int FScratchError = 0;     // a scratch file that failed: its text is lost
  std::string FHead, FTail;  // by Finish
  // The file StartFile writes, and how the writing went (0 or errno).
  struct TFileWrite {
    explicit TFileWrite(const std::string& FileName) : File(FileName) {}
    ~TFileWrite() {
      if (Writer.joinable()) Writer.join();
    }
    TAtomicFileWriter File;
    int Error = 0;
    std::thread Writer;
  };
  std::unique_ptr<TFileWrite> FFileWrite;  // last: it goes first, while what it writes is still there
};

// How a property came through: kept as it was, translated into other properties or options,
// or dropped.
enum class TPropertyFate { Kept, Translated, Dropped };
TPropertyFate FateOf(const TPropertyOutcome& Outcome);

}  // namespace vex
