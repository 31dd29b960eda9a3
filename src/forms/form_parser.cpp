/*
 * Parses one object of a form's text against a grammar, rewrites its properties on the way and
 * builds the object's text anew, under a new class name where one is set. The engine's rule hooks
 * capture spans of the input; a finished property value of the outer object goes to
 * ProcessProperty, which fills FProps, while nested objects are kept as whole pieces of text.
 * Attempts at a rule can be undone: FFormState holds the length of the growing lists, and
 * restoring a saved state trims them back to it. ParseObjectAt has to succeed before AppendObject
 * has anything to write. Names, types and nested objects stay spans until then, so the input must
 * still be there.
 */
#include "forms/form_parser.h"

#include <algorithm>
#include <stdexcept>

#include "forms/class_registry.h"
#include "forms/property_value.h"
#include "support/string_utils.h"

namespace vex {
namespace {

// The grammar of an object in the text form of a form file; "<object>" is the start rule.
constexpr std::string_view kFormGrammar[] = {
    "<obj_header>-<keyword><*delim><obj_name><empty_delim>:<empty_delim><obj_type>",
    "<obj_name>-<name>",
    "<obj_type>-<name>",
    "<object>-<obj_header><*delim><properties>end<empty_delim>|<obj_header><*delim>end<empty_delim>",
    "<keyword>-object|inherited|inline",
    "<name>-<*char><char_or_digit_l>",
    "<char_or_digit_l>-<*chars_or_digits>|",
    "<properties>-<prop>|<nested_obj>|<prop><properties>|<nested_obj><properties>",
    "<nested_obj>-<object>",
    "<prop>-<full_prop_name><empty_delim>=<empty_delim><prop_value><*delim>",
    "<full_prop_name>-<prop_name>",
    "<prop_value>-<value>",
    "<prop_name>-<name>|<name>.<prop_name>",
    "<empty_delim>-<*delim>|",
    "<value>-<numeric_date>|<number>|<const>|<string>|<string2>|<strings>|<numbers>|<set>|"
    "<collection>|<binary>|<name>.<name>",
    "<sign>-+|-|",
    "<int>-<sign><*digits>",
    "<fixed_point>-<int>.<*digits>",
    "<float>-<fixed_point>e<int>|<int>e<int>",
    "<number>-<sign><*digits>.<*digits>e<int>|<sign><*digits>e<int>|<sign><*digits>.<*digits>|"
    "<sign><*digits>",
    "<numeric_date>-<*digits>d",
    "<symbols>-<*symbols>|",
    "<byte>-#<*digits>",
    "<bytes>-<byte>|<byte><bytes>",
    "<string>-'<symbols>'|<bytes>|<bytes><string>|'<symbols>'<string>",
    "<string2>-<string>|<empty_delim><string><empty_delim>+<empty_delim><string2>",
    "<const>-<name>",
    "<number_list>-<number>|<number><*delim><number_list>|",
    "<numbers>-(<empty_delim><number_list><empty_delim>)",
    "<string_list>-<string2>|<string2><*delim><string_list>|",
    "<strings>-(<empty_delim><string_list><empty_delim>)",
    "<set_items>-<name>|<name><empty_delim>,<empty_delim><set_items>",
    "<set>-[<empty_delim>]|[<empty_delim><set_items><empty_delim>]",
    "<item_prop>-<prop_name><empty_delim>=<empty_delim><value>",
    "<item_props>-<item_prop><*delim><item_props>|<item_prop><*delim>|<*delim>",
    "<col_item>-item<*delim><item_props>end",
    "<col_items>-<col_item><*delim><col_items>|<col_item>|",
    "<collection>-\\60<empty_delim><col_items><empty_delim>\\62",
    "<binary>-{<empty_delim><hex_list><empty_delim>}",
    "<hex_list>-<*hexs>|<*hexs><*delim><hex_list>|",
};

// Nonterminals the parser observes: the five captures and the nested object.
enum TRuleTag : int { kNoTag, kObjName, kObjType, kFullPropName, kPropValue, kKeyword, kNestedObj };

// Ties a grammar rule's name to the tag that BeforeRule and AfterRule switch on. The name must
// match the grammar's spelling, brackets included, or RuleTag gives kNoTag for it.
struct TObservedRule {
  std::string_view Name;
  TRuleTag Tag;
};
constexpr TObservedRule kObservedRules[] = {
    {"<obj_name>", kObjName},         {"<obj_type>", kObjType},   {"<full_prop_name>", kFullPropName},
    {"<prop_value>", kPropValue},     {"<keyword>", kKeyword},   {"<nested_obj>", kNestedObj},
};

// TDatabase connection parameters that become properties of their own.
struct TDatabaseParam {
  // Shared by two tables: for connection parameters Prop is the property to write, for drivers it
  // is the provider name written as a value.
  std::string_view Param, Prop;
};
// The tables keep the layout they are read in, which clang-format would reflow.
// clang-format off
// A TDatabase keeps its server and its database: the database of a server driver's alias is
// its DATABASE NAME, that of a file driver (Paradox, dBase, Access) its PATH; the first one
// given counts.
constexpr TDatabaseParam kDatabaseParams[] = {
    {"USER NAME", "Username"},
    {"PASSWORD", "Password"},
    {"SERVER NAME", "Server"},
    {"DATABASE NAME", "Database"},
    {"PATH", "Database"},
};

// BDE drivers (DriverName, letter case ignored) and the Vexabase providers that stand for them.
constexpr TDatabaseParam kDatabaseDrivers[] = {
    {"INTRBASE", "InterBase"},
    {"ORACLE", "Oracle"},
    {"MSSQL", "SQL Server"},
    {"DB2", "DB2"},
    {"MSACCESS", "Access"},
};
// clang-format on

bool IsDelim(char C) { return C == 9 || C == 10 || C == 13 || C == 32; }

// The text without its first and last character.
std::string_view Inner(std::string_view S) { return S.size() < 2 ? std::string_view{} : S.substr(1, S.size() - 2); }

}  // namespace

TFormParser::TFormParser(TFormParserSetup Setup) : Setup(std::move(Setup)) {
  for (std::string_view Rule : kFormGrammar) AddRule(Rule);
}

TFormParser::~TFormParser() = default;

std::vector<std::string> TFormParser::SplitValueLines(std::string_view Text) { return SplitLines(Text); }

// A view into the parser's input, not a copy. A start beyond the input makes substr throw, so
// unset spans (start -1) must not get here.
std::string_view TFormParser::Span(TTextSpan S) const {
  return InputStr().substr(static_cast<std::size_t>(S.Start), static_cast<std::size_t>(S.Length));
}

std::string_view TFormParser::TypeName() const { return Span(FFormState.TypeName); }
std::string_view TFormParser::ObjName() const { return Span(FFormState.Name); }
std::string_view TFormParser::ObjKeyWord() const { return Span(FFormState.ObjKeyWord); }

std::vector<std::string_view> TFormParser::NestedObjects() const {
  std::vector<std::string_view> Texts;
  for (TTextSpan S : FNestedObjects) Texts.push_back(Span(S));
  return Texts;
}

// ---------------------------------------------------------------------------------------------
// Output entries and their rollback

void TFormParser::AppendProp(std::string Name, std::vector<std::string> Lines) {
  // FCurrentProp ties the entry to the source text it came from, which OutcomeOfEntry later reads
  // the original value out of. PropCount has to follow every change in size, since RollBack cuts
  // FProps to it.
  FProps.push_back({std::move(Name), std::move(Lines), FCurrentProp});
  FFormState.PropCount = static_cast<int>(FProps.size());
}

// Carried runs parallel to Lines and must be at least as long. Lines that are blank after trimming
// are not reported as dropped.
void TFormParser::NoteItemsNotCarried(const std::vector<std::string>& Lines, const std::vector<bool>& Carried) {
  if (!RecordOutcomes) return;
  for (std::size_t K = 0; K < Lines.size(); ++K)
    if (const std::string_view Item = Trim(Lines[K]); !Carried[K] && !Item.empty()) FDroppedItems.emplace_back(Item);
}

void TFormParser::NoteCreatedObject(TCreatedObject Object) {
  if (RecordOutcomes) FCreated.push_back(std::move(Object));
}

// Before may equal the number of lines, which appends; anything beyond that, or an unknown entry,
// throws before a change is made.
void TFormParser::InsertPropLine(std::size_t Entry, std::size_t Before, std::string Line) {
  if (Entry >= FProps.size() || Before > FProps[Entry].Lines.size())
    throw std::out_of_range("TFormParser::InsertPropLine: no such entry or line");
  std::vector<std::string>& Lines = FProps[Entry].Lines;
  Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(Before), std::move(Line));
  // The journal lets RollBack take the line out again even when the entry itself is older than the
  // restored state and therefore stays.
  FJournal.push_back({Entry, Before});
  FFormState.JournalCount = static_cast<int>(FJournal.size());
}

