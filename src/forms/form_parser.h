// Form parser: the grammar engine loaded with the grammar of the text form of a form file.
// Given the form text and the position of an object header it parses that one component object
// (from "object Query1: TQuery" up to its "end"), captures its keyword, name and class name,
// hands every property of the object itself to the property hook ProcessProperty, keeps its
// nested objects as text, and rebuilds the object's text with a new class name (MakeObject).
//
// Calling order for one object: set NewClassName, call ParseString, and if it returned true call
// MakeObject; the next ParseString clears the result.  The text passed to ParseString must stay
// alive until MakeObject: names, types and nested objects are kept as positions into it.
//
// Who reads Pascal-shaped text, and which one to change for what:
//   TPasParser (pascal/pas_parser.h)        lexemes of units and text forms, losing no byte: the
//                                           conversions walk it to find classes, uses clauses and
//                                           object headers.  Change it for what a lexeme is.
//   TFormParser (here, on grammar/)         one object of a text form, from its header to its end,
//                                           property by property, rebuilt with its new class: the
//                                           translation rules hook in here.
//   TFormTextParser (forms/form_text_reader.cpp)  a whole text form into a tree with the IDE's value
//                                           types, for text -> binary and for reading one value
//                                           (ParseFormValue).  Change it for the value language.
//   TComponentStreamReader (forms/binary_stream_reader.h)  binary forms, to a tree or straight to
//                                           text through the text writer.
//   TDprScanner (host/project_files.cpp)    a project file's uses clause; stops at a comment left
//                                           open where the tokenizer runs on (see there why).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "grammar/ll1_parser.h"

namespace vex {

// A piece of the parsed text: zero-based byte offset and length.
struct TTextSpan {
  int Start = 0;
  int Length = 0;
};

// One collected output property: the name as it is to be written and its value split into lines.
struct TPropEntry {
  std::string Name;
  std::vector<std::string> Lines;
  TTextSpan Source;  // the property of the input it came from: its name through its value
};

// What the property hook made of one property of the parsed object (recorded on request, for the
// migration report): nothing emitted and nothing inserted means the property was dropped.
struct TPropertyOutcome {
  // Kept under its name with its value, as most properties are: nothing else is recorded for it.
  bool Kept = false;
  std::string Name, Value;            // as the source form wrote them
  std::vector<TPropEntry> Emitted;    // the entries appended for it, as they stood right after
  std::vector<std::string> Inserted;  // lines it inserted into entries already there (options)
  // Items of a list property (a parameter list's lines) that its translation did not carry over.
  std::vector<std::string> DroppedItems;
};

// An object the hook made for the parsed object (a connection of a dataset's own connection
// string), written after it by AppendObject.
struct TCreatedObject {
  std::string Name, OldClass, NewClass;
  std::string MadeFrom;  // the property of the parsed object it was made of
  std::vector<TPropertyOutcome> Properties;
};

// The form parser's data that rolls back with the position on backtracking.
struct TFormParseState {
  int PropCount = 0;      // entries of Props() that belong to this state
  int StartPos = -1;      // offset of the capture nonterminal being parsed; -1 when none
  TTextSpan TypeName;     // class name in the outermost object's header, as written
  TTextSpan CurPropName;  // name of the property being parsed; empty otherwise
  TTextSpan ObjKeyWord;   // "object", "inherited" or "inline" as written
  TTextSpan Name;         // name of the outermost object
  int NestedObject = 0;   // nesting depth at the current position; 0 inside the object's own body
  int ObjectCount = 0;    // nested objects captured
  int ObjectPos = -1;     // offset (with indentation) of the nested object being parsed; -1 when none
  int NestedCount = 0;    // entries of the nested-object list that belong to this state
  int JournalCount = 0;   // line insertions into existing entries that belong to this state
  int OutcomeCount = 0;   // recorded property outcomes that belong to this state

  void Reset() { *this = TFormParseState{}; }
};

// What a form parser takes from its run, handed to it when it is made.
struct TFormParserSetup {
  // Looks up the new value of a property (the DatabaseName rule of the base hook).
  std::function<std::string(std::string_view PropName, std::string_view OldPropValue)> OnGetPropertyValue;
  // The AnyDAC configuration files the Vexabase translations read.
  std::string ConnectionDefFileName, DriverConfFileName;
};

class TFormParser : public TLL1Parser {
 public:
  explicit TFormParser(TFormParserSetup Setup = {});
  ~TFormParser() override;

  // Parses the object whose keyword starts at the one-based byte position Pos of Text (UTF-8);
  // on success Pos is moved behind the object and its trailing blanks.  StartRule is "<object>".
  // The engine's one-based positions stop here: ParseObjectAt takes and gives a zero-based
  // offset, as the rest of the program counts.
  using TLL1Parser::ParseString;
  bool ParseObjectAt(std::string_view Text, std::size_t& Offset);

  // The rebuilt text of the last parsed object, indented by 2 x Level blanks, CR LF line ends;
  // empty when the last parse failed.  AppendObject adds it to Out (no copy of its own).
  std::string MakeObject(int Level);
  virtual void AppendObject(int Level, std::string& Out);

