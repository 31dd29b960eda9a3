// The migration report: what a replace run translated, dropped and collected, object by object
// and unit by unit, and what it leaves to a person.  The conversions record the facts (the form
// parser's property outcomes, the units' replacements); this module sorts them out and writes
// them as Markdown (Wiz_Report.md) or as JSON (schema "vexmigrate-report", version 1, described
// in the README).
#pragma once

#include "forms/form_parser.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vex {

// One converted object of a form.
struct TObjectReport {
  std::string Name, OldClass, NewClass;
  int Line = 0;         // of its header in the form text
  bool Rebuilt = true;  // false: the grammar did not take it, only its class was renamed
  std::vector<TPropertyOutcome> Properties;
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
};
struct TReportHand {
  std::string File, Object, What, Detail;
};

// The report is written file by file as the run commits them: each file's section is rendered
// at once, in the format chosen at the start, and only the totals and the items that need a
// hand stay structured, so the memory it holds is about the size of its text.
class TMigrationReport {
 public:
  // Starts an empty report on a run of TargetFolder (paths are written relative to it).
  void Start(std::string TargetFolder, bool DryRun, bool Json, std::vector<TSkippedFile> Skipped);
  // Adds a file the run converted, in run order: what it changed when Changed, and what of it
  // needs a hand in any case (objects left as they were, forms its directives name elsewhere).
  void AddFile(const TFileReport& File, bool Changed);
  // A form in the folder that no converted unit names.
  void AddFormNotReached(const std::string& FileName);
  // Puts the whole report together, once every file and form is added.
  void Finish();
  const std::string& Text() const { return FText; }

 private:
  std::string Relative(const std::string& FileName) const;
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
  std::string FForms, FUnits;  // the rendered sections (JSON: the array items)
  std::string FText;
};

// How a property came through: kept as it was, translated into other properties or options,
// or dropped.
enum class TPropertyFate { Kept, Translated, Dropped };
TPropertyFate FateOf(const TPropertyOutcome& Outcome);

}  // namespace vex
