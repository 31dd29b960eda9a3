#include "grammar/ll1_parser.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "support/string_utils.h"

namespace vex {
namespace {

constexpr char kInvalidRuleFormat[] = "Cannot add rule. Invalid rule format.";
constexpr char kUnknownNonterminal[] = "Unknown nonterminal: ";
constexpr int kNoChar = 256;  // what Peek gives past the ends of the input

// Length of the reference that starts at Text[I] ("<" + a character other than "<" and ">" +
// anything up to the next ">", with no "<" in between), or 0 when the character there is a
// literal.
std::size_t ReferenceLength(std::string_view Text, std::size_t I) {
  if (Text[I] != '<' || I + 1 >= Text.size() || Text[I + 1] == '<' || Text[I + 1] == '>') return 0;
  const std::size_t J = Text.find_first_of("<>", I + 2);
  return J != std::string_view::npos && Text[J] == '>' ? J - I + 1 : 0;
}

// 0: the alternative starts with a literal character (or is empty); 1: with a built-in terminal
// reference; 2: with a nonterminal reference.
int StartKind(std::string_view Alt) {
  if (Alt.empty() || ReferenceLength(Alt, 0) == 0) return 0;
  return Alt[1] == '*' ? 1 : 2;
}

// Offset of the next occurrence of Name in Text at or after From, without regard to case.
std::size_t FindText(std::string_view Text, std::string_view Name, std::size_t From) {
  if (Name.empty()) return std::string_view::npos;
  for (std::size_t I = From; I + Name.size() <= Text.size(); ++I)
    if (SameText(Text.substr(I, Name.size()), Name)) return I;
  return std::string_view::npos;
}

void AddUnique(std::vector<std::string>& List, std::string Text) {
  for (const std::string& S : List)
    if (SameText(S, Text)) return;
  List.push_back(std::move(Text));
}

// The alternatives of a rule with every occurrence of the reference Name replaced,
// independently, by each of Subst; equal variants (without regard to case) are kept once.
std::vector<std::string> SubstituteReference(const std::vector<std::string>& Alts,
                                             std::string_view Name,
                                             const std::vector<std::string>& Subst) {
  std::vector<std::string> Result;
  for (const std::string& Alt : Alts) {
    // The alternative as the texts between the occurrences.
    std::vector<std::string_view> Pieces;
    std::size_t From = 0;
    for (std::size_t At; (At = FindText(Alt, Name, From)) != std::string_view::npos;
         From = At + Name.size())
      Pieces.push_back(std::string_view(Alt).substr(From, At - From));
    Pieces.push_back(std::string_view(Alt).substr(From));
    if (Pieces.size() == 1) {
      AddUnique(Result, Alt);
      continue;
    }
    // Odometer over the choices, the first occurrence varying slowest.
    std::vector<std::size_t> Choice(Pieces.size() - 1, 0);
    for (;;) {
      std::string Variant(Pieces[0]);
      for (std::size_t K = 0; K < Choice.size(); ++K) {
        Variant += Subst[Choice[K]];
        Variant += Pieces[K + 1];
      }
      AddUnique(Result, std::move(Variant));
      std::size_t K = Choice.size();
      while (K > 0 && ++Choice[K - 1] == Subst.size()) Choice[--K] = 0;
      if (K == 0) break;
    }
  }
  return Result;
}

// The characters of the input whose lower-case form is the rule literal C.
TCharSet LiteralStartSet(unsigned char C) {
  TCharSet Set;
  if (C >= 'A' && C <= 'Z') return Set;  // an escaped capital: no lower-cased input matches it
  Set.set(C);
  if (C >= 'a' && C <= 'z') Set.set(C - 'a' + 'A');
  return Set;
}

TCharSet CharRange(char From, char To) {
  TCharSet Set;
  for (int C = From; C <= To; ++C) Set.set(C);
  return Set;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Private data

struct TLL1Parser::TRuleText {
  std::string Name;               // "<name>", lower case
  std::vector<std::string> Alts;  // alternative texts, escapes decoded
};

struct TLL1Parser::TItem {
  enum TKind : std::uint8_t { kLiteral, kTerminal, kRule, kUnknown };
  TKind Kind;
  bool Single = false;  // kTerminal: matches exactly one character
  std::uint32_t A = 0;  // kLiteral: offset in FLiterals; kTerminal: set; kRule: rule; kUnknown: name
  std::uint32_t B = 0;  // kLiteral: length
};

struct TLL1Parser::TAlt {
  std::uint32_t FirstItem = 0, ItemCount = 0;
  int FirstSet = -1;  // characters the first item can start with, when it cannot match empty
};

struct TLL1Parser::TRule {
  std::uint32_t FirstAlt = 0, AltCount = 0;
  std::uint32_t SharedOffset = 0;  // into FShared
  int Tag = 0;
  bool Pure = true;      // no observed rule and no unknown reference reachable
  bool Nullable = false;
  bool Leaf = false;     // every alternative made of literals and terminals only
  TCharSet First;        // characters a non-empty match can start with
  std::uint32_t FirstTable = 0;  // First in FTables
};

// How a terminal class of one or more characters is scanned: a class that takes in all but at
// most two characters (such as the characters of a string) is scanned by searching for those.
struct TLL1Parser::TScan {
  int StopCount = -1;  // -1: by the lookup table
  std::array<char, 2> Stops{};
};

struct TLL1Parser::TFrame {
  std::uint32_t Rule;
  std::uint32_t Alt;   // absolute index of the alternative being tried
  std::uint32_t Item;  // absolute index of its next item
  std::uint32_t End;   // absolute index behind its last item
  int Entry;           // position on entry
};

// Recent results of nonterminals by (rule, position): the end position of a success of a pure
// rule, or kFailed.  Re-parses after backtracking happen close to where the first parse was, so
// a small direct-mapped table that stays in the cache catches them; a result it has forgotten is
// simply computed again.  A generation number empties it in constant time.
class TLL1Parser::TMemo {
 public:
  static constexpr int kFailed = -1;

  void Clear() {
    if (++FGeneration == 0) {  // wrapped: forget every stamp
      for (TSlot& S : FSlots) S.Generation = 0;
      FGeneration = 1;
    }
  }

  bool Find(std::uint64_t Key, int& Value) const {
    const TSlot& S = FSlots[Hash(Key)];
    if (S.Generation != FGeneration || S.Key != Key) return false;
    Value = S.Value;
    return true;
  }

  void Store(std::uint64_t Key, int Value) { FSlots[Hash(Key)] = {Key, Value, FGeneration}; }

 private:
  static constexpr std::size_t kSlots = 1 << 12;

  struct TSlot {
    std::uint64_t Key = 0;
    int Value = 0;
    std::uint32_t Generation = 0;
  };

  static std::size_t Hash(std::uint64_t Key) {
    return static_cast<std::size_t>((Key * 0x9E3779B97F4A7C15ull) >> 52) & (kSlots - 1);
  }

  std::vector<TSlot> FSlots = std::vector<TSlot>(kSlots);
  std::uint32_t FGeneration = 1;
};

// ---------------------------------------------------------------------------------------------
// Rules

TLL1Parser::TLL1Parser() : FMemo(std::make_unique<TMemo>()) {}

TLL1Parser::~TLL1Parser() = default;

TLL1Parser::TRuleText& TLL1Parser::RuleEntry(std::string_view Name) {
  auto It = std::lower_bound(FGramm.begin(), FGramm.end(), Name,
                             [](const TRuleText& R, std::string_view N) {
                               return CompareText(R.Name, N) < 0;
                             });
  if (It == FGramm.end() || CompareText(It->Name, Name) != 0)
    It = FGramm.insert(It, TRuleText{std::string(Name), {}});
  return *It;
}

const TLL1Parser::TRuleText* TLL1Parser::FindRuleText(std::string_view Name) const {
  auto It = std::lower_bound(FGramm.begin(), FGramm.end(), Name,
                             [](const TRuleText& R, std::string_view N) {
                               return CompareText(R.Name, N) < 0;
                             });
  return It != FGramm.end() && CompareText(It->Name, Name) == 0 ? &*It : nullptr;
}

void TLL1Parser::AddRule(std::string_view Rule) {
  if (FRulesPrepared) throw std::logic_error("TLL1Parser::AddRule: rules already prepared");
  if (Rule.size() <= 1) return;
  const std::string Text = LowerCase(Rule);
  const std::size_t NameEnd = Text.find('>', 1);
  if (NameEnd == std::string::npos || NameEnd + 1 >= Text.size())
    throw EGrammarError(kInvalidRuleFormat);
  std::vector<std::string>& Alts = RuleEntry(std::string_view(Text).substr(0, NameEnd + 1)).Alts;

  const std::string_view Body = std::string_view(Text).substr(NameEnd + 2);  // separator skipped
  if (Body.empty()) return;
  std::string Alt;
  for (std::size_t I = 0; I < Body.size(); ++I) {
    const char C = Body[I];
    if (C == '|') {
      Alts.push_back(std::move(Alt));
      Alt.clear();
    } else if (C != '\\') {
      Alt += C;
    } else if (++I == Body.size()) {
      throw EGrammarError(kInvalidRuleFormat);
    } else if (Body[I] >= '0' && Body[I] <= '9') {
      unsigned Code = 0;
      for (; I < Body.size() && Body[I] >= '0' && Body[I] <= '9'; ++I)
        Code = (Code * 10 + static_cast<unsigned>(Body[I] - '0')) & 0xFFFFu;
      --I;
      Alt += static_cast<char>(Code & 0xFF);
    } else {
      Alt += Body[I];
    }
  }
  Alts.push_back(std::move(Alt));
}

void TLL1Parser::ClearRules() {
  FGramm.clear();
  FRules.clear();
  FAlts.clear();
  FItems.clear();
  FLiterals.clear();
  FSets.clear();
  FTables.clear();
  FScans.clear();
  FAltMasks.clear();
  FShared.clear();
  FUnknown.clear();
  FRulesPrepared = false;
}

std::vector<std::string> TLL1Parser::RuleAlternatives(std::string_view Name) const {
  const TRuleText* R = FindRuleText(Name);
  return R ? R->Alts : std::vector<std::string>{};
}

// ---------------------------------------------------------------------------------------------
// Preparation

void TLL1Parser::PrepareRules() {
  if (FRulesPrepared) return;
  ExpandEmptyAlternatives();
  OrderAlternatives();
  Compile();
  FRulesPrepared = true;
}

// Every nullable nonterminal N (one with an empty alternative) is substituted into its users,
// itself last and once, and then loses its first empty alternative.
void TLL1Parser::ExpandEmptyAlternatives() {
  for (std::size_t N = 0; N < FGramm.size(); ++N) {
    if (std::find(FGramm[N].Alts.begin(), FGramm[N].Alts.end(), "") == FGramm[N].Alts.end())
      continue;
    const std::vector<std::string> Copy = FGramm[N].Alts;
    const std::string Name = FGramm[N].Name;
    for (std::size_t M = 0; M < FGramm.size(); ++M)
      if (M != N) FGramm[M].Alts = SubstituteReference(FGramm[M].Alts, Name, Copy);
    std::vector<std::string>& Own = FGramm[N].Alts;
    Own = SubstituteReference(Own, Name, Copy);
    Own.erase(std::find(Own.begin(), Own.end(), ""));
  }
}

// Literal-first alternatives, then terminal-first, then nonterminal-first; within each kind
// descending by text, so that of two alternatives sharing a prefix the longer is tried first.
void TLL1Parser::OrderAlternatives() {
  for (TRuleText& R : FGramm)
    std::stable_sort(R.Alts.begin(), R.Alts.end(), [](const std::string& A, const std::string& B) {
      const int KA = StartKind(A), KB = StartKind(B);
      return KA != KB ? KA < KB : CompareText(A, B) > 0;
    });
}

void TLL1Parser::Compile() {
  CompileItems();
  ComputeFirstSets();
  BuildTables();
  BuildAltMasks();
  BuildSharedPrefixes();
}

// Each alternative text as a sequence of items: runs of literal characters, terminal classes
// (one set per distinct class) and nonterminal references.
void TLL1Parser::CompileItems() {
  FRules.assign(FGramm.size(), TRule{});
  struct TTerminal {
    std::string Name;
    TItem Item;
  };
  std::vector<TTerminal> Terminals;

  auto addLiteral = [&](std::vector<TItem>& Items, char C) {
    if (!Items.empty() && Items.back().Kind == TItem::kLiteral &&
        Items.back().A + Items.back().B == FLiterals.size()) {
      ++Items.back().B;
    } else {
      Items.push_back({TItem::kLiteral, false, static_cast<std::uint32_t>(FLiterals.size()), 1});
    }
    FLiterals += C;
  };
  auto terminalItem = [&](std::string_view Ref) {
    for (const TTerminal& T : Terminals)
      if (T.Name == Ref) return T.Item;
    TCharSet Set;
    bool Single = false;
    if (!GetTerminalSet(Ref, Set, Single))
      throw std::logic_error("TLL1Parser: no terminal class " + std::string(Ref));
    const TItem Item{TItem::kTerminal, Single, static_cast<std::uint32_t>(FSets.size())};
    FSets.push_back(Set);
    Terminals.push_back({std::string(Ref), Item});
    return Item;
  };
  auto ruleItem = [&](std::string_view Ref) {
    if (const TRuleText* R = FindRuleText(Ref))
      return TItem{TItem::kRule, false, static_cast<std::uint32_t>(R - FGramm.data())};
    auto It = std::find(FUnknown.begin(), FUnknown.end(), Ref);
    if (It == FUnknown.end()) It = FUnknown.insert(FUnknown.end(), std::string(Ref));
    return TItem{TItem::kUnknown, false, static_cast<std::uint32_t>(It - FUnknown.begin())};
  };

  for (std::size_t R = 0; R < FGramm.size(); ++R) {
    TRule& Rule = FRules[R];
    Rule.Tag = RuleTag(FGramm[R].Name);
    Rule.FirstAlt = static_cast<std::uint32_t>(FAlts.size());
    Rule.AltCount = static_cast<std::uint32_t>(FGramm[R].Alts.size());
    for (const std::string& Text : FGramm[R].Alts) {
      std::vector<TItem> Items;
      for (std::size_t I = 0; I < Text.size();) {
        const std::size_t Len = ReferenceLength(Text, I);
        if (Len == 0) {
          addLiteral(Items, Text[I++]);
          continue;
        }
        const std::string_view Ref = std::string_view(Text).substr(I, Len);
        Items.push_back(Ref[1] == '*' ? terminalItem(Ref) : ruleItem(Ref));
        I += Len;
      }
      FAlts.push_back({static_cast<std::uint32_t>(FItems.size()),
                       static_cast<std::uint32_t>(Items.size()), -1});
      FItems.insert(FItems.end(), Items.begin(), Items.end());
    }
  }
}

bool TLL1Parser::ItemNullable(const TItem& It) const {
  return It.Kind == TItem::kUnknown || (It.Kind == TItem::kRule && FRules[It.A].Nullable);
}

// The characters a non-empty match of the item can start with; anything for an unknown
// reference, which fails only when it is reached.
TCharSet TLL1Parser::ItemFirst(const TItem& It) const {
  switch (It.Kind) {
    case TItem::kLiteral: return LiteralStartSet(static_cast<unsigned char>(FLiterals[It.A]));
    case TItem::kTerminal: return FSets[It.A];
    case TItem::kRule: return FRules[It.A].First;
    case TItem::kUnknown: break;
  }
  return TCharSet().set();
}

// Nullability, first characters and purity of every rule, to a fixed point.
void TLL1Parser::ComputeFirstSets() {
  for (TRule& Rule : FRules) Rule.Pure = Rule.Tag == 0;
  for (bool Changed = true; Changed;) {
    Changed = false;
    for (TRule& Rule : FRules) {
      for (std::uint32_t A = Rule.FirstAlt; A < Rule.FirstAlt + Rule.AltCount; ++A) {
        bool Nullable = true;
        TCharSet First;
        bool Pure = true;
        for (std::uint32_t I = FAlts[A].FirstItem; I < FAlts[A].FirstItem + FAlts[A].ItemCount; ++I) {
          const TItem& It = FItems[I];
          if (Nullable) First |= ItemFirst(It);
          Nullable = Nullable && ItemNullable(It);
          if (It.Kind == TItem::kUnknown || (It.Kind == TItem::kRule && !FRules[It.A].Pure))
            Pure = false;
        }
        const TCharSet Before = Rule.First;
        Rule.First |= First;
        if (Rule.First != Before || (Nullable && !Rule.Nullable) || (!Pure && Rule.Pure)) {
          Rule.Nullable = Rule.Nullable || Nullable;
          Rule.Pure = Rule.Pure && Pure;
          Changed = true;
        }
      }
    }
  }
}

// First sets of alternatives and rules beside the terminal classes, every set as a lookup table
// and a scan, and which rules are leaves.
void TLL1Parser::BuildTables() {
  for (TAlt& Alt : FAlts)
    if (Alt.ItemCount > 0 && !ItemNullable(FItems[Alt.FirstItem])) {
      Alt.FirstSet = static_cast<int>(FSets.size());
      FSets.push_back(ItemFirst(FItems[Alt.FirstItem]));
    }
  for (TRule& Rule : FRules) {
    Rule.FirstTable = static_cast<std::uint32_t>(FSets.size());
    FSets.push_back(Rule.First);
  }
  for (const TCharSet& Set : FSets) {
    TScan& Scan = FScans.emplace_back();
    if (Set.count() >= 254) {
      Scan.StopCount = 0;
      for (int C = 0; C < 256; ++C)
        if (!Set.test(static_cast<std::size_t>(C))) Scan.Stops[static_cast<std::size_t>(Scan.StopCount++)] = static_cast<char>(C);
    }
    std::array<bool, 257>& Table = FTables.emplace_back();
    for (int C = 0; C < 256; ++C) Table[static_cast<std::size_t>(C)] = Set.test(static_cast<std::size_t>(C));
    Table[kNoChar] = false;
  }
  for (TRule& Rule : FRules) {
    Rule.Leaf = Rule.AltCount > 0;
    for (std::uint32_t A = Rule.FirstAlt; A < Rule.FirstAlt + Rule.AltCount; ++A)
      for (std::uint32_t I = FAlts[A].FirstItem; I < FAlts[A].FirstItem + FAlts[A].ItemCount; ++I)
        if (FItems[I].Kind != TItem::kLiteral && FItems[I].Kind != TItem::kTerminal) Rule.Leaf = false;
  }
}

// Per rule of up to 64 alternatives and next character: the alternatives that can start there.
void TLL1Parser::BuildAltMasks() {
  FAltMasks.assign(FRules.size() * 257, 0);
  for (std::size_t R = 0; R < FRules.size(); ++R) {
    const TRule& Rule = FRules[R];
    if (Rule.AltCount > 64) continue;
    for (std::uint32_t I = 0; I < Rule.AltCount; ++I) {
      const TAlt& Alt = FAlts[Rule.FirstAlt + I];
      for (std::size_t C = 0; C <= kNoChar; ++C)
        if (Alt.FirstSet < 0 || FTables[static_cast<std::size_t>(Alt.FirstSet)][C])
          FAltMasks[R * 257 + C] |= std::uint64_t{1} << I;
    }
  }
}

// Shared item prefixes of each pair of alternatives of a rule.
void TLL1Parser::BuildSharedPrefixes() {
  auto sameItem = [&](const TItem& X, const TItem& Y) {
    if (X.Kind != Y.Kind) return false;
    if (X.Kind == TItem::kLiteral)
      return std::string_view(FLiterals).substr(X.A, X.B) ==
             std::string_view(FLiterals).substr(Y.A, Y.B);
    return X.A == Y.A;
  };
  for (TRule& Rule : FRules) {
    Rule.SharedOffset = static_cast<std::uint32_t>(FShared.size());
    for (std::uint32_t I = 0; I < Rule.AltCount; ++I)
      for (std::uint32_t J = 0; J < Rule.AltCount; ++J) {
        const TAlt& X = FAlts[Rule.FirstAlt + I];
        const TAlt& Y = FAlts[Rule.FirstAlt + J];
        std::uint32_t K = 0;
        while (K < X.ItemCount && K < Y.ItemCount &&
               sameItem(FItems[X.FirstItem + K], FItems[Y.FirstItem + K]))
          ++K;
        FShared.push_back(static_cast<std::uint16_t>(std::min<std::uint32_t>(K, UINT16_MAX)));
      }
  }
}

// ---------------------------------------------------------------------------------------------
// Terminals and hooks of the engine itself

bool TLL1Parser::GetTerminalSet(std::string_view Name, TCharSet& Set, bool& Single) const {
  const TCharSet Letters = CharRange('A', 'Z') | CharRange('a', 'z') | TCharSet().set('_');
  const TCharSet Digits = CharRange('0', '9');
  const TCharSet Symbols = TCharSet().set().reset(0).reset('\'');
  struct TEntry {
    std::string_view Name;
    TCharSet Set;
    bool Single;
  };
  const TEntry Table[] = {
      {"<*char>", Letters, true},
      {"<*digit>", Digits, true},
      {"<*symbol>", Symbols, true},
      {"<*digits>", Digits, false},
      {"<*hexs>", Digits | CharRange('A', 'F') | CharRange('a', 'f'), false},
      {"<*chars_or_digits>", Letters | Digits, false},
      {"<*symbols>", Symbols, false},
  };
  for (const TEntry& E : Table)
    if (E.Name == Name) {
      Set = E.Set;
      Single = E.Single;
      return true;
    }
  return false;
}

int TLL1Parser::RuleTag(std::string_view) const { return 0; }
void TLL1Parser::BeforeRule(int) {}
void TLL1Parser::AfterRule(int, bool) {}
void TLL1Parser::SaveState(std::size_t) {}
void TLL1Parser::RestoreState(std::size_t) {}
void TLL1Parser::BeforeParse() {}
void TLL1Parser::AfterParse(bool&) {}

// ---------------------------------------------------------------------------------------------
// Parsing

bool TLL1Parser::ParseString(std::string_view InpStr, std::string_view StartRule, int& Pos) {
  PrepareRules();
  if (InpStr.size() >= static_cast<std::size_t>(INT_MAX))
    throw EGrammarError("Text too long to parse.");
  FInput = InpStr;
  FState.CurPos = Pos;
  ErrorPos = Pos;
  ErrorStr.clear();
  BeforeParse();
  const TRuleText* Start = FindRuleText(StartRule);
  if (!Start) throw EGrammarError(kUnknownNonterminal + std::string(StartRule));
  FMemo->Clear();
  bool Result = Run(static_cast<std::uint32_t>(Start - FGramm.data()));
  AfterParse(Result);
  if (Result) {
    ErrorPos = -1;
    ErrorStr.clear();
    Pos = FState.CurPos;
  }
  return Result;
}

// The next input character, or kNoChar past either end (positions below 1 wrap past the end).
inline int TLL1Parser::Peek() const {
  const auto I = static_cast<std::size_t>(FState.CurPos - 1);
  return I < FInput.size() ? static_cast<unsigned char>(FInput[I]) : kNoChar;
}

inline std::uint64_t TLL1Parser::MemoKey(std::uint32_t Rule) const {
  return (static_cast<std::uint64_t>(Rule) << 32) | static_cast<std::uint32_t>(FState.CurPos);
}

// How many items the alternatives I and J (absolute indices) of Rule share from their start.
inline std::uint16_t TLL1Parser::Shared(const TRule& Rule, std::uint32_t I, std::uint32_t J) const {
  return FShared[Rule.SharedOffset + (I - Rule.FirstAlt) * Rule.AltCount + (J - Rule.FirstAlt)];
}

// Matches a literal or terminal item at the position and moves it behind the match; false when
// it fails.
inline bool TLL1Parser::MatchTerminal(const TItem& It) {
  int& Pos = FState.CurPos;
  const std::size_t InputSize = FInput.size();
  const auto Start = static_cast<std::size_t>(Pos - 1);
  if (Start >= InputSize) return false;
  if (It.Kind == TItem::kLiteral) {
    if (InputSize - Start < It.B) return false;
    const char* In = FInput.data() + Start;
    const char* Lit = FLiterals.data() + It.A;
    for (std::uint32_t I = 0; I < It.B; ++I)
      if (AsciiLower(In[I]) != Lit[I]) return false;
    Pos += static_cast<int>(It.B);
    return true;
  }
  const std::array<bool, 257>& Set = FTables[It.A];
  if (!Set[static_cast<unsigned char>(FInput[Start])]) return false;
  std::size_t I = Start + 1;
  if (!It.Single) {
    const TScan& Scan = FScans[It.A];
    if (Scan.StopCount < 0) {
      while (I < InputSize && Set[static_cast<unsigned char>(FInput[I])]) ++I;
    } else {
      // In blocks of growing size: a stop that does not occur must not cost a search to
      // the end of the input on every scan.
      for (std::size_t Block = 64; I < InputSize; Block *= 2) {
        std::size_t End = std::min(InputSize, I + Block);
        const std::size_t BlockEnd = End;
        for (int K = 0; K < Scan.StopCount; ++K)
          if (const void* Stop = std::memchr(FInput.data() + I, Scan.Stops[static_cast<std::size_t>(K)], End - I))
            End = static_cast<std::size_t>(static_cast<const char*>(Stop) - FInput.data());
        I = End;
        if (End < BlockEnd) break;
      }
    }
  }
  Pos += static_cast<int>(I - Start);
  return true;
}

// A rule of literals and terminals only, matched without a frame: its alternatives in order,
// the first that matches wins (what the frames would find, without their bookkeeping).
inline bool TLL1Parser::MatchLeaf(const TRule& Rule) {
  const int Entry = FState.CurPos;
  for (std::uint32_t J = Rule.FirstAlt; J < Rule.FirstAlt + Rule.AltCount; ++J) {
    const TAlt& Alt = FAlts[J];
    std::uint32_t I = Alt.FirstItem;
    while (I < Alt.FirstItem + Alt.ItemCount && MatchTerminal(FItems[I])) ++I;
    if (I == Alt.FirstItem + Alt.ItemCount) return true;
    FState.CurPos = Entry;
  }
  return false;
}

inline bool TLL1Parser::StartAt(TFrame& F, std::uint32_t Alt, std::uint32_t Start) const {
  F.Alt = Alt;
  F.Item = FAlts[Alt].FirstItem + Start;
  F.End = FAlts[Alt].FirstItem + FAlts[Alt].ItemCount;
  return true;
}

inline void TLL1Parser::RestoreEntry(const TFrame& F, const TRule& Rule) {
  FState.CurPos = F.Entry;
  if (!Rule.Pure) RestoreState(FStack.size() - 1);
}

// Moves the frame (the top one) to its first alternative (NoneTried) or to the next one that can
// still match after alternative Failed failed at its local item K.  Alternatives that share more
// than K items with it would fail at the same item; one that shares exactly K continues from
// there with the state reached; any other starts afresh from the entry state, where an
// alternative whose first item cannot start with the character there fails at once.
inline bool TLL1Parser::NextAlternative(TFrame& F, std::uint32_t Failed, std::uint32_t K, bool NoneTried) {
  const TRule& Rule = FRules[F.Rule];
  const std::uint32_t End = Rule.FirstAlt + Rule.AltCount;
  std::uint32_t J = NoneTried ? Rule.FirstAlt : Failed + 1;
  if (FPlain) {
    if (J == End) return false;
    if (!NoneTried) RestoreEntry(F, Rule);
    return StartAt(F, J, 0);
  }
  bool FailedAtFirst = !NoneTried;  // Failed failed at item 0 (when K is 0)
  if (!NoneTried && K > 0) {
    for (;; ++J) {
      if (J == End) return false;
      const std::uint32_t S = Shared(Rule, Failed, J);
      if (S == K) return StartAt(F, J, K);
      if (S < K) break;
    }
    RestoreEntry(F, Rule);
    FailedAtFirst = false;
  }
  if (J >= End) return false;
  const int C = Peek();
  if (Rule.AltCount <= 64) {
    std::uint64_t Mask = FAltMasks[F.Rule * 257u + static_cast<unsigned>(C)] >> (J - Rule.FirstAlt);
    for (; Mask != 0; ++J, Mask >>= 1) {
      const int Skip = std::countr_zero(Mask);
      J += static_cast<std::uint32_t>(Skip);
      Mask >>= Skip;
      if (!FailedAtFirst || Shared(Rule, Failed, J) == 0) return StartAt(F, J, 0);
    }
    return false;
  }
  for (; J < End; ++J) {
    if (FailedAtFirst && Shared(Rule, Failed, J) > 0) continue;
    const TAlt& Alt = FAlts[J];
    if (Alt.FirstSet < 0 || FTables[static_cast<std::size_t>(Alt.FirstSet)][static_cast<std::size_t>(C)])
      return StartAt(F, J, 0);
  }
  return false;
}

// Enters the nonterminal R at the position: answered at once when the next character rules it
// out, the memo knows it, or it is a leaf; otherwise a frame is pushed on its first alternative.
inline TLL1Parser::TCall TLL1Parser::Call(std::uint32_t R) {
  const TRule& Rule = FRules[R];
  if (!Rule.Nullable && !FPlain) {
    const int C = Peek();
    if (!FTables[Rule.FirstTable][static_cast<std::size_t>(C)]) return TCall::kFailed;
  }
  int Known;
  if (!FPlain && FMemo->Find(MemoKey(R), Known)) {
    if (Known == TMemo::kFailed) return TCall::kFailed;
    FState.CurPos = Known;
    return TCall::kMatched;
  }
  if (FStack.size() >= kMaxParseDepth)
    throw EGrammarError("Text nested too deeply to parse (at position " + std::to_string(FState.CurPos) +
                        ").");
  if (Rule.Tag) BeforeRule(Rule.Tag);
  if (Rule.Leaf && !FPlain) {
    const std::uint64_t Key = MemoKey(R);
    const bool Matched = MatchLeaf(Rule);
    if (Rule.Tag) AfterRule(Rule.Tag, Matched);
    if (!Matched) {
      FMemo->Store(Key, TMemo::kFailed);
      return TCall::kFailed;
    }
    if (Rule.Pure) FMemo->Store(Key, FState.CurPos);
    return TCall::kMatched;
  }
  if (!Rule.Pure) SaveState(FStack.size());
  FStack.push_back({R, 0, 0, 0, FState.CurPos});
  if (NextAlternative(FStack.back(), 0, 0, true)) return TCall::kPushed;
  FStack.pop_back();
  if (Rule.Tag) AfterRule(Rule.Tag, false);
  FMemo->Store(MemoKey(R), TMemo::kFailed);
  return TCall::kFailed;
}

bool TLL1Parser::Run(std::uint32_t StartRule) {
  int& Pos = FState.CurPos;
  FStack.clear();
  switch (Call(StartRule)) {
    case TCall::kMatched: return true;
    case TCall::kFailed: return false;
    case TCall::kPushed: break;
  }
  for (;;) {
    // Run the items of the top frame's alternative until it is exhausted, an item fails, or a
    // nonterminal needs a frame of its own.
    TFrame* F = &FStack.back();
    bool Failed = false, Pushed = false;
    while (F->Item != F->End) {
      const TItem& It = FItems[F->Item];
      if (It.Kind == TItem::kLiteral || It.Kind == TItem::kTerminal) {
        if (!MatchTerminal(It)) {
          Failed = true;
          break;
        }
      } else if (It.Kind == TItem::kRule) {
        const TCall Result = Call(It.A);
        F = &FStack.back();  // the call may have grown the stack
        if (Result == TCall::kPushed) {
          Pushed = true;
          break;
        }
        if (Result == TCall::kFailed) {
          Failed = true;
          break;
        }
      } else {
        throw EGrammarError(kUnknownNonterminal + FUnknown[It.A]);
      }
      ++F->Item;
    }
    if (Pushed) continue;

    // Unwind: finish matched frames, move failed ones to their next alternative.
    for (;;) {
      if (!Failed) {
        const TFrame Done = *F;
        FStack.pop_back();
        const TRule& Rule = FRules[Done.Rule];
        if (Rule.Tag) AfterRule(Rule.Tag, true);
        if (Rule.Pure) FMemo->Store((static_cast<std::uint64_t>(Done.Rule) << 32) |
                                        static_cast<std::uint32_t>(Done.Entry),
                                    Pos);
        if (FStack.empty()) return true;
        F = &FStack.back();
        ++F->Item;
        break;
      }
      if (NextAlternative(*F, F->Alt, F->Item - FAlts[F->Alt].FirstItem, false)) break;
      const TFrame Done = *F;
      const TRule& Rule = FRules[Done.Rule];
      Pos = Done.Entry;
      if (!Rule.Pure) RestoreState(FStack.size() - 1);
      FStack.pop_back();
      if (Rule.Tag) AfterRule(Rule.Tag, false);
      FMemo->Store(MemoKey(Done.Rule), TMemo::kFailed);
      if (FStack.empty()) return false;
      F = &FStack.back();
    }
  }
}

}  // namespace vex