  // Class name MakeObject writes; empty keeps the parsed class name.  Set before each parse.
  std::string NewClassName;
  // Record what the hook made of each property (PropertyOutcomes); off, the hook costs nothing.
  bool RecordOutcomes = false;
  // As made; the replacer renews its own parser's at the start of a run, when the options are
  // final.  Read by the hooks at each parse.
  TFormParserSetup Setup;
  // When set, every property is collected as it stands (name, no value lines, its Source)
  // without the property hook: for callers that edit the object's own text.
  bool CollectPropertiesOnly = false;

  const std::vector<TPropEntry>& Props() const { return FProps; }
  // With RecordOutcomes: one outcome per property of the last parsed object, in form order.
  const std::vector<TPropertyOutcome>& PropertyOutcomes() const { return FOutcomes; }
  // The database aliases of the last parsed object that no TDatabase of the run defines: a
  // dataset's DatabaseName the lookup does not know, a TDatabase's AliasName (an alias of the
  // BDE's own configuration).  They are dropped from the object; the caller keeps them visible.
  const std::vector<std::string>& UnresolvedAliases() const { return FUnresolvedAliases; }
  // With RecordOutcomes: the objects the last AppendObject wrote after the parsed one.
  const std::vector<TCreatedObject>& CreatedObjects() const { return FCreated; }
  // Texts of the nested objects of the last parsed object, in text order.
  std::vector<std::string_view> NestedObjects() const;
  // Where the last AppendObject wrote each of them in its Out: they are copied as they stand.
  const std::vector<std::size_t>& NestedObjectOffsets() const { return FNestedOffsets; }
  const TFormParseState& FormState() const { return FFormState; }
  std::string_view TypeName() const;    // class name in the header as written (the old class)
  std::string_view ObjName() const;     // object name
  std::string_view ObjKeyWord() const;  // keyword as written

  // Splits a value text into lines at each CR LF, lone CR or lone LF; a break at the very end
  // adds no empty line.
  static std::vector<std::string> SplitValueLines(std::string_view Text);

 protected:
  // The property hook: called for every property of the outermost object with its dotted name
  // and exact value text.  The base implementation keeps, translates or drops it (BDE rules,
  // then the published properties of the class named NewClassName).  Subclasses call
  // TFormParser::ProcessProperty as their fallback.
  virtual void ProcessProperty(std::string_view PropName, std::string_view PropValue);

  // Lists an alias the last parsed object names but no lookup resolves (once).
  void NoteUnresolvedAlias(std::string_view Alias);
  // Notes the items of the list property being handed to the hook (a parameter list's lines)
  // that its translation does not carry over, Carried telling by index (with RecordOutcomes;
  // else it costs nothing).
  void NoteItemsNotCarried(const std::vector<std::string>& Lines, const std::vector<bool>& Carried);
  // Notes an object AppendObject wrote after the parsed one (with RecordOutcomes).
  void NoteCreatedObject(TCreatedObject Object);
  // Appends an output entry; PropCount follows.  The only way to add entries.
  void AppendProp(std::string Name, std::vector<std::string> Lines);
  // Inserts a line into an existing entry before line index Before.  Rolled back together with
  // the parse attempt that made it.
  void InsertPropLine(std::size_t Entry, std::size_t Before, std::string Line);
  // Renames or removes an entry once the whole object is parsed (from AfterParse), for what
  // only a later property decides.  Not journaled: there is no attempt left to undo.  The
  // recorded outcomes follow, so that they tell what is written.
  void RenameProp(std::size_t Entry, std::string Name);
  void RemoveProp(std::size_t Entry);

  bool GetTerminalSet(std::string_view Name, TCharSet& Set, bool& Single) const override;
  int RuleTag(std::string_view Name) const override;
  void BeforeRule(int Tag) override;
  void AfterRule(int Tag, bool Matched) override;
  void SaveState(std::size_t Slot) override;
  void RestoreState(std::size_t Slot) override;
  void BeforeParse() override;
  void AfterParse(bool& Result) override;

 private:
  struct TInsertion {
    std::size_t Entry, Line;
  };
  // The entries of Props() a recorded outcome emitted.
  struct TOutcomeEntries {
    std::size_t First = 0, Count = 0;
  };

  std::string_view Span(TTextSpan S) const;
  void ClearObject();
  void RollBack();
  void AddNestedObject(TTextSpan Text);
  // The hook, with what it emitted recorded.
  void ProcessRecordedProperty(std::string_view PropName, std::string_view PropValue);
  // The recorded outcome that emitted the entry, or null.
  TPropertyOutcome* OutcomeOfEntry(std::size_t Entry);

  TFormParseState FFormState;
  TTextSpan FCurrentProp;               // the property being handed to the hook
  std::vector<TFormParseState> FSaved;  // indexed by the engine's save slot
  std::vector<TPropEntry> FProps;
  std::vector<TTextSpan> FNestedObjects;
  std::vector<std::size_t> FNestedOffsets;  // of the last AppendObject
  std::vector<std::string> FUnresolvedAliases;
  std::unordered_multimap<std::uint64_t, std::size_t> FNestedByHash;  // case-folded text hash -> index
  std::vector<TInsertion> FJournal;
  std::vector<TPropertyOutcome> FOutcomes;
  std::vector<TOutcomeEntries> FOutcomeEntries;  // one per outcome
  std::vector<std::string> FDroppedItems;        // of the property being handed to the hook
  std::vector<TCreatedObject> FCreated;          // by the last AppendObject
};

}  // namespace vex
