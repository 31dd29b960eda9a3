#include "engine/migration_report.h"

#include "engine/secret_mask.h"
#include "forms/class_registry.h"
#include "support/path_utils.h"
#include "support/string_utils.h"

#include <algorithm>
#include <iterator>

namespace vex {

namespace {

constexpr std::string_view kOptionList = "SpecificOptions.Strings";
constexpr int kSchemaVersion = 3;

std::string ValueText(const std::vector<std::string>& Lines) { return JoinLines(Lines); }

// An event property: OnLogin, and the datasets' AfterOpen, BeforePost and their kin.
bool IsEventHandler(std::string_view Name) {
  for (std::string_view prefix : {"On", "After", "Before"})
    if (Name.size() > prefix.size() && Name.starts_with(prefix) && Name[prefix.size()] >= 'A' &&
        Name[prefix.size()] <= 'Z')
      return true;
  return false;
}

// A database alias that a dataset names: it becomes a Connection when the run found the
// connection declaring it.  (A TDatabase's own DatabaseName declares the alias.)
bool IsAliasReference(const TObjectReport& Object, const TPropertyOutcome& Property) {
  return Property.Name == "DatabaseName" && Object.OldClass != "TDatabase";
}

// What the connection of a TDatabase that stands for an alias of the BDE's own configuration
// lacks: the alias's driver and parameters are in no form, so the connection has the provider,
// server and database only the form names itself.  Empty: it lacks none of them, or Property
// is no such alias.
std::string MissingOfConfigurationAlias(const TObjectReport& Object, const TPropertyOutcome& Property) {
  if (Property.Name != "AliasName" || Object.OldClass != "TDatabase") return {};
  bool provider = false, place = false;
  for (const TPropertyOutcome& p : Object.Properties)
    for (const TPropEntry& e : p.Emitted) {
      provider = provider || e.Name == "ProviderName";
      place = place || e.Name == "Server" || e.Name == "Database";
    }
  if (provider) return place ? "" : "Server and Database";
  return place ? "ProviderName" : "ProviderName, Server and Database";
}

struct TPropertyLine {
  std::string Name, Value;
};
struct TTranslation {
  std::string Name, Value;
  std::vector<TPropertyLine> To;
};
struct TOption {
  std::string From, Option;
};
struct TDrop {
  std::string Name, Value, Reason;
  bool Item = false;  // an item of a list property: a bare item has no value
};
struct TAlias {
  std::string Alias, Connection;  // Connection empty: unresolved
  // A TDatabase's alias of the BDE configuration: the settings its connection lacks.
  std::string ConfigurationMissing;
};

// One object's properties sorted by what became of them.
struct TObjectFacts {
  std::vector<TTranslation> Translated;
  std::vector<TOption> Options;
  std::vector<TDrop> Dropped;
  std::vector<TAlias> Aliases;
  // Only a number, since neither format lists the properties that were kept.
  int Kept = 0;
};

// Takes one pair of outer quotes off: 'Sales' gives Sales. Quotes inside stay as they are, and the
// length test keeps a lone quote from counting as both ends.
std::string Quoted(std::string_view Value) {
  if (Value.size() >= 2 && Value.front() == '\'' && Value.back() == '\'') Value = Value.substr(1, Value.size() - 2);
  return std::string(Value);
}

TObjectFacts FactsOf(const TObjectReport& Object) {
  TObjectFacts facts;
  const TClassRegistry::TClassInfo* target = ClassRegistry().FindClass(Object.NewClass);
  for (const TPropertyOutcome& p : Object.Properties) {
    const TPropertyFate fate = FateOf(p);
    if (fate == TPropertyFate::Dropped)
      if (std::string missing = MissingOfConfigurationAlias(Object, p); !missing.empty()) {
        facts.Aliases.push_back({Quoted(p.Value), "", std::move(missing)});
        continue;
      }
    if (IsAliasReference(Object, p) && fate != TPropertyFate::Kept) {
      std::string connection;
      for (const TPropEntry& e : p.Emitted)
        if (e.Name == "Connection") connection = ValueText(e.Lines);
      if (!connection.empty() || fate == TPropertyFate::Dropped) {
        facts.Aliases.push_back({Quoted(p.Value), connection, {}});
        continue;
      }
    }
    switch (fate) {
      case TPropertyFate::Kept:
        ++facts.Kept;
        break;
      case TPropertyFate::Dropped: {
        const std::string_view published = std::string_view(p.Name).substr(0, p.Name.find('.'));
        std::string reason = target && !target->HasProperty(published)
                                 ? Object.NewClass + " has no property " + std::string(published)
                                 : std::string("a translation rule drops it");
        facts.Dropped.push_back({p.Name, MaskSecrets(p.Name, p.Value), std::move(reason)});
        break;
      }
      case TPropertyFate::Translated: {
        TTranslation t{p.Name, MaskSecrets(p.Name, p.Value), {}};
        for (const TPropEntry& e : p.Emitted) {
          if (SameText(e.Name, kOptionList)) {
            for (std::size_t k = 1; k + 1 < e.Lines.size(); ++k)
              facts.Options.push_back({p.Name, MaskSecrets(p.Name, Quoted(e.Lines[k]))});
          } else {
            t.To.push_back({e.Name, MaskSecrets(e.Name, ValueText(e.Lines))});
          }
        }
        for (const std::string& line : p.Inserted) facts.Options.push_back({p.Name, MaskSecrets(p.Name, Quoted(line))});
        if (!t.To.empty()) facts.Translated.push_back(std::move(t));
        const std::string_view list = std::string_view(p.Name).substr(0, p.Name.rfind(".Strings"));
        for (const std::string& item : p.DroppedItems) {
          const std::string_view name = TNameValueList::NameOf(item);
          facts.Dropped.push_back({std::string(list) + " item " + std::string(name),
                                   MaskSecrets(name, TNameValueList::ValueOf(item)),
                                   "the translation does not carry it over", true});
        }
        break;
      }
    }
  }
  return facts;
}

// Falls back to the full name when there is no folder or no relative path can be given, so an
// entry does not lose its file.
std::string RelativeTo(const std::string& Folder, const std::string& FileName) {
  if (Folder.empty()) return FileName;
  const std::string rel = RelativePath(FileName, Folder);
  return rel.empty() ? FileName : rel;
}

// The totals as both formats write them, in order: label, JSON name, count.
struct TTotal {
  std::string_view Label, Key;
  int Value;
};
std::vector<TTotal> TotalsTable(const TReportTotals& t, int Hands) {
  return {{"Files changed", "files_changed", t.Units + t.Forms},
          {"Units changed", "units_changed", t.Units},
          {"Forms changed", "forms_changed", t.Forms},
          {"Objects converted", "objects_converted", t.Objects},
          {"Objects only renamed", "objects_renamed_only", t.RenamedOnly},
          {"Objects with no counterpart", "objects_no_counterpart", t.Unconverted},
          {"Persistent fields replaced", "fields_replaced", t.Fields},
          {"Properties translated", "properties_translated", t.Translated},
          {"Properties kept", "properties_kept", t.Kept},
          {"Properties dropped", "properties_dropped", t.Dropped},
          {"Options collected", "options_collected", t.Options},
          {"Aliases resolved", "aliases_resolved", t.Resolved},
          {"Aliases unresolved", "aliases_unresolved", t.Unresolved},
          {"Uses clauses extended", "uses_clauses_extended", t.UsesClauses},
          {"Class names replaced", "class_names_replaced", t.ClassNames},
          {"Needs a hand", "needs_a_hand", Hands}};
}

// ---------------------------------------------------------------------------------------------
// Markdown

// A value in a code span: its lines joined by blanks, a fence longer than any backtick run in it.
std::string Code(std::string_view Value) {
  std::string text;
  for (const std::string& line : SplitLines(Value)) {
    if (!text.empty()) text += ' ';
    text.append(Trim(line));
  }
  // An empty code span cannot be written in Markdown, so a plain word stands in for it.
  if (text.empty()) return "(empty)";
  std::size_t run = 0, longest = 0;
  // run counts the backticks in a row and drops to 0 at any other character. For a``b the longest
  // run is 2, so the fence has 3; text without backticks gets a fence of 1.
  for (char c : text) longest = std::max(longest, run = c == '`' ? run + 1 : 0);
  const std::string fence(longest + 1, '`');
  // A backtick at either end would merge with the fence, so a blank goes between them; Markdown
  // strips that pair again when it renders the span.
  const bool pad = text.front() == '`' || text.back() == '`';
  return fence + (pad ? " " : "") + text + (pad ? " " : "") + fence;
}

std::string LineList(const std::vector<int>& Lines) {
  std::string text = Lines.size() == 1 ? "line " : "lines ";
  for (std::size_t k = 0; k < Lines.size(); ++k) (text += k ? ", " : "") += std::to_string(Lines[k]);
  return text;
}

void Row(std::string& Out, std::string_view Label, int Value) {
  Out.append("| ").append(Label).append(" | ").append(std::to_string(Value)).append(" |\n");
}

void MarkdownForm(std::string& out, const TFileReport& file, const std::string& rel,
                  const std::vector<TObjectFacts>& Facts) {
  out.append("\n### `").append(rel).append("`");
  if (file.Binary) out.append(" (binary form)");
  out.append("\n");
  for (std::size_t o = 0; o < file.Objects.size(); ++o) {
    const TObjectReport& object = file.Objects[o];
    const TObjectFacts& facts = Facts[o];
    out.append("\n#### ").append(object.Name).append(": ").append(object.OldClass).append(" → ");
    out.append(object.NewClass).append(" (");
    if (!object.MadeFrom.empty()) out.append("made of ").append(object.MadeFrom).append(", not in the form; ");
    out.append("line ").append(std::to_string(object.Line)).append(")\n\n");
    if (!object.Rebuilt) {
      out.append("- only renamed: its properties are as they were\n");
      continue;
    }
    for (const TTranslation& tr : facts.Translated) {
      out.append("- translated: ").append(tr.Name).append(" = ").append(Code(tr.Value)).append(" → ");
      for (std::size_t k = 0; k < tr.To.size(); ++k)
        out.append(k ? ", " : "").append(tr.To[k].Name).append(" = ").append(Code(tr.To[k].Value));
      out.append("\n");
    }
    for (const TOption& op : facts.Options)
      out.append("- option: ").append(Code(op.Option)).append(" (from ").append(op.From).append(")\n");
    for (const TAlias& a : facts.Aliases) {
      if (a.Connection.empty())
        out.append("- alias unresolved: ").append(Code(a.Alias)).append("\n");
      else
        out.append("- alias resolved: ")
            .append(Code(a.Alias))
            .append(" → Connection = ")
            .append(Code(a.Connection))
            .append("\n");
    }
    for (const TDrop& d : facts.Dropped) {
      out.append("- dropped: ").append(d.Name);
      if (!d.Item || !d.Value.empty()) out.append(" = ").append(Code(d.Value));
      out.append(" (").append(d.Reason).append(")\n");
    }
    out.append("- kept as they were: ")
        .append(std::to_string(facts.Kept))
        .append(facts.Kept == 1 ? " property\n" : " properties\n");
  }
  if (file.Fields.empty()) return;
  out.append("\n#### Persistent fields\n\n");
  for (const TReplacedField& f : file.Fields) {
    out.append("- ").append(f.Object).append(": ").append(f.OldClass).append(" → ").append(f.NewClass);
    for (std::size_t k = 0; k < f.DroppedProperties.size(); ++k)
      out.append(k ? ", " : "; dropped: ").append(f.DroppedProperties[k]);
    if (!f.DroppedProperties.empty()) out.append(" (not published by ").append(f.NewClass).append(")");
    out.append("\n");
  }
}

void MarkdownUnit(std::string& out, const TFileReport& file, const std::string& rel) {
  out.append("\n### `").append(rel).append("`\n\n");
  for (const TUsesAddition& u : file.Uses)
    out.append("- uses: added ").append(u.Units).append(" (").append(LineList({u.Line})).append(")\n");
  for (const TNameReplacement& n : file.Names)
    out.append("- ")
        .append(n.OldName)
        .append(" → ")
        .append(n.NewName)
        .append(": ")
        .append(std::to_string(n.Lines.size()))
        .append(" (")
        .append(LineList(n.Lines))
        .append(")\n");
}

// ---------------------------------------------------------------------------------------------
// JSON

class TJson {
 public:
  // The text so far. The methods only append to it, and callers move it out once they are done, so
  // the writer is not used afterwards.
  std::string Out;

