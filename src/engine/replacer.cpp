/*
 * Keeps one kind's table of old and new class names and its uses rules, and answers the lookups
 * made against them. Component and field pairs go through AddPair into shared storage, and
 * FindPair reads them back behind a cheap filter on first letter and length. The constructor also
 * makes the form parser, whose alias lookup calls back into the replacer, so a parser must not
 * outlive the replacer that made it.
 */
#include "engine/replacer.h"

#include "engine/expert_res.h"
#include "forms/form_parser.h"
#include "host/shell.h"

#include <algorithm>
#include <cassert>

namespace vex {

namespace {

// Lengths of 63 and more share the top bit, because shifting a 64-bit value by 64 or more is
// undefined.
std::uint64_t NameShapeBit(std::string_view Name) { return std::uint64_t{1} << std::min<std::size_t>(Name.size(), 63); }

bool NamesUnit(std::string_view Pattern, std::string_view Unit) {
  if (Pattern.ends_with('*')) {
    Pattern.remove_suffix(1);
    // The strict size test means "Foo*" matches FooBar but not Foo itself.
    return Unit.size() > Pattern.size() && StartsWithText(Unit, Pattern);
  }
  return SameText(Pattern, Unit);
}

}  // namespace

bool TUsesRule::IsMainUnit(std::string_view Unit) const {
  // With a unit scope name too: Bde.DBTables, Data.Win.ADODB.
  if (SameText(Unit, MainUnit)) return true;
  // The size test comes first because the index would wrap round without it. For Bde.DBTables (12)
  // and DBTables (8) the index is 3, the dot; MyDBTables has no dot there and is refused.
  return Unit.size() > MainUnit.size() && Unit[Unit.size() - MainUnit.size() - 1] == '.' &&
         SameText(Unit.substr(Unit.size() - MainUnit.size()), MainUnit);
}

bool TUsesRule::IsLibraryUnit(std::string_view Unit) const {
  return std::any_of(LibraryUnits.begin(), LibraryUnits.end(),
                     [Unit](const std::string& Pattern) { return NamesUnit(Pattern, Unit); });
}

void TUsesRule::AddClassUnit(std::string_view NewClass, std::string_view Unit) {
  // The first unit given for a class stays. ClassUnitOf compares with case, so another spelling
  // counts as another class.
  if (!ClassUnitOf(NewClass)) ClassUnits.emplace_back(NewClass, Unit);
}

const std::string* TUsesRule::ClassUnitOf(std::string_view NewClass) const {
  for (const auto& [cls, unit] : ClassUnits)
    if (cls == NewClass) return &unit;
  // A pointer returned above refers into ClassUnits, so adding a class unit may invalidate it.
  return nullptr;
}

TComponentReplacer::TComponentReplacer(TFormParserClass FormParserClass, std::string_view OldUsesUnit,
                                       std::string NewUsesList, TReplaceOptions& AReplaceOptions)
    : FFormParserClass(FormParserClass),
      FOldUsesUnit(UpperCase(OldUsesUnit)),
      FNewUsesList(std::move(NewUsesList)),
      FReplaceOptions(AReplaceOptions) {
  OnViewLog = ShellOpen;
  FFormParser = MakeFormParser();
  FLog.Header = AReplaceOptions.Caption() + std::string(res::sLogHeaderSuffix);
  FLog.CreationTimeString = std::string(res::sLogCreatedAt);
  FLog.EmptyLineAfterString = true;
  // Uses the member because the NewUsesList parameter has already been moved from.
  AddUsesRule(OldUsesUnit, FNewUsesList);
}

TComponentReplacer::~TComponentReplacer() = default;

void TComponentReplacer::AddReplacePair(std::string_view OldComp, std::string_view NewComp) {
  AddPair(OldComp, NewComp, false);
}

void TComponentReplacer::AddFieldPair(std::string_view OldField, std::string_view NewField,
                                      std::vector<std::string> Published) {
  AddPair(OldField, NewField, true);
  FHasFieldPairs = true;
  // Unlike the pair of an old name, where the first stays, a repeated new field class takes the
  // latest property list.
  FFieldClassProps.insert_or_assign(std::string(NewField), TNameSet(Published.begin(), Published.end()));
}

void TComponentReplacer::AddUnconvertedClass(std::string_view Name) { FUnconvertedClasses.emplace(Name); }

void TComponentReplacer::AddPair(std::string_view OldName, std::string_view NewName, bool IsField) {
  // FNewComps and FIsFieldPair must grow together, since one index from FOldComps reads both. An
  // empty or repeated old name still adds an entry, which no lookup reaches.
  FNewComps.emplace_back(NewName);
  FIsFieldPair.push_back(IsField);
  if (OldName.empty()) return;
  FOldComps.try_emplace(std::string(OldName), FNewComps.size() - 1);  // the first pair stays in force
  FOldCompShapes[static_cast<unsigned char>(AsciiUpper(OldName[0]))] |= NameShapeBit(OldName);
}

void TComponentReplacer::ClearPairs() {
  FNewComps.clear();
  FIsFieldPair.clear();
  FHasFieldPairs = false;
  FUnconvertedClasses.clear();
  FOldComps.clear();
  FOldCompShapes.fill(0);
}

std::optional<TComponentReplacer::TPairMatch> TComponentReplacer::FindPair(std::string_view OldName) const {
  // A clear bit proves the name absent; a set bit proves nothing. With only TTable stored, TQuery
  // passes (same letter, length 6) and is refused by the hash lookup, while TLabel1 (length 7)
  // stops here.
  if (OldName.empty() ||
      (FOldCompShapes[static_cast<unsigned char>(AsciiUpper(OldName[0]))] & NameShapeBit(OldName)) == 0)
    return std::nullopt;
  const auto at = FOldComps.find(OldName);
  if (at == FOldComps.end()) return std::nullopt;
  // NewName is a view into FNewComps, so it must not be kept across AddPair or ClearPairs.
  return TPairMatch{FNewComps[at->second], FIsFieldPair[at->second]};
}

std::optional<std::string_view> TComponentReplacer::FindNewName(std::string_view OldName) const {
  const auto pair = FindPair(OldName);
  // A name has one pair at most, so a field class is found only through FindNewFieldName.
  if (!pair || pair->IsField) return std::nullopt;
  return pair->NewName;
}

std::optional<std::string_view> TComponentReplacer::FindNewFieldName(std::string_view OldName) const {
  const auto pair = FindPair(OldName);
  if (!pair || !pair->IsField) return std::nullopt;
  return pair->NewName;
}

TUsesRule& TComponentReplacer::AddUsesRule(std::string_view MainUnit, std::string_view NewUsesList) {
  TUsesRule rule{std::string(MainUnit), {}, {}, {}};
  // The list as the kinds table writes it: ", A, B".
  for (std::size_t start = 0; start < NewUsesList.size();) {
    // For ", A, B" the commas at 0 and 3 give an empty piece, skipped, and A; then no comma is
    // found, the size 6 stands in, B is taken and start becomes 7, ending the loop.
    const std::size_t comma = std::min(NewUsesList.find(',', start), NewUsesList.size());
    if (const std::string_view unit = Trim(NewUsesList.substr(start, comma - start)); !unit.empty())
      rule.NewUnits.emplace_back(unit);
    start = comma + 1;
  }
  for (TUsesRule& known : FUsesRules)
    if (SameText(known.MainUnit, rule.MainUnit) && known.NewUnits == rule.NewUnits) return known;
  // The reference points into FUsesRules, so finish with it before adding another rule.
  return FUsesRules.emplace_back(std::move(rule));
}

TFormParserSetup TComponentReplacer::FormParserSetup() {
  // The aliases come from the run; the AnyDAC files from the options as they stand now.
  return {[this](std::string_view PropName, std::string_view OldPropValue) {
            return FormParserGetPropertyValue(PropName, OldPropValue);
          },
          FReplaceOptions.ConnectionDefFileName, FReplaceOptions.DriverConfFileName};
}

std::unique_ptr<TFormParser> TComponentReplacer::MakeFormParser() { return FFormParserClass(FormParserSetup()); }

std::string TComponentReplacer::GetNewName(std::string_view, std::string_view NewName) { return std::string(NewName); }

std::string TComponentReplacer::FormParserGetPropertyValue(std::string_view PropName, std::string_view OldPropValue) {
  assert(PropName == "DatabaseName" && "the alias lookup serves DatabaseName only");
  (void)PropName;
  return FDBList.Value(OldPropValue);
}

TChosenAlias TComponentReplacer::ConnectionOfAlias(std::string_view Alias, std::string_view FormFile) const {
  TChosenAlias chosen{std::string(Alias), {}, FAliases.Choose(Alias, FormFile)};
  // A declaration chosen for this form takes precedence; the run-wide list answers only when there
  // is none.
  chosen.Connection = chosen.Choice.Declaration ? chosen.Choice.Declaration->Connection : FDBList.Value(Alias);
  return chosen;
}

}  // namespace vex