// What is settled once the whole object is read changes the recorded outcome too, so that it
// says what was written.
void TFormParser::RenameProp(std::size_t Entry, std::string Name) {
  TPropEntry& E = FProps.at(Entry);
  if (TPropertyOutcome* Outcome = OutcomeOfEntry(Entry)) {
    // The outcome's position in FOutcomes also finds its range in FOutcomeEntries; the entry's
    // distance from First is its place in Emitted. With First 4, entry 5 is Emitted[1].
    Outcome->Emitted[Entry - FOutcomeEntries[static_cast<std::size_t>(Outcome - FOutcomes.data())].First].Name = Name;
    // Back to the name it was read under, with its value: kept after all.
    if (Outcome->Inserted.empty() && Outcome->Emitted.size() == 1 && Outcome->Emitted[0].Name == Outcome->Name &&
        SameLines(Outcome->Emitted[0].Lines, Outcome->Value)) {
      *Outcome = {};
      // Resetting first empties the recorded name, value and emitted entries, as a kept outcome
      // carries none of them.
      Outcome->Kept = true;
    }
  }
  // Done last: the comparison above needs Name, and OutcomeOfEntry must still see the old name
  // when it fills in a kept outcome.
  E.Name = std::move(Name);
}

// Entries behind the removed one move down by one, so indexes a caller holds for them are stale
// afterwards.
void TFormParser::RemoveProp(std::size_t Entry) {
  if (Entry >= FProps.size()) throw std::out_of_range("TFormParser::RemoveProp: no such entry");
  if (TPropertyOutcome* Outcome = OutcomeOfEntry(Entry)) {
    TOutcomeEntries& Entries = FOutcomeEntries[static_cast<std::size_t>(Outcome - FOutcomes.data())];
    Outcome->Emitted.erase(Outcome->Emitted.begin() + static_cast<std::ptrdiff_t>(Entry - Entries.First));
    // The count may reach zero; the range then matches no entry, but the outcome stays as the
    // record of a property that was dropped.
    --Entries.Count;
  }
  // Ranges that start behind the removed entry move with it. With ranges 0..0 and 1..2, removing
  // entry 0 leaves an empty range and 0..1. The owner's own First is not above Entry and stays.
  for (TOutcomeEntries& Entries : FOutcomeEntries)
    if (Entries.First > Entry) --Entries.First;
  FProps.erase(FProps.begin() + static_cast<std::ptrdiff_t>(Entry));
  FFormState.PropCount = static_cast<int>(FProps.size());
}

