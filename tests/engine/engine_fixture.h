// Replacers for the engine tests: a kind's pairs and uses units over the base form parser, so
// the tests see the engine's own behaviour and not the property translations.
#pragma once

#include "engine/replacer.h"
#include "forms/form_parser.h"

#include "common/crlf.h"
#include "vexabase/kinds_table.h"
#include "vexabase/target_classes.h"
#include "vexabase/vex_replacer.h"

#include <memory>
#include <string>

namespace vex::test {

inline std::unique_ptr<TComponentReplacer> MakeKindReplacer(int kind, TReplaceOptions& options) {
  RegisterTargetClasses();
  const TKindDef& def = kKinds[static_cast<std::size_t>(kind)];
  auto replacer = std::make_unique<TComponentReplacer>(MakeFormParser<TFormParser>, def.OldUsesUnit,
                                                       std::string(def.NewUsesList), options);
  AddKind(*replacer, kind);
  replacer->OnViewLog = nullptr;
  return replacer;
}

}  // namespace vex::test