  TJson& Str(std::string_view S) {
    Out += '"';
    for (char c : S) {
      // Where char is signed, bytes from 0x80 up would be negative and be taken for control
      // characters.
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        (Out += '\\') += c;
      } else if (u < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        Out.append("\\u00").append(1, kHex[u >> 4]).append(1, kHex[u & 15]);
      } else {
        Out += c;
      }
    }
    Out += '"';
    return *this;
  }
  // Open('{').Key("a").Int(1).Key("b") gives {"a":1,"b": because the key takes the comma and the
  // value after it none.
  TJson& Key(std::string_view K) {
    Comma();
    Str(K);
    Out += ':';
    FFirst = true;  // the value that follows takes no comma
    return *this;
  }
  TJson& Int(long long V) {
    Comma();
    Out += std::to_string(V);
    return *this;
  }
  TJson& Bool(bool V) {
    Comma();
    Out += V ? "true" : "false";
    return *this;
  }
  TJson& Text(std::string_view S) {
    Comma();
    return Str(S);
  }
  // The bracket is itself an item of what encloses it and may need a comma; the first item inside
  // does not.
  TJson& Open(char C) {
    Comma();
    Out += C;
    FFirst = true;
    return *this;
  }
  // No comma goes before a closing bracket, but whatever follows it at the outer level needs one.
  TJson& Close(char C) {
    Out += C;
    FFirst = false;
    return *this;
  }

