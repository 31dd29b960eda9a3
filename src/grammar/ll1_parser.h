// LL(1) grammar engine: a top-down parser whose grammar is given at run time as rule strings.
//
// Rule syntax: "<name>" + one separator character + body; the body's alternatives are separated
// by "|"; "\NNN" (decimal) and "\c" are escapes.  The rule text is lower-cased (ASCII) before
// anything else, so rules and matching are case-insensitive.  Inside an alternative, "<x...>" is
// a reference: "<*...>" a built-in terminal class, any other a nonterminal.
//
// Parsing is ordered choice with backtracking: the alternatives of a nonterminal are tried in
// their prepared order, the first that matches completely wins, a nonterminal that matched is
// never re-entered to match differently, and a failed alternative leaves no trace.
//
// How it is built (the observable behaviour is that of plain recursive descent):
// - Rules are prepared once (empty alternatives expanded into their users, alternatives
//   ordered) and compiled into sequences of literal runs, terminal and nonterminal references.
// - The descent runs on an explicit stack, so input size and nesting depth never touch the C++
//   stack; a parse deeper than kMaxParseDepth frames raises EGrammarError.
// - Work that plain backtracking repeats is not repeated:
//   * a nonterminal that failed at a position fails there again without being run (matching
//     does not depend on the subclass's data, and a failed nonterminal leaves no trace);
//   * a nonterminal from which no observed rule is reachable ("pure") has its end position
//     remembered per start position;
//   * when an alternative fails at item k, the next alternatives that share its first items are
//     continued from the shared point with the state reached there (they would reproduce it
//     exactly), or skipped when they would fail at the same item.
//   So each observed rule runs as often as plain descent needs it at most, usually once.
// - Literals are compared with the input ASCII-case-insensitively on the fly; the input is not
//   copied.  Text is bytes (UTF-8 in this system); positions are one-based byte offsets.
//
// Extension points for subclasses (the form parser is one):
// - GetTerminalSet: more built-in terminal classes.
// - RuleTag / BeforeRule / AfterRule: observe chosen nonterminals.  AfterRule(Tag, false) must
//   leave the subclass's data as it was before BeforeRule(Tag): a failed nonterminal leaves no
//   trace, which the engine relies on.
// - SaveState / RestoreState: the subclass's own parse data that rolls back with the position
//   (the engine keeps the position itself).  Slots are small integers reused across parses, so a
//   subclass keeps its saved data in a vector indexed by slot: no allocation per saved state.
// - BeforeParse / AfterParse: reset before a parse and react to its result.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/errors.h"

namespace vex {

// Malformed rules and unknown nonterminals (messages "Cannot add rule. Invalid rule format."
// and "Unknown nonterminal: <name>"), and parses nested beyond kMaxParseDepth.
class EGrammarError : public EVexError {
 public:
  using EVexError::EVexError;
};

using TCharSet = std::bitset<256>;

// The engine's own parse state: the one-based position of the next input character.
struct TParseState {
  int CurPos = 1;
};

class TLL1Parser {
 public:
  // Frames of the explicit parse stack beyond which a parse is abandoned with EGrammarError.
  static constexpr std::size_t kMaxParseDepth = 1'000'000;

  TLL1Parser();
  virtual ~TLL1Parser();
  TLL1Parser(const TLL1Parser&) = delete;
  TLL1Parser& operator=(const TLL1Parser&) = delete;

  // Adds one rule; throws EGrammarError "Cannot add rule. Invalid rule format." for a rule
  // without a ">" before its last character or ending in "\".  Not allowed once prepared.
  void AddRule(std::string_view Rule);
  void ClearRules();

  // Parses InpStr from the one-based position Pos against StartRule; on success Pos is moved
  // behind the matched text.  InpStr must stay alive as long as the subclass uses its results.
  bool ParseString(std::string_view InpStr, std::string_view StartRule, int& Pos);