// A kept outcome records nothing but that: the one it owns gets its name, value and entry back
// before the entry changes.
TPropertyOutcome* TFormParser::OutcomeOfEntry(std::size_t Entry) {
  // Finds the outcome whose half-open range First..First+Count holds the entry; nullptr when none
  // does, as when outcomes are not recorded.
  for (std::size_t K = 0; K < FOutcomeEntries.size(); ++K) {
    const TOutcomeEntries& Entries = FOutcomeEntries[K];
    if (Entry < Entries.First || Entry >= Entries.First + Entries.Count) continue;
    TPropertyOutcome& Outcome = FOutcomes[K];
    if (Outcome.Kept) {
      const TPropEntry& E = FProps[Entry];
      const std::string_view Text = Span(E.Source);
      Outcome.Kept = false;
      Outcome.Name = E.Name;
      // The value is what follows the first '='. For "Left = 8" the '=' is at 5, so the text from
      // 6 on is trimmed to "8". Without a '=' the minimum picks the last character and the value
      // is empty.
      Outcome.Value = Trim(Text.substr(std::min(Text.find('='), Text.size() - 1) + 1));
      Outcome.Emitted = {E};
    }
    return &Outcome;
  }
  return nullptr;
}

// Removes what does not belong to the current state: insertions first (newest first, while
// their entries still exist), then entries and nested objects.
void TFormParser::RollBack() {
  while (FJournal.size() > static_cast<std::size_t>(FFormState.JournalCount)) {
    const TInsertion& I = FJournal.back();
    std::vector<std::string>& Lines = FProps[I.Entry].Lines;
    Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(I.Line));
    FJournal.pop_back();
  }
  // The minimum makes this a cut only: a count above the present size must not create blank
  // entries.
  FProps.resize(std::min(FProps.size(), static_cast<std::size_t>(FFormState.PropCount)));
  FOutcomes.resize(std::min(FOutcomes.size(), static_cast<std::size_t>(FFormState.OutcomeCount)));
  FOutcomeEntries.resize(FOutcomes.size());
  while (FNestedObjects.size() > static_cast<std::size_t>(FFormState.NestedCount)) {
    const std::size_t Last = FNestedObjects.size() - 1;
    // The index is keyed by a hash of the text, and different texts can share one. The stored
    // position therefore decides which record goes, and it has to go before the span it is
    // computed from is popped.
    auto [From, To] = FNestedByHash.equal_range(FoldedHash(Span(FNestedObjects[Last])));
    for (; From != To; ++From)
      if (From->second == Last) {
        FNestedByHash.erase(From);
        break;
      }
    FNestedObjects.pop_back();
  }
}

