#include "engine/replacer.h"

#include "engine/expert_res.h"
#include "forms/form_parser.h"
#include "host/shell.h"

#include <algorithm>
#include <cassert>

namespace vex {

TComponentReplacer::TComponentReplacer(TFormParserClass FormParserClass, std::string_view OldUsesUnit,
                                       std::string NewUsesList, TReplaceOptions& AReplaceOptions)
    : FFormParserClass(FormParserClass),
      FFormParser(FormParserClass()),
      FOldUsesUnit(UpperCase(OldUsesUnit)),
      FNewUsesList(std::move(NewUsesList)),
      FReplaceOptions(AReplaceOptions) {
  OnViewLog = ShellOpen;
  FFormParser->OnGetPropertyValue = [this](std::string_view PropName, std::string_view OldPropValue) {
    return FormParserGetPropertyValue(PropName, OldPropValue);
  };
  FLog.Header = AReplaceOptions.Caption() + std::string(res::sLogHeaderSuffix);
  FLog.CreationTimeString = std::string(res::sLogCreatedAt);
  FLog.EmptyLineAfterString = true;
}

TComponentReplacer::~TComponentReplacer() = default;

void TComponentReplacer::AddReplacePair(std::string_view OldComp, std::string_view NewComp) {
  FNewComps.emplace_back(NewComp);
  const auto at = std::lower_bound(FOldComps.begin(), FOldComps.end(), OldComp,
                                   [](const TOldComp& c, std::string_view name) { return CompareText(c.Name, name) < 0; });
  if (at != FOldComps.end() && SameText(at->Name, OldComp)) return;  // the first pair stays in force
  FOldComps.insert(at, TOldComp{std::string(OldComp), static_cast<int>(FNewComps.size() - 1)});
}

void TComponentReplacer::ClearPairs() {
  FNewComps.clear();
  FOldComps.clear();
}

std::optional<std::string_view> TComponentReplacer::FindNewName(std::string_view OldName) const {
  const auto at = std::lower_bound(FOldComps.begin(), FOldComps.end(), OldName,
                                   [](const TOldComp& c, std::string_view name) { return CompareText(c.Name, name) < 0; });
  if (at == FOldComps.end() || !SameText(at->Name, OldName)) return std::nullopt;
  return FNewComps[static_cast<std::size_t>(at->Tag)];
}

std::unique_ptr<TFormParser> TComponentReplacer::MakeFormParser() const {
  std::unique_ptr<TFormParser> parser = FFormParserClass();
  parser->OnGetPropertyValue = FFormParser->OnGetPropertyValue;
  parser->ConnectionDefFileName = FFormParser->ConnectionDefFileName;
  parser->DriverConfFileName = FFormParser->DriverConfFileName;
  return parser;
}

std::string TComponentReplacer::GetNewName(std::string_view, std::string_view NewName) { return std::string(NewName); }

std::string TComponentReplacer::FormParserGetPropertyValue(std::string_view PropName, std::string_view OldPropValue) {
  assert(PropName == "DatabaseName" && "the alias lookup serves DatabaseName only");
  (void)PropName;
  return FDBList.Value(OldPropValue);
}

}  // namespace vex
