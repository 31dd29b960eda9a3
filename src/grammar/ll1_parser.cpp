#include "grammar/ll1_parser.h"

namespace vex {

struct TLL1Parser::TRuleText {
  std::string Name;
  std::vector<std::string> Alts;
};
struct TLL1Parser::TItem {};
struct TLL1Parser::TAlt {};
struct TLL1Parser::TRule {};
struct TLL1Parser::TFrame {};
class TLL1Parser::TMemo {};

TLL1Parser::TLL1Parser() : FMemo(std::make_unique<TMemo>()) {}
TLL1Parser::~TLL1Parser() = default;
void TLL1Parser::AddRule(std::string_view) {}
void TLL1Parser::ClearRules() { FGramm.clear(); }
bool TLL1Parser::ParseString(std::string_view InpStr, std::string_view, int& Pos) {
  FInput = InpStr;
  ErrorPos = Pos;
  return false;
}
void TLL1Parser::PrepareRules() { FRulesPrepared = true; }
std::vector<std::string> TLL1Parser::RuleAlternatives(std::string_view) const { return {}; }
bool TLL1Parser::GetTerminalSet(std::string_view, TCharSet&, bool&) const { return false; }
int TLL1Parser::RuleTag(std::string_view) const { return 0; }
void TLL1Parser::BeforeRule(int) {}
void TLL1Parser::AfterRule(int, bool) {}
void TLL1Parser::SaveState(std::size_t) {}
void TLL1Parser::RestoreState(std::size_t) {}
void TLL1Parser::BeforeParse() {}
void TLL1Parser::AfterParse(bool&) {}

}  // namespace vex