 private:
  void Comma() {
    if (!FFirst) Out += ',';
    FFirst = false;
  }
  // One flag serves all levels, without a stack: once an inner bracket closes, the outer level is
  // known to hold at least one item.
  bool FFirst = true;
};

std::string JsonForm(const TFileReport& file, const std::string& rel, const std::vector<TObjectFacts>& Facts) {
  TJson j;
  j.Open('{').Key("file").Text(rel).Key("binary").Bool(file.Binary);
  j.Key("changes").Int(file.Changes).Key("objects").Open('[');
  for (std::size_t o = 0; o < file.Objects.size(); ++o) {
    const TObjectReport& object = file.Objects[o];
    const TObjectFacts& facts = Facts[o];
    j.Open('{').Key("name").Text(object.Name).Key("old_class").Text(object.OldClass);
    j.Key("new_class").Text(object.NewClass).Key("line").Int(object.Line).Key("rebuilt").Bool(object.Rebuilt);
    j.Key("made_from").Text(object.MadeFrom);
    j.Key("translated").Open('[');
    for (const TTranslation& tr : facts.Translated) {
      j.Open('{').Key("name").Text(tr.Name).Key("value").Text(tr.Value).Key("to").Open('[');
      for (const TPropertyLine& to : tr.To)
        j.Open('{').Key("name").Text(to.Name).Key("value").Text(to.Value).Close('}');
      j.Close(']').Close('}');
    }
    j.Close(']').Key("options").Open('[');
    for (const TOption& op : facts.Options)
      j.Open('{').Key("from").Text(op.From).Key("option").Text(op.Option).Close('}');
    j.Close(']').Key("aliases").Open('[');
    for (const TAlias& a : facts.Aliases) {
      j.Open('{').Key("alias").Text(a.Alias).Key("resolved").Bool(!a.Connection.empty());
      j.Key("connection").Text(a.Connection).Close('}');
    }
    j.Close(']').Key("dropped").Open('[');
    for (const TDrop& d : facts.Dropped)
      j.Open('{').Key("name").Text(d.Name).Key("value").Text(d.Value).Key("reason").Text(d.Reason).Close('}');
    j.Close(']').Key("kept").Int(facts.Kept).Close('}');
  }
  j.Close(']').Key("fields").Open('[');
  for (const TReplacedField& f : file.Fields) {
    j.Open('{').Key("name").Text(f.Object).Key("old_class").Text(f.OldClass).Key("new_class").Text(f.NewClass);
    j.Key("dropped").Open('[');
    for (const std::string& name : f.DroppedProperties) j.Text(name);
    j.Close(']').Close('}');
  }
  j.Close(']').Close('}');
  return std::move(j.Out);
}

std::string JsonUnit(const TFileReport& file, const std::string& rel) {
  TJson j;
  j.Open('{').Key("file").Text(rel).Key("changes").Int(file.Changes);
  j.Key("uses_added").Open('[');
  for (const TUsesAddition& u : file.Uses) j.Open('{').Key("line").Int(u.Line).Key("units").Text(u.Units).Close('}');
  j.Close(']').Key("classes_replaced").Open('[');
  for (const TNameReplacement& n : file.Names) {
    j.Open('{').Key("old").Text(n.OldName).Key("new").Text(n.NewName).Key("count").Int(
        static_cast<int>(n.Lines.size()));
    j.Key("lines").Open('[');
    for (int line : n.Lines) j.Int(line);
    j.Close(']').Close('}');
  }
  j.Close(']').Close('}');
  return std::move(j.Out);
}

}  // namespace

