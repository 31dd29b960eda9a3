#include "engine/replacer.h"

#include "engine/expert_res.h"
#include "forms/form_parser.h"
#include "host/shell.h"

#include <algorithm>
#include <cassert>

namespace vex {

namespace {

std::uint64_t NameShapeBit(std::string_view Name) { return std::uint64_t{1} << std::min<std::size_t>(Name.size(), 63); }

}  // namespace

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
  if (OldComp.empty()) return;
  FOldComps.try_emplace(std::string(OldComp), FNewComps.size() - 1);  // the first pair stays in force
  FOldCompShapes[static_cast<unsigned char>(AsciiUpper(OldComp[0]))] |= NameShapeBit(OldComp);
}

void TComponentReplacer::ClearPairs() {
  FNewComps.clear();
  FOldComps.clear();
  FOldCompShapes.fill(0);
}

std::optional<std::string_view> TComponentReplacer::FindNewName(std::string_view OldName) const {
  if (OldName.empty() ||
      (FOldCompShapes[static_cast<unsigned char>(AsciiUpper(OldName[0]))] & NameShapeBit(OldName)) == 0)
    return std::nullopt;
  const auto at = FOldComps.find(OldName);
  if (at == FOldComps.end()) return std::nullopt;
  return FNewComps[at->second];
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
