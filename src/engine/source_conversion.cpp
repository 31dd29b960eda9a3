// Source conversion of units and project files: uses clauses naming the old unit gain the
// Vexabase units, old class names become new ones in code and comments, and the form files that
// resource directives name join the run.  Also the alias collector of the form scanner.
#include "engine/replacer.h"

#include "engine/text_splicer.h"
#include "pascal/pas_parser.h"
#include "support/line_counter.h"
#include "support/path_utils.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_set>

namespace vex {

namespace {

// Letters as the directive scan counts them: ASCII letters and every byte of a non-ASCII
// character (names of forms in other scripts).
bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80;
}

// The form file that a resource directive such as {$R *.dfm} or {$R Main.dfm} names, or empty.
std::string FormFileOfDirective(std::string_view comment, std::string_view SourceFileName) {
  const std::string upper = UpperCase(comment);
  const std::size_t dot = upper.rfind('.');
  if (dot == std::string::npos || upper.size() - dot - 1 < 3) return {};
  const std::string_view ext = std::string_view(upper).substr(dot, 4);
  if (ext != ".DFM" && ext != ".NFM") return {};
  if (dot + 4 < upper.size() && IsLetter(upper[dot + 4])) return {};
  if (dot >= 2 && upper[dot - 1] == '*' && upper[dot - 2] == ' ') return ChangeFileExt(SourceFileName, ext);
  std::size_t begin = dot;
  while (begin > 0 && IsLetter(comment[begin - 1])) --begin;
  if (begin == dot) return {};
  // The base name as written and the extension in its case as written; any folder written in
  // the directive is not used.
  return CombinePath(ExtractFilePath(SourceFileName), std::string(comment.substr(begin, dot - begin)) +
                                                          std::string(comment.substr(dot, 4)));
}

// The form a directive that writes a folder ({$R ..\forms\Main.dfm}) names, from the unit's
// folder, as the compiler finds it, spelled as on disk when it is there; empty for a directive
// without a folder.  The run converts it when no form of that name stands beside the unit and
// it lies in the run's folder; else the report tells.
std::string FormInDirectiveFolder(std::string_view comment, std::string_view SourceFileName) {
  std::string_view written = comment.substr(comment.find(' ') + 1);
  if (const std::size_t dot = written.rfind('.'); dot != std::string_view::npos) written = written.substr(0, dot + 4);
  written = Trim(written);
  // {$R '..\forms\Main.dfm'}: the name stands in quotes, which the cut above leaves open.
  if (written.starts_with('\'')) written.remove_prefix(1);
  if (written.find_first_of("\\/") == std::string_view::npos) return {};
  const std::string path = CombinePath(ExtractFilePath(SourceFileName), ToNativePath(written));
  return ResolvePathCase(Utf8Path(path).lexically_normal().string());
}

// The form file as it is spelled on disk.  The directive's own spelling of the extension
// ({$R *.dfm} for Main.dfm) is tried before the folder is searched without regard to case: a
// search for every unit would cost time quadratic in the size of a folder of many units.
std::string FindFormFile(const std::string& form, std::string_view directive) {
  if (FileExistsAsSpelled(form)) return form;
  const std::string asWritten = ChangeFileExt(form, directive.substr(directive.rfind('.'), 4));
  if (FileExistsAsSpelled(asWritten)) return asWritten;
  return ResolvePathCase(form);
}

// The uses clauses of one unit as its scan meets them: the units each clause names, and for
// every uses rule the place in the output where its new units go.  The new units are written
// when the whole unit has been read, so that a unit already named in any clause (a unit that was
// converted before, or names a new unit by hand) is not named again.
class TUsesClauses {
 public:
  explicit TUsesClauses(const std::vector<TUsesRule>& Rules)
      : FRules(Rules), FAnchors(Rules.size()), FClassUnits(Rules.size()) {}