TPropertyFate FateOf(const TPropertyOutcome& Outcome) {
  // Tested first: a property marked as kept stays so even if entries were emitted for it.
  if (Outcome.Kept) return TPropertyFate::Kept;
  if (Outcome.Emitted.empty() && Outcome.Inserted.empty()) return TPropertyFate::Dropped;
  return TPropertyFate::Translated;
}

void TFileReport::AddReplacement(std::string_view OldName, std::string_view NewName, int Line) {
  for (TNameReplacement& n : Names)
    if (n.OldName == OldName && n.NewName == NewName) {
      n.Lines.push_back(Line);
      return;
    }
  Names.push_back({std::string(OldName), std::string(NewName), {Line}});
}
void TMigrationReport::Start(std::string TargetFolder, bool DryRun, bool Json, std::vector<TSkippedFile> Skipped,
                             std::string ScratchBeside) {
  FFileWrite.reset();  // before what it writes
  *this = TMigrationReport{};
  FScratchBeside = std::move(ScratchBeside);
  FTargetFolder = std::move(TargetFolder);
  FDryRun = DryRun;
  FJson = Json;
  FSkipped = std::move(Skipped);
}

std::string TMigrationReport::Relative(const std::string& FileName) const {
  return RelativeTo(FTargetFolder, FileName);
}