// Copies just the small state with its counts and spans, not the lists. An earlier state in the
// same slot is overwritten.
void TFormParser::SaveState(std::size_t Slot) {
  if (Slot >= FSaved.size()) FSaved.resize(Slot + 1);  // grows geometrically
  FSaved[Slot] = FFormState;
}

// The slot must have been saved before. The state is put back first because RollBack takes the
// target sizes from it.
void TFormParser::RestoreState(std::size_t Slot) {
  FFormState = FSaved[Slot];
  RollBack();
}

// The counts in the state and the lists they describe are emptied together, or a later RollBack
// would work with sizes that do not fit.
void TFormParser::ClearObject() {
  FFormState.Reset();
  FProps.clear();
  FNestedObjects.clear();
  FNestedByHash.clear();
  FJournal.clear();
  FOutcomes.clear();
  FOutcomeEntries.clear();
  FUnresolvedAliases.clear();
}

void TFormParser::BeforeParse() { ClearObject(); }

// A failed parse leaves no half-read object behind, so AppendObject then finds no header to write.
void TFormParser::AfterParse(bool& Result) {
  if (!Result) ClearObject();
}

// Nested objects are kept once (an equal text, without regard to case, is not added again).
void TFormParser::AddNestedObject(TTextSpan Text) {
  const std::string_view New = Span(Text);
  const std::uint64_t Hash = FoldedHash(New);
  auto [From, To] = FNestedByHash.equal_range(Hash);
  // An equal hash is just a candidate; SameText settles whether the object is already there. Two
  // equal objects give NestedCount 1 but ObjectCount 2.
  if (std::none_of(From, To, [&](const auto& E) { return SameText(Span(FNestedObjects[E.second]), New); })) {
    FNestedByHash.emplace(Hash, FNestedObjects.size());
    FNestedObjects.push_back(Text);
  }
  FFormState.NestedCount = static_cast<int>(FNestedObjects.size());
  ++FFormState.ObjectCount;
}

// ---------------------------------------------------------------------------------------------
// The grammar's hooks

bool TFormParser::GetTerminalSet(std::string_view Name, TCharSet& Set, bool& Single) const {
  if (Name != "<*delim>") return TLL1Parser::GetTerminalSet(Name, Set, Single);
  // Tab, line feed, carriage return and space, the same four as in IsDelim, which trims the end of
  // nested objects; the two must agree.
  Set.reset().set(9).set(10).set(13).set(32);
  Single = false;
  return true;
}