  bool InClause() const { return FInClause; }
  void BeginClause() {
    FInClause = true;
    FExpectName = true;
    FDepth = 0;
    FLastOutside.reset();
    ++FClause;
  }
  // A compiler directive inside the clause: it stands between unit names, and those inside a
  // conditional block are named by one branch only.
  void Directive(std::string_view Comment) {
    EndName();
    FExpectName = true;
    const std::size_t start = Comment.find('$') + 1;
    std::size_t end = start;
    while (end < Comment.size() && std::isalpha(static_cast<unsigned char>(Comment[end]))) ++end;
    const std::string name = UpperCase(Comment.substr(start, end - start));
    if (name == "IF" || name == "IFDEF" || name == "IFNDEF" || name == "IFOPT")
      ++FDepth;
    else if ((name == "ENDIF" || name == "IFEND") && FDepth > 0)
      --FDepth;
  }
  // A unit name is an identifier, or identifiers joined by dots (a unit scope name); what
  // follows it up to the next comma ("in 'File.pas'") is no part of it.
  void Identifier(std::string_view Lexeme, std::size_t OutputEnd) {
    if (FExpectName || FAfterDot) {
      if (FName.empty()) FNameConditional = FDepth > 0;
      if (FAfterDot) FName += '.';
      FName += Lexeme;
      FNameEnd = OutputEnd;
      FExpectName = FAfterDot = false;
    } else {
      FNameDone = true;
    }
  }
  void Dot() {
    if (!FName.empty() && !FNameDone) FAfterDot = true;
  }
  void Comma() {
    EndName();
    FExpectName = true;
  }
  void EndClause() {
    EndName();
    FInClause = false;
    for (TAnchor& anchor : FAnchors)
      if (anchor.Clause == FClause) anchor.Outside = FLastOutside;
  }
  // The unit's code came to name a new class: the unit declaring it, if no new unit does.
  void NewClass(std::string_view Class) {
    for (std::size_t r = 0; r < FRules.size(); ++r)
      if (const std::string* unit = FRules[r].ClassUnitOf(Class);
          unit && std::find(FClassUnits[r].begin(), FClassUnits[r].end(), unit) == FClassUnits[r].end())
        FClassUnits[r].push_back(unit);
  }

  // The text to insert after each anchor (output offset, text), in output order, once the
  // unit has been read.  CodeChanged: class names changed in the unit's code; NeedsDB: a
  // standard field class came in, which the DB unit declares.
  std::vector<std::pair<std::size_t, std::string>> Insertions(bool CodeChanged, bool NeedsDB) {
    std::vector<std::pair<std::size_t, std::string>> insertions;
    bool dbNamed = FNamed.contains("DB") || FNamed.contains("DATA.DB");
    for (std::size_t r = 0; r < FRules.size(); ++r) {
      const TAnchor& anchor = FAnchors[r];
      if (anchor.Clause == 0 || !(anchor.MainNamed || CodeChanged)) continue;
      std::string text;
      auto add = [&](const std::string& unit) {
        if (FNamed.insert(UpperCase(unit)).second) (text += ", ") += unit;
      };
      for (const std::string* unit : FClassUnits[r]) add(*unit);
      for (const std::string& unit : FRules[r].NewUnits) add(unit);
      if (NeedsDB && !dbNamed) {
        add("DB");
        dbNamed = true;
      }
      if (!text.empty()) insertions.emplace_back(anchor.Place(), std::move(text));
    }
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return insertions;
  }

 private:
  // Where a rule's new units go: in the first clause that names a unit of its library, behind
  // the main unit when that clause names it, else behind the first unit of the library.  Units
  // named inside a conditional block count only when the clause has no other place: the new
  // units then go behind the clause's last unit outside any block, so that every branch sees
  // them.
  struct TAnchor {
    int Clause = 0;                            // 0: no clause names a unit of the library
    std::optional<std::size_t> Main, Library;  // outside conditional blocks
    std::optional<std::size_t> Conditional;    // behind the first unit of the library in a block
    std::optional<std::size_t> Outside;        // behind the clause's last unit outside blocks
    bool MainNamed = false;                    // in any clause

