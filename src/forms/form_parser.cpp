#include "forms/form_parser.h"

namespace vex {

TFormParser::TFormParser() = default;
TFormParser::~TFormParser() = default;
std::string TFormParser::MakeObject(int) { return {}; }
std::vector<std::string_view> TFormParser::NestedObjects() const { return {}; }
std::vector<std::string> TFormParser::SplitValueLines(std::string_view) { return {}; }
void TFormParser::ProcessProperty(std::string_view, std::string_view) {}
std::string_view TFormParser::TypeName() const { return {}; }
std::string_view TFormParser::ObjName() const { return {}; }
std::string_view TFormParser::ObjKeyWord() const { return {}; }
void TFormParser::AppendProp(std::string Name, std::vector<std::string> Lines) {
  FProps.push_back({std::move(Name), std::move(Lines)});
  FFormState.PropCount = static_cast<int>(FProps.size());
}
void TFormParser::InsertPropLine(std::size_t, std::size_t, std::string) {}
bool TFormParser::GetTerminalSet(std::string_view Name, TCharSet& Set, bool& Single) const {
  return TLL1Parser::GetTerminalSet(Name, Set, Single);
}
int TFormParser::RuleTag(std::string_view) const { return 0; }
void TFormParser::BeforeRule(int) {}
void TFormParser::AfterRule(int, bool) {}
void TFormParser::SaveState(std::size_t) {}
void TFormParser::RestoreState(std::size_t) {}
void TFormParser::BeforeParse() {}
void TFormParser::AfterParse(bool&) {}

}  // namespace vex