TReportTotals& TReportTotals::operator+=(const TReportTotals& t) {
  Units += t.Units, Forms += t.Forms, Objects += t.Objects, RenamedOnly += t.RenamedOnly;
  Unconverted += t.Unconverted, Fields += t.Fields, Translated += t.Translated, Kept += t.Kept;
  Dropped += t.Dropped, Options += t.Options, Resolved += t.Resolved, Unresolved += t.Unresolved;
  ClassNames += t.ClassNames, UsesClauses += t.UsesClauses;
  return *this;
}

TRenderedFile TMigrationReport::Render(const TFileReport& File, bool Changed) const {
  TRenderedFile rendered;
  rendered.IsForm = File.IsForm;
  const std::string rel = Relative(File.FileName);
  TReportTotals& totals = rendered.Totals;
  std::vector<TReportHand>& hands = rendered.Hands;
  for (const TUnconvertedObject& o : File.Unconverted) {
    ++totals.Unconverted;
    hands.push_back({rel, o.Name, "no_counterpart",
                     o.Class + " (line " + std::to_string(o.Line) +
                         ") has no Vexabase counterpart and was left as it is: remove it or replace it by hand"});
  }
  for (const TFormElsewhere& f : File.FormsElsewhere) {
    const std::string directive = "`" + f.Directive + "` (line " + std::to_string(f.Line) + ")";
    if (f.Exists) {
      rendered.FormsElsewhere.push_back(f.FormName);
      hands.push_back({Relative(f.FormName), "", "form_not_reached",
                       "`" + rel + "` names it by " + directive +
                           ", but it lies outside the folder of the run: it was not converted; convert the "
                           "folder that holds both (with --subdirs)"});
    } else {
      hands.push_back({rel, "", "form_not_reached",
                       directive + " names a form that is not there (`" + Relative(f.FormName) + "`)"});
    }
  }
  if (!Changed) return rendered;
  (File.IsForm ? totals.Forms : totals.Units) += 1;
  totals.UsesClauses += static_cast<int>(File.Uses.size());
  for (const TNameReplacement& n : File.Names) totals.ClassNames += static_cast<int>(n.Lines.size());
  // The declaration the form's datasets took for an alias several connections declare, as the
  // conversion chose it; null for another alias.
  const auto ambiguousChoice = [&](std::string_view Alias) -> const TAliasChoice* {
    if (!FAliases || !FAliases->IsAmbiguous(Alias)) return nullptr;
    for (const TChosenAlias& c : File.Aliases)
      if (SameText(c.Alias, Alias)) return &c.Choice;
    return nullptr;
  };
  std::vector<TObjectFacts> facts;
  facts.reserve(File.Objects.size());
  for (const TObjectReport& object : File.Objects) {
    const TObjectFacts& f = facts.emplace_back(FactsOf(object));
    if (object.MadeFrom.empty()) ++totals.Objects;
    if (!object.Rebuilt) {
      ++totals.RenamedOnly;
      hands.push_back({rel, object.Name, "not_rebuilt",
                       "the form grammar does not take this object: only its class was renamed to " + object.NewClass +
                           ", its properties were not translated"});
    }
    totals.Translated += static_cast<int>(f.Translated.size());
    totals.Kept += f.Kept;
    totals.Dropped += static_cast<int>(f.Dropped.size());
    totals.Options += static_cast<int>(f.Options.size());
    for (const TDrop& d : f.Dropped)
      if (IsEventHandler(d.Name))
        hands.push_back({rel, object.Name, "event_handler",
                         d.Name + " = " + d.Value + ": " + object.NewClass + " does not fire it"});
    for (const TAlias& a : f.Aliases) {
      if (!a.Connection.empty()) {
        ++totals.Resolved;
        // A connection of the dataset's own form is the one its program uses.
        if (const TAliasChoice* choice = ambiguousChoice(a.Alias);
            choice && choice->Nearness != TAliasNearness::SameForm)
          hands.push_back({rel, object.Name, "alias_ambiguous", AmbiguousAlias(a.Alias, a.Connection, *choice)});
        continue;
      }
      ++totals.Unresolved;
      hands.push_back(
          {rel, object.Name, "alias_unresolved",
           !a.ConfigurationMissing.empty()
               ? "it stands for the BDE configuration's alias '" + a.Alias +
                     "', whose driver and parameters no form holds: set the connection's " + a.ConfigurationMissing +
                     " by hand"
               : "no converted connection declares the database alias '" + a.Alias + "': set the Connection by hand"});
    }
  }
  totals.Fields += static_cast<int>(File.Fields.size());
  for (const TReplacedField& f : File.Fields) totals.Dropped += static_cast<int>(f.DroppedProperties.size());
  rendered.Changed = true;
  if (FJson)
    rendered.Section = File.IsForm ? JsonForm(File, rel, facts) : JsonUnit(File, rel);
  else if (File.IsForm)
    MarkdownForm(rendered.Section, File, rel, facts);
  else
    MarkdownUnit(rendered.Section, File, rel);
  return rendered;
}