    std::size_t Place() const { return *(Main ? Main : Library ? Library : Outside ? Outside : Conditional); }
  };

  void EndName() {
    if (!FName.empty()) {
      for (std::size_t r = 0; r < FRules.size(); ++r) {
        const bool main = FRules[r].IsMainUnit(FName);
        if (!main && !FRules[r].IsLibraryUnit(FName)) continue;
        TAnchor& anchor = FAnchors[r];
        anchor.MainNamed = anchor.MainNamed || main;
        if (anchor.Clause == 0) anchor.Clause = FClause;
        if (anchor.Clause != FClause) continue;
        if (FNameConditional) {
          if (!anchor.Conditional) anchor.Conditional = FNameEnd;
          continue;
        }
        if (main && !anchor.Main) anchor.Main = FNameEnd;
        if (!anchor.Library) anchor.Library = FNameEnd;
      }
      if (!FNameConditional) FLastOutside = FNameEnd;
      FNamed.insert(UpperCase(FName));
    }
    FName.clear();
    FNameDone = FAfterDot = false;
  }

  const std::vector<TUsesRule>& FRules;
  std::vector<TAnchor> FAnchors;
  std::vector<std::vector<const std::string*>> FClassUnits;  // per rule, in the order the code names them
  std::unordered_set<std::string> FNamed;                    // every unit any clause names, upper-cased
  int FClause = 0;
  int FDepth = 0;                           // conditional blocks open in the clause
  std::optional<std::size_t> FLastOutside;  // behind the clause's last unit outside blocks
  bool FInClause = false, FExpectName = false, FAfterDot = false, FNameDone = false;
  bool FNameConditional = false;  // the unit name being read stands in a conditional block
  std::string FName;              // the unit name being read
  std::size_t FNameEnd = 0;       // output offset behind it
};

}  // namespace

