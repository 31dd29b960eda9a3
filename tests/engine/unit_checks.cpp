/*
 * Reads converted Pascal units and form texts token by token through TPasParser and tallies what
 * the conversion left in them. CheckConvertedTree drives the rest: it sorts the files by
 * extension, holds the uses clauses of each unit against the replacer's rules, and collects old
 * class names from units and forms alike. The units are gathered on the way and go in one batch to
 * an external helper, which TUnitParser builds with fpc at first use. Without that helper the
 * token checks still run, and the parse figure stays at -1. Describe turns the figures into one
 * line of text.
 */
#include "unit_checks.h"

#include "common/fpc_oracle.h"
#include "common/test_env.h"
#include "pascal/pas_parser.h"
#include "support/string_utils.h"

#include <sstream>

namespace vex::test {

namespace fs = std::filesystem;

namespace {

// The extension is upper-cased first, so Main.pas and MAIN.PAS both count as units.
// CheckConvertedTree reads whatever fails this test as a form.
bool IsUnitPath(const std::string& path) {
  const std::string ext = UpperCase(fs::path(path).extension().string());
  return ext == ".PAS" || ext == ".DPR";
}

// Whether a class name has one of the blank-separated prefixes, but none of the longer ones
// that another library uses (TADO of ADO beside TAD of AnyDAC).
bool HasLibraryPrefix(std::string_view name, std::string_view prefixes) {
  // TADOQuery also fits the prefix TAD, since an upper-case O follows it. TADO names are therefore
  // settled here, by whether the list itself holds TADO, and never reach the loop.
  if (StartsWithText(name, "TADO")) return prefixes.find("TADO") != std::string_view::npos;
  for (std::size_t start = 0; start < prefixes.size();) {
    // With no blank left, find gives npos, and min turns that into the end of the list, so the
    // last prefix is read too. "TAD TFD" gives TAD from 0 to 3, then TFD from 4 to 7.
    const std::size_t blank = std::min(prefixes.find(' ', start), prefixes.size());
    const std::string_view prefix = prefixes.substr(start, blank - start);
    // An upper-case letter must follow the prefix: TIB accepts TIBQuery but not Tiber or TIBx. The
    // size test keeps the index in range, and an empty prefix, from an empty list or two blanks in
    // a row, matches nothing.
    if (!prefix.empty() && name.size() > prefix.size() && name.starts_with(prefix) &&
        std::isupper(static_cast<unsigned char>(name[prefix.size()])))
      return true;
    start = blank + 1;
  }
  return false;
}

// A name the replacer can convert counts as convertible even when it has a library prefix, so no
// name lands in both sets.
void Note(TOldClasses& found, std::string_view name, const TComponentReplacer& replacer, std::string_view prefixes) {
  if (replacer.FindNewName(name) || replacer.FindNewFieldName(name))
    found.Convertible.emplace(name);
  else if (HasLibraryPrefix(name, prefixes))
    found.OfTheLibrary.emplace(name);
}

}  // namespace

std::map<std::string, int> UsesCounts(std::string_view UnitText) {
  std::map<std::string, int> counts;
  TPasParser lexer(UnitText);
  bool inUses = false, expectName = false, afterDot = false;
  std::string name;
  auto endName = [&] {
    // Runs at each comma and semicolon; the empty test keeps a clause without a name from counting
    // an empty key.
    if (!name.empty()) ++counts[UpperCase(name)];
    name.clear();
  };
  std::string_view lexeme;
  for (TLexeme code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    if (code == LexKeywordUses) {
      inUses = expectName = true;
    } else if (!inUses) {
      continue;
    } else if (code == LexIdentifier && (expectName || afterDot)) {
      if (afterDot) name += '.';
      name += lexeme;
      // Once a part is taken, further identifiers are ignored until a dot or a comma. Data.DB is
      // thus joined to one name, while words after the name add nothing to it.
      expectName = afterDot = false;
    } else if (code == LexSymbolDot) {
      afterDot = !name.empty();
    } else if (code == LexSymbolComma) {
      endName();
      expectName = true;
    } else if (code == LexSymbolSemicolon) {
      endName();
      inUses = false;
    } else if (code == LexIdentifier) {
      afterDot = false;  // "in 'File.pas'"
    }
  }
  return counts;
}

// Names inside a uses clause are units, not classes, so they are skipped up to the semicolon.
// Every other identifier is tried, wherever it stands in the code.
TOldClasses OldClassesOfUnit(std::string_view UnitText, const TComponentReplacer& Replacer,
                             std::string_view LibraryPrefix) {
  TOldClasses found;
  TPasParser lexer(UnitText);
  bool inUses = false;
  std::string_view lexeme;
  for (TLexeme code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    if (code == LexKeywordUses) inUses = true;
    if (code == LexSymbolSemicolon) inUses = false;
    if (code == LexIdentifier && !inUses) Note(found, lexeme, Replacer, LibraryPrefix);
  }
  return found;
}

TOldClasses OldClassesOfForm(std::string_view FormText, const TComponentReplacer& Replacer,
                             std::string_view LibraryPrefix) {
  TOldClasses found;
  TPasParser lexer(FormText);
  int header = 0;  // identifiers since the last object keyword: the name, then the class
  std::string_view lexeme;
  for (TLexeme code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    if (code == LexKeywordObject || code == LexKeywordInherited || code == LexKeywordInline)
      header = 1;
    else if (code == LexIdentifier && header == 1)
      header = 2;
    else if (code == LexIdentifier && header == 2) {
      // For "object Q: TQuery" the keyword sets header to 1, Q moves it to 2, and TQuery is noted
      // here. Going back to 0 keeps identifiers in the property lines out until the next header.
      Note(found, lexeme, Replacer, LibraryPrefix);
      header = 0;
    }
  }
  return found;
}

TUnitParser& TUnitParser::Instance() {
  // The static is made on the first call, so fpc runs at most once per program and later callers
  // share the result.
  static TUnitParser parser;
  return parser;
}

TUnitParser::TUnitParser() {
  if (RunCommand("command -v fpc >/dev/null 2>&1") != 0) {
    FReason = "fpc is not installed";
    return;
  }
  FHelper = BuildFpcProgram(FixturesDir().parent_path() / "engine" / "unit_parse_oracle.pas", FBuild.path(), FReason);
  if (FHelper.empty()) FReason = "the unit parser did not build (fp-units-fcl holds fcl-passrc):\n" + FReason;
}

std::map<std::string, std::string> TUnitParser::Failures(const std::vector<std::string>& Files) const {
  std::map<std::string, std::string> failures;
  if (Files.empty()) return failures;
  TempDir tmp;
  std::string list;
  for (const std::string& file : Files) (list += file) += '\n';
  WriteFile(tmp.path() / "list", list);
  std::string out;
  RunCommand("'" + FHelper.string() + "' '" + (tmp.path() / "list").string() + "'", &out);
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("FAIL ")) continue;
    // The colon belongs to the comparison, so a path that merely begins like another does not
    // match. For "FAIL /a.pas: bad" the path has 6 characters, and the message starts at 5 + 6 + 2
    // = 13.
    for (const std::string& file : Files)
      if (line.compare(5, file.size() + 1, file + ":") == 0) failures[file] = line.substr(5 + file.size() + 2);
  }
  return failures;
}

