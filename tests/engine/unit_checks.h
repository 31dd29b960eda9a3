// A check over a converted tree's units and forms: does every unit whose class names changed
// name the kind's new units exactly once, does it still parse as Pascal (the Free Pascal source
// parser, fcl-passrc, through a helper built with fpc), and does any converted form or unit
// still name a class that the kind converts?
#pragma once

#include "common/test_env.h"
#include "engine/replacer.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vex::test {

// How often each unit is named in the uses clauses of a unit text (names upper-cased, unit
// scope names kept: "DATA.DB").
std::map<std::string, int> UsesCounts(std::string_view UnitText);

// The identifiers of a unit's code, or the class names of a form's object headers, that the
// replacer would still convert; and the class names that look like the old library's own.
struct TOldClasses {
  std::set<std::string> Convertible;
  std::set<std::string> OfTheLibrary;
};
TOldClasses OldClassesOfUnit(std::string_view UnitText, const TComponentReplacer& Replacer,
                             std::string_view LibraryPrefix);
TOldClasses OldClassesOfForm(std::string_view FormText, const TComponentReplacer& Replacer,
                             std::string_view LibraryPrefix);

// The Free Pascal source parser as an oracle: built once per test program; absent where fpc
// is not installed (Available() false, with the reason).
class TUnitParser {
 public:
  static TUnitParser& Instance();
  bool Available() const { return !FHelper.empty(); }
  const std::string& Reason() const { return FReason; }
  // The files that do not parse, each with the parser's message.
  std::map<std::string, std::string> Failures(const std::vector<std::string>& Files) const;

 private:
  TUnitParser();
  TempDir FBuild;  // the helper's build, removed when the test program ends
  std::filesystem::path FHelper;
  std::string FReason;
};

// The figures of one converted tree.
struct TTreeChecks {
  int Units = 0;                  // converted units
  int NamingNewUnitsOnce = 0;     // of them, naming each new unit of the kind exactly once
  int Parsing = -1;               // of them, read by the Free Pascal parser (-1: no parser)
  int FormsNamingOldClasses = 0;  // converted forms that still name a class the kind converts
  int UnitsNamingOldClasses = 0;
  std::set<std::string> LibraryClassesLeft;  // classes of the old library no pair converts
  std::string Faults;                        // one line per fault

  std::string Describe() const;
};

// Checks the converted files (full paths) of a run with this replacer.  LibraryPrefix: the
// old library's class prefixes, separated by blanks ("TIB"), to find what no pair converts.
TTreeChecks CheckConvertedTree(const std::vector<std::string>& ChangedFiles, const TComponentReplacer& Replacer,
                               std::string_view LibraryPrefix);

}  // namespace vex::test
