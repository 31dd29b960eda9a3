// Source conversion of units and project files: uses clauses naming the old unit gain the
// Vexabase units, old class names become new ones in code and comments, and the form files that
// resource directives name join the run.  Also the alias collector of the form scanner.
#include "engine/replacer.h"

#include "engine/text_splicer.h"
#include "support/line_counter.h"
#include "pascal/pas_parser.h"
#include "support/path_utils.h"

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

// The form file as it is spelled on disk.  The directive's own spelling of the extension
// ({$R *.dfm} for Main.dfm) is tried before the folder is searched without regard to case: a
// search for every unit would cost time quadratic in the size of a folder of many units.
std::string FindFormFile(const std::string& form, std::string_view directive) {
  if (FileExists(form)) return form;
  const std::string asWritten = ChangeFileExt(form, directive.substr(directive.rfind('.'), 4));
  if (FileExists(asWritten)) return asWritten;
  return ResolvePathCase(form);
}

}  // namespace

TConvertedText TComponentReplacer::ConvertSourceText(std::string_view Text, std::string_view SourceFileName,
                                                     std::vector<std::string>* FormFiles, TFileReport* Report) {
  TLineCounter lines(Text);
  TConvertedText result;
  std::string& out = result.Text;
  out.reserve(Text.size() + Text.size() / 8 + 64);
  TPasParser lexer(Text);
  bool inUses = false;
  std::string replaced;  // the text written for the current lexeme when it changes
  TTextSplicer splice(Text, out);
  std::string_view lexeme;
  for (int code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    bool changed = false;
    switch (code) {
      case LexComment:
        if (StartsWithText(lexeme, "{$R ") || StartsWithText(lexeme, "{$RESOURCE ")) {
          // A resource directive is never changed; the form it names is converted too.
          if (const std::string form = FormFileOfDirective(lexeme, SourceFileName); !form.empty() && FormFiles) {
            const std::string found = FindFormFile(form, lexeme);
            if (FileExists(found)) FormFiles->push_back(found);
          }
        } else {
          TPasParser inner(lexeme.substr(1));
          replaced.assign(1, lexeme.front());
          std::string_view part;
          for (int innerCode; (innerCode = inner.GetNext(part)) != LexEnd;) {
            if (innerCode == LexIdentifier)
              if (const auto newName = FindNewName(part)) {
                const std::string written = GetNewName(part, *newName);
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
        if (inUses && SameText(lexeme, FOldUsesUnit)) {
          replaced.assign(lexeme);
          replaced += FNewUsesList;
          if (Report) Report->UsesLines.push_back(lines.LineOf(lexer.PrevPos()));
          changed = true;
          ++result.Changes;
        } else if (const auto newName = FindNewName(lexeme)) {
          replaced = GetNewName(lexeme, *newName);
          if (Report) Report->AddReplacement(lexeme, replaced, lines.LineOf(lexer.PrevPos()));
          changed = true;
          ++result.Changes;
        }
        break;
      case LexSymbolSemicolon:
        inUses = false;
        break;
      case LexKeywordUses:
        inUses = true;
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
  return result;
}

void TComponentReplacer::CollectDatabaseAliasesFromText(std::string_view Text) {
  TPasParser lexer(Text);
  lexer.KeepQuotes = false;
  std::string_view formName;
  TFormObject object;
  std::string_view lexeme;
  for (int code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    switch (code) {
      case LexKeywordObject:
        object.ReadingName = true;
        break;
      case LexIdentifier:
        if (object.ReadingName) {
          object.Name = lexeme;
          object.ReadingName = false;
          object.ReadingType = true;
          if (formName.empty()) formName = lexeme;  // the first object of the file is the form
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
          FDBList.SetValue(lexeme, std::string(formName) + "." + std::string(object.Name));
        break;
      default:
        break;
    }
  }
}

}  // namespace vex
