#include "vexabase/vex_replacer.h"

#include "vexabase/kinds_table.h"
#include "vexabase/target_classes.h"
#include "vexabase/vex_form_parser.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <memory>

namespace vex {

namespace {

// The form parser every kind converts its forms with.
constexpr TFormParserClass kVexFormParserClass = MakeFormParser<TVexFormParser>;

// Kinds must not be empty: its first entry gives the uses unit and list for construction, and then
// every kind, the first included, is added in order.
std::unique_ptr<TComponentReplacer> MakeReplacer(std::span<const int> Kinds, TReplaceOptions& Options) {
  assert(!Kinds.empty());
  const TKindDef& first = kKinds[static_cast<std::size_t>(Kinds.front())];
  auto replacer = std::make_unique<TComponentReplacer>(kVexFormParserClass, first.OldUsesUnit,
                                                       std::string(first.NewUsesList), Options);
  for (int kind : Kinds) AddKind(*replacer, kind);
  return replacer;
}

struct TVexKinds {
  TReplaceOptions Options{std::string(kVexSourceName)};
  std::array<std::unique_ptr<TComponentReplacer>, kKindCount> Replacers;

  TVexKinds() {
    RegisterTargetClasses();
    for (int kind = 0; kind < kKindCount; ++kind)
      Replacers[static_cast<std::size_t>(kind)] = MakeReplacer({&kind, 1}, Options);
  }
  ~TVexKinds() {
    // The replacers go first, in kind order; the options they share last.
    for (auto& replacer : Replacers) replacer.reset();
  }
};

TVexKinds& Kinds() {
  // Even a call for the options alone builds every replacer here, once.
  static TVexKinds kinds;
  return kinds;
}

}  // namespace

void AddKind(TComponentReplacer& Replacer, int Kind) {
  const TKindDef& def = kKinds[static_cast<std::size_t>(Kind)];
  TUsesRule& rule = Replacer.AddUsesRule(def.OldUsesUnit, def.NewUsesList);
  for (std::string_view unit : def.LibraryUnits)
    if (std::find(rule.LibraryUnits.begin(), rule.LibraryUnits.end(), unit) == rule.LibraryUnits.end())
      rule.LibraryUnits.emplace_back(unit);
  for (const TClassPair& pair : KindPairs(Kind)) {
    Replacer.AddReplacePair(pair.OldClass, pair.NewClass);
    if (const std::string_view unit = ProviderUnitOf(pair.NewClass); !unit.empty())
      rule.AddClassUnit(pair.NewClass, unit);
  }
  for (std::string_view name : KindUnconvertedClasses(Kind)) Replacer.AddUnconvertedClass(name);
  for (const TClassPair& pair : KindFieldPairs(Kind)) {
    const TTargetClass* standard = FindStandardFieldClass(pair.NewClass);
    assert(standard && "every field pair names a standard field class");
    Replacer.AddFieldPair(pair.OldClass, pair.NewClass,
                          std::vector<std::string>(standard->Properties.begin(), standard->Properties.end()));
  }
}

std::unique_ptr<TComponentReplacer> MakeVexReplacer(std::span<const int> Kinds) {
  return MakeReplacer(Kinds, VexReplaceOptions());
}

TReplaceOptions& VexReplaceOptions() { return Kinds().Options; }

TComponentReplacer& VexReplacer(int Kind) {
  assert(Kind >= 0 && Kind < kKindCount);
  return *Kinds().Replacers[static_cast<std::size_t>(Kind)];
}

}  // namespace vex
