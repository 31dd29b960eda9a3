// The migration report: what a replace run translated, dropped and collected, object by object
// and unit by unit, and what it leaves to a person.  The conversions record the facts (the form
// parser's property outcomes, the units' replacements); this module sorts them out and writes
// them as Markdown (Wiz_Report.md) or as JSON (schema "vexmigrate-report", version 1, described
// in the README).
#pragma once

#include "forms/form_parser.h"

#include <string>
#include <string_view>
#include <vector>

namespace vex {

// One converted object of a form.
struct TObjectReport {
  std::string Name, OldClass, NewClass;
  int Line = 0;          // of its header in the form text
  bool Rebuilt = true;   // false: the grammar did not take it, only its class was renamed
  std::vector<TPropertyOutcome> Properties;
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
  std::string FileName;     // full path
  bool IsForm = false;
  bool Binary = false;      // a resource-wrapped binary form
  int Changes = 0;
  std::vector<TObjectReport> Objects;   // forms
  std::vector<TUsesAddition> Uses;      // units: what the uses clauses gained
  std::vector<TNameReplacement> Names;  // units: class names replaced, first occurrence order

  // Records one replaced name of a unit at a line.
  void AddReplacement(std::string_view OldName, std::string_view NewName, int Line);
};

// A file the run did not convert, and why.
struct TSkippedFile {
  std::string FileName, Reason;
};

class TMigrationReport {
 public:
  std::string TargetFolder;  // paths are written relative to it
  bool DryRun = false;
  std::vector<TFileReport> Files;            // changed files, in run order
  std::vector<TSkippedFile> Skipped;         // units left out of the run
  std::vector<std::string> FormsNotReached;  // forms in the folder that no converted unit names

  void Clear();
  std::string Markdown() const;
  std::string Json() const;
  // The report in the format its file name asks for: JSON for ".json", else Markdown.
  std::string Render(std::string_view FileName) const;
};

// How a property came through: kept as it was, translated into other properties or options,
// or dropped.
enum class TPropertyFate { Kept, Translated, Dropped };
TPropertyFate FateOf(const TPropertyOutcome& Outcome);

}  // namespace vex