// The first declarations of the alias, with how many more there are.
std::string TMigrationReport::DeclarationsText(const std::string& Alias) const {
  constexpr std::size_t kListed = 8;
  const std::lock_guard lock(FDeclarationTexts->Mutex);
  auto [at, added] = FDeclarationTexts->Texts.try_emplace(Alias);
  if (!added) return at->second;
  const std::vector<TAliasDeclaration>& declarations = FAliases->DeclarationsOf(Alias);
  std::string& text = at->second;
  for (std::size_t k = 0; k < declarations.size() && k < kListed; ++k)
    text.append(k ? ", " : "")
        .append(declarations[k].Connection)
        .append(" (`")
        .append(Relative(declarations[k].FormFile))
        .append("`)");
  if (declarations.size() > kListed)
    text.append(" and ").append(std::to_string(declarations.size() - kListed)).append(" more");
  return text;
}

// Which connections declare the alias and which one the dataset got, and why.
std::string TMigrationReport::AmbiguousAlias(const std::string& Alias, const std::string& Connection,
                                             const TAliasChoice& choice) const {
  std::string text = "several connections declare the database alias '" + Alias + "': ";
  text.append(DeclarationsText(Alias)).append("; it got ").append(Connection);
  if (choice.Declaration && SameText(choice.Declaration->Connection, Connection)) switch (choice.Nearness) {
      case TAliasNearness::SameForm:  // not listed: its own form's connection is its program's
        break;
      case TAliasNearness::SameFolder:
        text.append(", declared in its own folder");
        break;
      case TAliasNearness::NearFolder:
        text.append(", declared nearest to it (in `").append(Relative(ExtractFilePath(choice.Declaration->FormFile)));
        text.append("`)");
        break;
      case TAliasNearness::Elsewhere:
        text.append(", the one found last, as none is declared nearer to it than the others");
        break;
    }
  return text + ": check that it is the connection its program uses";
}