int TFormParser::RuleTag(std::string_view Name) const {
  for (const TObservedRule& R : kObservedRules)
    if (R.Name == Name) return R.Tag;
  return kNoTag;
}

// Offset counts from zero, the engine from one, hence the shift both ways. On success Offset moves
// to where parsing stopped; on failure it keeps its value, so the caller can try elsewhere from
// there.
bool TFormParser::ParseObjectAt(std::string_view Text, std::size_t& Offset) {
  int pos = static_cast<int>(Offset) + 1;
  if (!ParseString(Text, "<object>", pos)) return false;
  Offset = static_cast<std::size_t>(pos - 1);
  return true;
}

void TFormParser::BeforeRule(int Tag) {
  TFormParseState& S = FFormState;
  // The engine counts positions from one; the state keeps offsets from zero, as spans do.
  if (Tag != kNestedObj) {
    // One start position is enough because no captured rule contains another: items of a
    // collection use <prop_name> and <value>, not the observed <full_prop_name> and <prop_value>.
    // A nested object does contain captures and so has its own ObjectPos.
    S.StartPos = State().CurPos - 1;
    return;
  }
  // Counts the depth; objects inside a nested one just raise it, as they are part of the outer
  // one's text.
  if (++S.NestedObject == 1) {
    // The nested object's text starts with its indentation.
    const std::string_view In = InputStr();
    // Steps back over spaces, not over line breaks or tabs. In "\r\n  object" the keyword is at 4
    // and the text starts at 2.
    S.ObjectPos = State().CurPos - 1;
    while (S.ObjectPos > 0 && static_cast<std::size_t>(S.ObjectPos - 1) < In.size() &&
           In[static_cast<std::size_t>(S.ObjectPos - 1)] == ' ')
      --S.ObjectPos;
  }
}

void TFormParser::AfterRule(int Tag, bool Matched) {
  TFormParseState& S = FFormState;
  const int CurPos = State().CurPos - 1;  // zero-based, as the state's offsets
  if (Tag == kNestedObj) {
    // The depth drops whether or not the rule matched, to balance BeforeRule. Only the outermost
    // nested object goes on to be recorded.
    if (--S.NestedObject != 0) return;
    if (Matched) {
      // Up to its "end": without the blanks and line breaks the object consumed after it.
      const std::string_view In = InputStr();
      // <object> ends in <empty_delim>, so the match can reach into the next line's indentation,
      // which would otherwise become part of this object's text.
      int End = CurPos;
      while (End > S.ObjectPos && IsDelim(In[static_cast<std::size_t>(End - 1)])) --End;
      AddNestedObject({S.ObjectPos, End - S.ObjectPos});
    }
    S.ObjectPos = -1;
    return;
  }
  if (!Matched) {
    S.StartPos = -1;
    return;
  }
  if (S.StartPos < 0) throw std::logic_error("TFormParser: capture without a start position");
  const TTextSpan Text{S.StartPos, CurPos - S.StartPos};
  S.StartPos = -1;
  switch (Tag) {
    case kObjName:
      // Headers of nested objects run through the same rules; without the depth check they would
      // overwrite the outer object's name, and likewise its type and keyword below.
      if (S.NestedObject == 0) S.Name = Text;
      break;
    case kObjType:
      if (S.NestedObject == 0) S.TypeName = Text;
      break;
    case kKeyword:
      if (S.NestedObject == 0) S.ObjKeyWord = Text;
      break;
    case kFullPropName:
      // Held until the value of the same property is matched, since the grammar reads the name
      // first.
      S.CurPropName = Text;
      break;
    case kPropValue:
      if (S.CurPropName.Length == 0) break;
      // Properties of nested objects are parsed merely to find where the object ends; they produce
      // no entries here.
      if (S.NestedObject == 0) {
        // From the first character of the name to the last of the value, so that "Left = 8" is
        // covered as a whole, '=' included.
        FCurrentProp = {S.CurPropName.Start, Text.Start + Text.Length - S.CurPropName.Start};
        if (CollectPropertiesOnly)
          AppendProp(std::string(Span(S.CurPropName)), {});
        else if (RecordOutcomes)
          ProcessRecordedProperty(Span(S.CurPropName), Span(Text));
        else
          ProcessProperty(Span(S.CurPropName), Span(Text));
      }
      FFormState.CurPropName = {};
      break;
    default:
      break;
  }
}