  // Prepares the rules (done by the first ParseString; idempotent).
  void PrepareRules();
  bool RulesPrepared() const { return FRulesPrepared; }
  // The alternatives of a nonterminal as texts (prepared order once prepared); empty when the
  // name is unknown.  For inspection and tests.
  std::vector<std::string> RuleAlternatives(std::string_view Name) const;

  // Plain backtracking: every alternative tried from its beginning, nothing remembered, no
  // look at the next character.  The reference behaviour, for tests and benchmarks.
  void SetPlainBacktracking(bool Plain) { FPlain = Plain; }

  TParseState& State() { return FState; }
  const TParseState& State() const { return FState; }
  std::string_view InputStr() const { return FInput; }

  // -1 after a successful parse; the start position after a failed one.
  int ErrorPos = 0;
  std::string ErrorStr;

 protected:
  // The character set of a built-in terminal reference (such as "<*digits>") and whether it
  // matches exactly one character (Single) or one or more.  Returns false for an unknown name.
  // A subclass handles its own names and passes the rest on.
  virtual bool GetTerminalSet(std::string_view Name, TCharSet& Set, bool& Single) const;

  // Asked once per nonterminal when the rules are prepared: a non-zero tag makes the engine call
  // BeforeRule/AfterRule with that tag around every parse of that nonterminal.
  virtual int RuleTag(std::string_view Name) const;
  virtual void BeforeRule(int Tag);
  virtual void AfterRule(int Tag, bool Matched);

  virtual void SaveState(std::size_t Slot);
  virtual void RestoreState(std::size_t Slot);

  virtual void BeforeParse();
  virtual void AfterParse(bool& Result);

 private:
  struct TRuleText;
  struct TItem;
  struct TAlt;
  struct TRule;
  struct TScan;
  struct TFrame;
  class TMemo;

  enum class TCall { kPushed, kMatched, kFailed };

  TRuleText& RuleEntry(std::string_view Name);
  const TRuleText* FindRuleText(std::string_view Name) const;
  void ExpandEmptyAlternatives();
  void OrderAlternatives();

  // Compiling the prepared rules, phase by phase.
  void Compile();
  void CompileItems();
  void ComputeFirstSets();
  void BuildTables();
  void BuildAltMasks();
  void BuildSharedPrefixes();
  bool ItemNullable(const TItem& It) const;
  TCharSet ItemFirst(const TItem& It) const;

  // The descent and its steps.
  bool Run(std::uint32_t StartRule);
  int Peek() const;
  std::uint64_t MemoKey(std::uint32_t Rule) const;
  std::uint16_t Shared(const TRule& Rule, std::uint32_t I, std::uint32_t J) const;
  bool MatchTerminal(const TItem& It);
  bool MatchLeaf(const TRule& Rule);
  bool StartAt(TFrame& F, std::uint32_t Alt, std::uint32_t Start) const;
  void RestoreEntry(const TFrame& F, const TRule& Rule);
  bool NextAlternative(TFrame& F, std::uint32_t Failed, std::uint32_t K, bool NoneTried);
  TCall Call(std::uint32_t Rule);

  std::vector<TRuleText> FGramm;  // sorted by name, case-insensitively
  bool FRulesPrepared = false;
  bool FPlain = false;
  TParseState FState;
  std::string_view FInput;

  // Compiled grammar.
  std::vector<TRule> FRules;      // same order as FGramm
  std::vector<TAlt> FAlts;
  std::vector<TItem> FItems;
  std::string FLiterals;          // pool of literal runs
  std::vector<TCharSet> FSets;    // terminal classes and first sets
  std::vector<std::array<bool, 257>> FTables;  // FSets as lookup tables; entry 256 (no character) false
  std::vector<TScan> FScans;                    // per entry of FSets
  std::vector<std::uint64_t> FAltMasks;  // per rule of up to 64 alternatives and next character
                                         // (256: none): the alternatives that can start there
  std::vector<std::uint16_t> FShared;  // per rule: n x n shared item prefixes of its alternatives
  std::vector<std::string> FUnknown;   // names of referenced but undefined nonterminals

  std::vector<TFrame> FStack;
  std::unique_ptr<TMemo> FMemo;
};

}  // namespace vex