void TMigrationReport::Add(TRenderedFile File) {
  FTotals += File.Totals;
  std::move(File.Hands.begin(), File.Hands.end(), std::back_inserter(FHands));
  for (std::string& form : File.FormsElsewhere) FFormsElsewhere.insert(std::move(form));
  if (!File.Changed) return;
  TSection& section = File.IsForm ? FForms : FUnits;
  if (section.Empty())
    section.Text = FJson ? "" : File.IsForm ? "\n## Forms\n" : "\n## Units\n";
  else if (FJson)
    section.Text += ',';
  section.Text += File.Section;
  Spill(section);
}

// A section's text goes to its scratch file in pieces of a size that keeps the writes few.
void TMigrationReport::Spill(TSection& Section) {
  constexpr std::size_t kPiece = 1 << 18;
  if (Section.Text.size() < kPiece || FScratchBeside.empty() || FScratchError != 0) return;
  if (!Section.Scratch) {
    Section.Scratch = std::make_unique<TScratchFile>(FScratchBeside);
    if (Section.Scratch->Error() != 0) {
      // No scratch file there: the report stays in memory.
      Section.Scratch.reset();
      FScratchBeside.clear();
      return;
    }
  }
  if (!Section.Scratch->Append(Section.Text)) FScratchError = errno;
  Section.Text.clear();
}

void TMigrationReport::AddFormNotReached(const std::string& FileName) {
  if (FFormsElsewhere.contains(FileName)) return;  // its unit's directive says why already
  FHands.push_back(
      {Relative(FileName), "", "form_not_reached", "no converted unit names this form: it was not converted"});
}

void TMigrationReport::Finish() {
  std::vector<TReportHand> hands = std::move(FHands);
  FHands.clear();
  hands.reserve(hands.size() + FSkipped.size());
  for (const TSkippedFile& s : FSkipped) hands.push_back({Relative(s.FileName), "", "unit_skipped", s.Reason});
  FHead = FJson ? JsonHead(hands) : MarkdownHead(hands);
  FTail = FJson ? JsonTail() : MarkdownTail();
}

bool TMigrationReport::WriteSection(const TSection& Section, const std::function<bool(std::string_view)>& Out) const {
  return (!Section.Scratch || Section.Scratch->ReadBack(Out)) && Out(Section.Text);
}

// The forms' section holds most of the text, the units' follow it; in JSON the head opens the
// forms' array, the units' array comes between them.
bool TMigrationReport::Write(const std::function<bool(std::string_view)>& Out) const {
  if (FScratchError != 0) {
    errno = FScratchError;
    return false;
  }
  return Out(FHead) && WriteSection(FForms, Out) && (!FJson || Out("],\"units\":[")) && WriteSection(FUnits, Out) &&
         Out(FTail);
}