TConvertedText TComponentReplacer::ConvertSourceText(std::string_view Text, std::string_view SourceFileName,
                                                     std::vector<std::string>* FormFiles, TFileReport* Report) {
  TLineCounter lines(Text);
  TConvertedText result;
  std::string& out = result.Text;
  out.reserve(Text.size() + Text.size() / 8 + 64);
  TPasParser lexer(Text);
  TUsesClauses uses(FUsesRules);
  bool codeChanged = false, fieldsChanged = false;
  std::string replaced;  // the text written for the current lexeme when it changes
  TTextSplicer splice(Text, out, &result.Edits);
  std::string_view lexeme;
  for (TLexeme code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    bool changed = false;
    switch (code) {
      case LexComment:
        if (uses.InClause() && (lexeme.starts_with("{$") || lexeme.starts_with("(*$"))) {
          uses.Directive(lexeme);
        } else if (StartsWithText(lexeme, "{$R ") || StartsWithText(lexeme, "{$RESOURCE ")) {
          // A resource directive is never changed; the form it names is converted too.
          if (const std::string form = FormFileOfDirective(lexeme, SourceFileName); !form.empty() && FormFiles) {
            const std::string found = FindFormFile(form, lexeme);
            if (FileExists(found)) {
              FormFiles->push_back(found);
            } else if (std::string elsewhere = FormInDirectiveFolder(lexeme, SourceFileName); !elsewhere.empty()) {
              const bool exists = FileExists(elsewhere);
              if (exists && !FRunFolder.empty() && LiesBelow(elsewhere, FRunFolder))
                FormFiles->push_back(std::move(elsewhere));
              else if (Report)
                Report->FormsElsewhere.push_back(
                    {std::string(lexeme), std::move(elsewhere), lines.LineOf(lexer.PrevPos()), exists});
            }
          }
        } else {
          TPasParser inner(lexeme.substr(1));
          replaced.assign(1, lexeme.front());
          std::string_view part;
          for (TLexeme innerCode; (innerCode = inner.GetNext(part)) != LexEnd;) {
            if (innerCode == LexIdentifier)
              if (const auto pair = FindPair(part)) {
                const std::string written = GetNewName(part, pair->NewName);
                replaced += written;
                if (Report) Report->AddReplacement(part, written, lines.LineOf(lexer.PrevPos() + 1 + inner.PrevPos()));
                ++result.Changes;
                changed = true;
                continue;
              }
            replaced += part;
          }
        }
        break;
      case LexIdentifier:
        if (uses.InClause()) {
          uses.Identifier(lexeme, splice.OutputOffset(lexer.Pos()));
        } else if (const auto pair = FindPair(lexeme)) {
          replaced = GetNewName(lexeme, pair->NewName);
          if (Report) Report->AddReplacement(lexeme, replaced, lines.LineOf(lexer.PrevPos()));
          changed = true;
          codeChanged = true;
          if (!pair->IsField) uses.NewClass(pair->NewName);
          fieldsChanged = fieldsChanged || pair->IsField;
          ++result.Changes;
        }
        break;
      case LexSymbolDot:
        if (uses.InClause()) uses.Dot();
        break;
      case LexSymbolComma:
        if (uses.InClause()) uses.Comma();
        break;
      case LexSymbolSemicolon:
        if (uses.InClause()) uses.EndClause();
        break;
      case LexKeywordUses:
        uses.BeginClause();
        break;
      default:
        break;
    }
    // Unchanged text is copied in one piece up to the next change.
    if (changed && replaced != lexeme) {
      result.Unchanged = false;
      splice.Replace(lexer.PrevPos(), lexer.Pos()) += replaced;
    }
  }
  splice.Finish();
  if (uses.InClause()) uses.EndClause();  // a clause cut off by the end of the text
  const auto insertions = uses.Insertions(codeChanged, fieldsChanged);
  if (!insertions.empty()) {
    if (Report) {
      // (The output has the input's lines: no change adds or removes a line break.)
      TLineCounter outputLines(out);
      for (const auto& [at, text] : insertions) Report->Uses.push_back({outputLines.LineOf(at), text.substr(2)});
    }
    InsertIntoSplice(out, result.Edits, insertions);
    result.Changes += static_cast<int>(insertions.size());
    result.Unchanged = false;
  }
  return result;
}

void TComponentReplacer::CollectDatabaseAliasesFromText(std::string_view Text) {
  CollectDatabaseAliasesFromText(Text, FDBList);
}

void TComponentReplacer::CollectDatabaseAliasesFromText(std::string_view Text, TNameValueList& Aliases) {
  TPasParser lexer(Text);
  lexer.KeepQuotes = false;
  std::string_view formName;
  TFormObject object;
  std::string_view lexeme;
  for (TLexeme code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    switch (code) {
      case LexKeywordObject:
      case LexKeywordInherited:
      case LexKeywordInline:
        object.ReadingName = true;
        break;
      case LexIdentifier:
        if (object.ReadingName) {
          object.Name = lexeme;
          object.ReadingName = false;
          object.ReadingType = true;
          // The first header of the file is the form, an inherited form's "inherited" too.
          if (formName.empty()) formName = lexeme;
        } else if (object.ReadingType) {
          object.ClassName = lexeme;
          object.ReadingType = false;
        }
        object.LastIdent = lexeme;
        break;
      case LexKeywordEnd:
        object.Name = object.ClassName = {};
        break;
      case LexString:
        if (object.ClassName == "TDatabase" && object.LastIdent == "DatabaseName")
          Aliases.SetValue(lexeme, std::string(formName) + "." + std::string(object.Name));
        break;
      default:
        break;
    }
  }
}

}  // namespace vex
