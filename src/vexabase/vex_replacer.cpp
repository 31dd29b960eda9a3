#include "vexabase/vex_replacer.h"

#include "vexabase/kinds_table.h"
#include "vexabase/target_classes.h"
#include "vexabase/vex_form_parser.h"

#include <array>
#include <cassert>
#include <memory>

namespace vex {

namespace {

// The form parser every kind converts its forms with.
constexpr TFormParserClass kVexFormParserClass = MakeFormParser<TVexFormParser>;

struct TVexKinds {
  TReplaceOptions Options{std::string(kVexSourceName)};
  std::array<std::unique_ptr<TComponentReplacer>, kKindCount> Replacers;

  TVexKinds() {
    RegisterTargetClasses();
    for (int kind = 0; kind < kKindCount; ++kind) {
      const TKindDef& def = kKinds[static_cast<std::size_t>(kind)];
      auto replacer = std::make_unique<TComponentReplacer>(kVexFormParserClass, def.OldUsesUnit,
                                                           std::string(def.NewUsesList), Options);
      for (const TClassPair& pair : KindPairs(kind)) replacer->AddReplacePair(pair.OldClass, pair.NewClass);
      Replacers[static_cast<std::size_t>(kind)] = std::move(replacer);
    }
  }
  ~TVexKinds() {
    // The replacers go first, in kind order; the options they share last.
    for (auto& replacer : Replacers) replacer.reset();
  }
};

TVexKinds& Kinds() {
  static TVexKinds kinds;
  return kinds;
}

}  // namespace

TReplaceOptions& VexReplaceOptions() { return Kinds().Options; }

TComponentReplacer& VexReplacer(int Kind) {
  assert(Kind >= 0 && Kind < kKindCount);
  return *Kinds().Replacers[static_cast<std::size_t>(Kind)];
}

}  // namespace vex