void TMigrationReport::StartFile(const std::string& FileName) {
  FFileWrite = std::make_unique<TFileWrite>(FileName);
  for (TSection* section : {&FForms, &FUnits})
    if (section->Scratch) section->Scratch->OpenForReadBack();
  FFileWrite->Writer = std::thread([this, write = FFileWrite.get()] {
    Finish();
    if (!Write([write](std::string_view Piece) { return write->File.Append(Piece); }))
      write->Error = errno ? errno : EIO;
  });
}

bool TMigrationReport::CommitFile() {
  FFileWrite->Writer.join();
  if (FFileWrite->Error != 0) {
    errno = FFileWrite->Error;
    return false;
  }
  return FFileWrite->File.Commit(TFlush::Later);
}

void TMigrationReport::Close() {
  FFileWrite.reset();
  for (TSection* section : {&FForms, &FUnits})
    if (section->Scratch) {
      section->Scratch.reset();
      FScratchError = EBADF;
    }
}

// The units left out come last among the items that need a hand, as they do in their own list.
std::string TMigrationReport::MarkdownHead(const std::vector<TReportHand>& Hands) const {
  std::size_t size = 1024 + FTargetFolder.size();  // the totals' table and the headings
  for (const TReportHand& h : Hands) size += h.File.size() + h.Object.size() + h.Detail.size() + 8;
  std::string out;
  out.reserve(size);
  out = "# Migration report\n\n";
  if (!FTargetFolder.empty()) out.append("Target: `").append(FTargetFolder).append("`");
  out.append(FDryRun ? " (dry run: nothing was changed)\n\n" : "\n\n");
  out.append("| Totals | |\n|---|---:|\n");
  for (const auto& total : TotalsTable(FTotals, static_cast<int>(Hands.size()))) Row(out, total.Label, total.Value);

  out.append("\n## Needs a hand\n\n");
  if (Hands.empty()) out.append("Nothing.\n");
  for (const TReportHand& h : Hands) {
    out.append("- `").append(h.File).append("`");
    if (!h.Object.empty()) out.append(" ").append(h.Object);
    out.append(": ").append(h.Detail).append("\n");
  }
  return out;
}

std::string TMigrationReport::MarkdownTail() const {
  std::string out;
  if (!FSkipped.empty()) {
    out.append("\n## Units skipped\n\n");
    for (const TSkippedFile& s : FSkipped)
      out.append("- `").append(Relative(s.FileName)).append("`: ").append(s.Reason).append("\n");
  }
  return out;
}

// Up to the forms' items: the text goes on with them, then "],\"units\":[", the units' items
// and the tail.
std::string TMigrationReport::JsonHead(const std::vector<TReportHand>& Hands) const {
  TJson j;
  j.Open('{');
  j.Key("schema").Text("vexmigrate-report");
  j.Key("schema_version").Int(kSchemaVersion);
  j.Key("target").Text(FTargetFolder);
  j.Key("dry_run").Bool(FDryRun);
  j.Key("totals").Open('{');
  for (const auto& total : TotalsTable(FTotals, static_cast<int>(Hands.size()))) j.Key(total.Key).Int(total.Value);
  j.Close('}');
  j.Key("needs_a_hand").Open('[');
  for (const TReportHand& h : Hands) {
    j.Open('{').Key("file").Text(h.File).Key("object").Text(h.Object).Key("what").Text(h.What);
    j.Key("detail").Text(h.Detail).Close('}');
  }
  j.Close(']');
  j.Key("forms").Open('[');
  return std::move(j.Out);
}

std::string TMigrationReport::JsonTail() const {
  TJson j;
  j.Close(']');
  j.Key("skipped").Open('[');
  for (const TSkippedFile& s : FSkipped)
    j.Open('{').Key("file").Text(Relative(s.FileName)).Key("reason").Text(s.Reason).Close('}');
  j.Close(']');
  j.Close('}');
  j.Out += '\n';
  return std::move(j.Out);
}

}  // namespace vex
