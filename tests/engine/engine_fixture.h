// Replacers for the engine tests: a kind's pairs and uses units over the base form parser, so
// the tests see the engine's own behaviour and not the property translations.
#pragma once

#include "engine/replacer.h"
#include "forms/form_parser.h"

#include "common/crlf.h"
#include "vexabase/kinds_table.h"
#include "vexabase/target_classes.h"
#include "vexabase/vex_replacer.h"

#include <gtest/gtest.h>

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

// Whether a conversion's edits describe its change from Old: in text order, apart, each
// naming where its text stands in the output, the rest of the output being Old's text.
inline ::testing::AssertionResult EditsMakeTheText(std::string_view Old, const TConvertedText& Converted) {
  std::string made;
  std::size_t oldAt = 0, newAt = 0;
  for (const TTextEdit& edit : Converted.Edits) {
    if (edit.OldFrom < oldAt || edit.OldTo < edit.OldFrom || edit.NewFrom < newAt || edit.NewTo < edit.NewFrom ||
        edit.OldTo > Old.size() || edit.NewTo > Converted.Text.size() || edit.NewFrom - newAt != edit.OldFrom - oldAt)
      return ::testing::AssertionFailure() << "edit [" << edit.OldFrom << ", " << edit.OldTo << ") -> [" << edit.NewFrom
                                           << ", " << edit.NewTo << ") is out of order or out of place";
    made.append(Old.substr(oldAt, edit.OldFrom - oldAt));
    made.append(std::string_view(Converted.Text).substr(edit.NewFrom, edit.NewTo - edit.NewFrom));
    oldAt = edit.OldTo, newAt = edit.NewTo;
  }
  made.append(Old.substr(oldAt));
  if (made != Converted.Text)
    return ::testing::AssertionFailure() << "the edits make\n" << made << "\ninstead of\n" << Converted.Text;
  return ::testing::AssertionSuccess();
}

}  // namespace vex::test