// Runs the property through ProcessProperty and works out what became of it by comparing the lists
// before and after, so the hook itself need not report whether it kept, changed or dropped the
// property.
void TFormParser::ProcessRecordedProperty(std::string_view PropName, std::string_view PropValue) {
  const std::size_t entries = FProps.size();
  const std::size_t insertions = FJournal.size();
  FDroppedItems.clear();
  ProcessProperty(PropName, PropValue);
  TPropertyOutcome& Outcome = FOutcomes.emplace_back();
  // Pushed together with the outcome, as both lists are read by the same index. A dropped property
  // gets a count of zero.
  FOutcomeEntries.push_back({entries, FProps.size() - entries});
  FFormState.OutcomeCount = static_cast<int>(FOutcomes.size());
  // Kept means exactly one new entry, no line put into another entry, and name and value
  // unchanged. Nothing more is stored then; OutcomeOfEntry restores the details from the source
  // span if they are needed.
  if (FProps.size() == entries + 1 && FJournal.size() == insertions && FProps.back().Name == PropName &&
      SameLines(FProps.back().Lines, PropValue)) {
    Outcome.Kept = true;
    return;
  }
  Outcome.Name = PropName;
  Outcome.Value = PropValue;
  Outcome.DroppedItems = std::move(FDroppedItems);
  FDroppedItems.clear();
  Outcome.Emitted.assign(FProps.begin() + static_cast<std::ptrdiff_t>(entries), FProps.end());
  // Lines put into an entry this property emitted itself are in that entry's copy already.
  for (std::size_t K = insertions; K < FJournal.size(); ++K)
    if (FJournal[K].Entry < entries) Outcome.Inserted.push_back(FProps[FJournal[K].Entry].Lines[FJournal[K].Line]);
}

// ---------------------------------------------------------------------------------------------
// The base property hook

void TFormParser::ProcessProperty(std::string_view PropName, std::string_view PropValue) {
  // The special cases come before the class check and mostly return, so the properties they write
  // are not tested against the new class. The order matters: a case moved below the check could
  // lose its property there.
  const std::string_view Type = TypeName();
  if (PropName == "DatabaseName") {
    if (Type == "TDatabase") return;
    // The quotes are taken off before the lookup, so 'Orders' is asked for as Orders. With no
    // callback set the value is empty and the alias is noted as unresolved.
    const std::string Value =
        Setup.OnGetPropertyValue ? Setup.OnGetPropertyValue("DatabaseName", Inner(PropValue)) : std::string();
    if (!Value.empty())
      AppendProp("Connection", SplitValueLines(Value));
    else
      NoteUnresolvedAlias(Inner(PropValue));
    return;
  }
  // The alias of the BDE's own configuration that a TDatabase stands for: its parameters are
  // not in the form, so it stays visible beside those no TDatabase defines.
  if (PropName == "AliasName" && Type == "TDatabase") NoteUnresolvedAlias(Inner(PropValue));
  if (PropName == "Params.Strings" && Type == "TDatabase") {
    const TNameValueList Params = ReadParameterList(PropValue, PropName);
    std::string_view Emitted;
    std::vector<bool> Carried(Params.Lines.size());
    // The table's order sets the priority, not the order in the form. With both DATABASE NAME and
    // PATH given, the first becomes Database and PATH is reported as not carried.
    for (const TDatabaseParam& P : kDatabaseParams) {
      const std::string Value = Params.Value(P.Param);
      if (Value.empty() || P.Prop == Emitted) continue;
      AppendProp(std::string(P.Prop), SplitValueLines(FormStringText(Value)));
      Carried[static_cast<std::size_t>(Params.IndexOfName(P.Param))] = true;
      // Remembers just the last property written, which is enough while rows with the same Prop
      // stand next to each other in the table.
      Emitted = P.Prop;
    }
    NoteItemsNotCarried(Params.Lines, Carried);
    return;
  }
  if (PropName == "DriverName" && Type == "TDatabase") {
    // A driver that is not in the table writes no ProviderName, and the property is dropped.
    const std::string Driver = ReadPropertyValue(PropValue, PropName).Text;
    for (const TDatabaseParam& D : kDatabaseDrivers)
      if (SameText(Driver, D.Param)) AppendProp("ProviderName", SplitValueLines(FormStringText(D.Prop)));
    return;
  }
  if (PropName == "DataSource" && Type == "TQuery") {
    if (!PropValue.empty()) AppendProp("MasterSource", SplitValueLines(PropValue));
    return;
  }
  if (PropName == "ParamData" && (Type == "TQuery" || Type == "TStoredProc")) {
    if (!PropValue.empty()) AppendProp("ParamData", SplitValueLines(PropValue));
    return;
  }
  // When the new class is not registered, nothing is known about its properties and the property
  // passes unchanged.
  if (const TClassRegistry::TClassInfo* Class = ClassRegistry().FindClass(NewClassName)) {
    // For a dotted name the part before the first dot is looked up: "Font.Name" asks for "Font".
    // Without a dot the whole name is used.
    const std::string_view Published = PropName.substr(0, PropName.find('.'));
    if (!Class->HasProperty(Published) && PropName != "Left" && PropName != "Top") return;
  }
  AppendProp(std::string(PropName), SplitValueLines(PropValue));
}

