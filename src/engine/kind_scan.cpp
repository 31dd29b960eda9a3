#include "engine/kind_scan.h"

#include "engine/expert_res.h"
#include "engine/replacer.h"
#include "pascal/pas_parser.h"
#include "support/errors.h"
#include "support/file_utils.h"
#include "support/string_utils.h"

#include <algorithm>
#include <unordered_set>

namespace vex {

namespace {

std::string ReadBytes(const std::string& FileName) {
  auto bytes = ReadWholeFile(FileName);
  if (!bytes) throw EFileError::FromErrno(res::sCannotReadFile, FileName);
  // The string is moved out of the optional, which saves copying a whole file.
  return std::move(*bytes);
}

// A unit of the kind's own library.  (Its main unit is not enough: kinds share one, as IBX
// does BDE's DBTables.)
bool NamesUnitOf(const TComponentReplacer& Kind, std::string_view Unit) {
  const auto& rules = Kind.UsesRules();
  return std::any_of(rules.begin(), rules.end(), [Unit](const TUsesRule& r) { return r.IsLibraryUnit(Unit); });
}

// Whether the uses clauses (Named: every unit they name, upper-cased) name all the Vexabase
// units of one of the kind's rules, as its conversion leaves them.
bool NamesNewUnitsOf(const TComponentReplacer& Kind, const std::unordered_set<std::string>& Named) {
  const auto& rules = Kind.UsesRules();
  return std::any_of(rules.begin(), rules.end(), [&Named](const TUsesRule& r) {
    return std::all_of(r.NewUnits.begin(), r.NewUnits.end(),
                       [&Named](const std::string& unit) { return Named.contains(UpperCase(unit)); });
  });
}

enum class TUnitUse { None, Uses, Converted };

// How the unit uses each kind: its code names the kind's classes, or its uses clauses name the
// kind's units (without the kind's Vexabase units: Uses; with them: Converted).
void ScanUnit(std::string_view Text, const std::vector<const TComponentReplacer*>& Kinds, std::vector<TUnitUse>& Use) {
  TPasParser lexer(Text);
  bool inUses = false;
  std::string unit;  // a unit name of a uses clause, dotted parts joined
  std::vector<bool> namesClass(Kinds.size(), false), namesUnit(Kinds.size(), false);
  std::unordered_set<std::string> named;  // every unit of the uses clauses, upper-cased
  auto endUnit = [&] {
    for (std::size_t k = 0; k < Kinds.size(); ++k)
      if (!unit.empty() && NamesUnitOf(*Kinds[k], unit)) namesUnit[k] = true;
    if (!unit.empty()) named.insert(UpperCase(unit));
    unit.clear();
  };
  std::string_view lexeme;
  bool afterDot = false;
  for (TLexeme code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    switch (code) {
      case LexKeywordUses:
        inUses = true;
        break;
      case LexSymbolDot:
        afterDot = inUses;
        break;
      case LexSymbolComma:
        if (inUses) endUnit();
        break;
      case LexSymbolSemicolon:
        if (inUses) endUnit();
        inUses = false;
        break;
      case LexIdentifier:
        if (inUses) {
          if (unit.empty() || afterDot) unit.append(afterDot ? "." : "").append(lexeme);
          afterDot = false;
          break;
        }
        for (std::size_t k = 0; k < Kinds.size(); ++k)
          if (Kinds[k]->FindNewName(lexeme)) namesClass[k] = true;
        break;
      default:
        break;
    }
  }
  for (std::size_t k = 0; k < Kinds.size(); ++k)
    Use[k] = namesClass[k]                       ? TUnitUse::Uses
             : !namesUnit[k]                     ? TUnitUse::None
             : NamesNewUnitsOf(*Kinds[k], named) ? TUnitUse::Converted
                                                 : TUnitUse::Uses;
}

// Counts, per kind, the objects of its classes in a form text.
void ScanForm(std::string_view Text, const std::vector<const TComponentReplacer*>& Kinds, std::vector<int>& Objects) {
  TPasParser lexer(Text);
  bool readingName = false, readingType = false;
  std::string_view lexeme;
  for (TLexeme code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    // In "object Table1: TTable" the first identifier is taken as the name and the second as the
    // class. Both flags are then off, so the property names that follow are not looked up.
    if (code == LexKeywordObject || code == LexKeywordInherited || code == LexKeywordInline) {
      readingName = true;
    } else if (code == LexIdentifier && readingName) {
      readingName = false;
      readingType = true;
    } else if (code == LexIdentifier && readingType) {
      readingType = false;
      for (std::size_t k = 0; k < Kinds.size(); ++k)
        if (Kinds[k]->FindNewName(lexeme)) ++Objects[k];
    }
  }
}

}  // namespace

std::vector<TKindUse> ScanKindUse(const std::vector<std::string>& Units, const std::vector<std::string>& Forms,
                                  const std::vector<const TComponentReplacer*>& Kinds, int CodePage) {
  std::vector<TKindUse> use(Kinds.size());
  for (const std::string& unit : Units) {
    std::vector<TUnitUse> used(Kinds.size(), TUnitUse::None);
    OnFile(unit, [&] { ScanUnit(ReadTextFile(ReadBytes(unit), CodePage).Text, Kinds, used); });
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      use[k].Units += used[k] == TUnitUse::Uses ? 1 : 0;
      use[k].ConvertedUnits += used[k] == TUnitUse::Converted ? 1 : 0;
    }
  }
  for (const std::string& form : Forms) {
    std::vector<int> objects(Kinds.size(), 0);
    OnFile(form, [&] {
      const TFormFile file = ReadFormFile(ReadBytes(form), CodePage, form);
      ScanForm(std::string_view(file.Text).substr(0, file.Text.find('\0')), Kinds, objects);
    });
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      use[k].Forms += objects[k] > 0 ? 1 : 0;
      use[k].Objects += objects[k];
    }
  }
  return use;
}

}  // namespace vex