std::string TTreeChecks::Describe() const {
  std::ostringstream out;
  out << "units naming the new units exactly once " << NamingNewUnitsOnce << " of " << Units << "; units parsing ";
  if (Parsing < 0)
    out << "not checked";
  else
    out << Parsing << " of " << Units;
  out << "; forms still naming a converted class " << FormsNamingOldClasses << ", units " << UnitsNamingOldClasses;
  if (!LibraryClassesLeft.empty()) {
    out << "; classes of the old library no pair converts:";
    for (const std::string& name : LibraryClassesLeft) out << ' ' << name;
  }
  return out.str();
}

TTreeChecks CheckConvertedTree(const std::vector<std::string>& ChangedFiles, const TComponentReplacer& Replacer,
                               std::string_view LibraryPrefix) {
  TTreeChecks checks;
  std::vector<std::string> units;
  for (const std::string& file : ChangedFiles) {
    const std::string text = ReadFile(file);
    if (!IsUnitPath(file)) {
      const TOldClasses old = OldClassesOfForm(text, Replacer, LibraryPrefix);
      checks.LibraryClassesLeft.insert(old.OfTheLibrary.begin(), old.OfTheLibrary.end());
      if (!old.Convertible.empty()) {
        ++checks.FormsNamingOldClasses;
        checks.Faults += file + ": names " + *old.Convertible.begin() + "\n";
      }
      continue;
    }
    units.push_back(file);
    ++checks.Units;
    const std::map<std::string, int> counts = UsesCounts(text);
    bool once = true;
    for (const TUsesRule& rule : Replacer.UsesRules())
      for (const std::string& unit : rule.NewUnits) {
        const auto at = counts.find(UpperCase(unit));
        // A unit that is absent and one that is named twice both fail; the fault line gives the
        // count, 0 or 2.
        if (at == counts.end() || at->second != 1) {
          once = false;
          checks.Faults +=
              file + ": names " + unit + " " + std::to_string(at == counts.end() ? 0 : at->second) + " times\n";
        }
      }
    checks.NamingNewUnitsOnce += once;
    const TOldClasses old = OldClassesOfUnit(text, Replacer, LibraryPrefix);
    checks.LibraryClassesLeft.insert(old.OfTheLibrary.begin(), old.OfTheLibrary.end());
    if (!old.Convertible.empty()) {
      ++checks.UnitsNamingOldClasses;
      checks.Faults += file + ": names " + *old.Convertible.begin() + "\n";
    }
  }
  const TUnitParser& parser = TUnitParser::Instance();
  if (parser.Available()) {
    const auto failures = parser.Failures(units);
    // Failures are keyed by file, so several messages about one unit lower the figure by one only.
    checks.Parsing = checks.Units - static_cast<int>(failures.size());
    for (const auto& [file, message] : failures) checks.Faults += file + ": does not parse: " + message + "\n";
  }
  return checks;
}

}  // namespace vex::test