// Keeps the order of first appearance. The comparison is exact, so two spellings that differ in
// letter case are both listed.
void TFormParser::NoteUnresolvedAlias(std::string_view Alias) {
  if (!Alias.empty() &&
      std::find(FUnresolvedAliases.begin(), FUnresolvedAliases.end(), Alias) == FUnresolvedAliases.end())
    FUnresolvedAliases.emplace_back(Alias);
}

// ---------------------------------------------------------------------------------------------
// Rebuilding the object

std::string TFormParser::MakeObject(int Level) {
  std::string Out;
  AppendObject(Level, Out);
  return Out;
}

// Appends to Out without clearing it, and adds nothing when no object has been read.
void TFormParser::AppendObject(int Level, std::string& Out) {
  FNestedOffsets.clear();
  // Objects noted before this call are forgotten here, so NoteCreatedObject has to come after it
  // to count for this object.
  FCreated.clear();
  if (FFormState.ObjKeyWord.Length == 0 || FFormState.Name.Length == 0) return;
  // Two spaces per level, a negative level counting as zero: level 2 indents the header by 4 and
  // its properties by 6.
  const std::string I0(Level > 0 ? 2 * static_cast<std::size_t>(Level) : 0, ' ');
  const std::string I1 = I0 + "  ";
  auto line = [&Out](std::string_view A, std::string_view B = {}, std::string_view C = {},
                     std::string_view D = {}) {
    Out.append(A).append(B).append(C).append(D).append("\r\n");
  };
  Out.append(I0).append(ObjKeyWord()).append(" ").append(ObjName()).append(": ");
  line(NewClassName.empty() ? TypeName() : std::string_view(NewClassName));
  for (const TPropEntry& E : FProps) {
    // An entry without lines, as CollectPropertiesOnly makes them, is written as a bare name. The
    // check also guards the access to Lines[0].
    if (E.Lines.empty()) {
      line(I1, E.Name);
      continue;
    }
    line(I1, E.Name, " = ", E.Lines[0]);
    // Further lines of a value are set two spaces deeper than the property name.
    for (std::size_t K = 1; K < E.Lines.size(); ++K) line(I1, "  ", E.Lines[K]);
  }
  for (TTextSpan S : FNestedObjects) {
    // The offset counts from the start of Out, including what was there before this call, and
    // matches the object of the same index in NestedObjects. The text brings its own indentation
    // from the input and is not shifted to Level.
    FNestedOffsets.push_back(Out.size());
    line(Span(S));
  }
  line(I0, "end");
}

}  // namespace vex
