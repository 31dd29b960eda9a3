#include "host/project_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "support/errors.h"
#include "support/file_utils.h"
#include "support/path_utils.h"
#include "support/string_utils.h"
#include "support/text_encoding.h"

namespace vex {

namespace fs = std::filesystem;

namespace {

// Raised inside the readers with the byte offset of the fault; turned into an EFileError
// with the line number by ReadProjectFile.
struct TSyntaxError {
  std::string What;
  size_t Offset;
};

int LineAt(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// The file's text in UTF-8, after its byte-order mark; without one it is in the ANSI code page.
std::string DecodeProjectText(std::string_view bytes) {
  const auto [kind, body] = SplitByteOrderMark(bytes);
  return Decode(body, {.Kind = kind});
}

// A module path as written in the project, made a full native path the way the IDE finds it.
std::string ResolveModulePath(const fs::path& projectDir, std::string_view written) {
  fs::path p = Utf8Path(ToNativePath(written));
  if (!p.is_absolute()) p = projectDir / p;
  return ResolvePathCase(p.lexically_normal().string());
}

bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// ---- .dpr ---------------------------------------------------------------------------------

enum class TDprToken { End, Ident, String, Comment, Symbol };

struct TDprLexeme {
  TDprToken Kind = TDprToken::End;
  std::string_view Text;  // as written (a comment without its delimiters)
  std::string Value;      // a string's value, quotes removed and doubled quotes undone
  bool Braced = false;    // a comment in braces, the only kind that names a form
  size_t Offset = 0;
};

// Just enough of the Pascal lexical rules to walk a project file's uses clause.  Not the
// converter's tokenizer (TPasParser), on purpose: that one must take any text and give back every
// byte, so a comment left open there runs to the end of the text and the conversion goes on.
// Here the file is read for its list of modules, and a comment or string left open means the
// list cannot be trusted: the scan stops naming the line.  It also hands out what the list needs,
// a string's value and a comment's text without their delimiters.
class TDprScanner {
 public:
  explicit TDprScanner(std::string_view text) : FText(text) {}

  TDprLexeme Next() {
    while (FPos < FText.size() && static_cast<unsigned char>(FText[FPos]) <= ' ') ++FPos;
    TDprLexeme lex;
    lex.Offset = FPos;
    if (FPos >= FText.size()) return lex;
    const char c = FText[FPos];
    if (c == '{') return Comment(lex, 1, "}");
    if (c == '(' && Peek(1) == '*') return Comment(lex, 2, "*)");
    if (c == '/' && Peek(1) == '/') {
      const size_t end = std::min(FText.find('\n', FPos), FText.size());
      lex.Kind = TDprToken::Comment;
      lex.Text = FText.substr(FPos + 2, end - FPos - 2);
      FPos = end;
      return lex;
    }
    if (c == '\'') return String(lex);
    if (IsIdentStart(c)) {
      const size_t start = FPos;
      while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
      lex.Kind = TDprToken::Ident;
      lex.Text = FText.substr(start, FPos - start);
      return lex;
    }
    lex.Kind = TDprToken::Symbol;
    lex.Text = FText.substr(FPos++, 1);
    return lex;
  }

 private:
  char Peek(size_t ahead) const {
    return FPos + ahead < FText.size() ? FText[FPos + ahead] : '\0';
  }

  TDprLexeme Comment(TDprLexeme& lex, size_t openLen, std::string_view close) {
    const size_t end = FText.find(close, FPos + openLen);
    if (end == std::string_view::npos) throw TSyntaxError{"unterminated comment", FPos};
    lex.Kind = TDprToken::Comment;
    lex.Text = FText.substr(FPos + openLen, end - FPos - openLen);
    lex.Braced = close == "}";
    FPos = end + close.size();
    return lex;
  }

  TDprLexeme String(TDprLexeme& lex) {
    lex.Kind = TDprToken::String;
    for (++FPos;; ++FPos) {
      if (FPos >= FText.size() || FText[FPos] == '\n')
        throw TSyntaxError{"unterminated string", lex.Offset};
      if (FText[FPos] != '\'') {
        lex.Value += FText[FPos];
      } else if (Peek(1) == '\'') {
        lex.Value += '\'';
        ++FPos;
      } else {
        break;
      }
    }
    ++FPos;
    lex.Text = FText.substr(lex.Offset, FPos - lex.Offset);
    return lex;
  }

  std::string_view FText;
  size_t FPos = 0;
};

// The form named by the comment after a unit's path: {Form1} or {DM: TDataModule}.
std::string FormNameOf(std::string_view comment) {
  return std::string(Trim(comment.substr(0, comment.find(':'))));
}

// The project's uses clause: `uses Forms, Unit1 in 'Unit1.pas' {Form1}, Data.Main in
// 'data\Data.Main.pas';`.  Units without an `in` part come from the library, not the project.
std::vector<TProjectModule> ReadDprModules(std::string_view text, const fs::path& projectDir) {
  TDprScanner scanner(text);
  TDprLexeme lex;
  do lex = scanner.Next();
  while (lex.Kind != TDprToken::End && !(lex.Kind == TDprToken::Ident && SameText(lex.Text, "uses")));
  std::vector<TProjectModule> modules;
  if (lex.Kind == TDprToken::End) return modules;
  const size_t usesOffset = lex.Offset;

  // Comments (conditional directives included) may stand anywhere; the form name is the
  // first braced comment after a unit's path that is not a directive.
  std::vector<std::string_view> formComments;
  const auto next = [&] {
    formComments.clear();
    for (;;) {
      TDprLexeme l = scanner.Next();
      if (l.Kind != TDprToken::Comment) return l;
      if (l.Braced && !l.Text.starts_with('$')) formComments.push_back(l.Text);
    }
  };
  // A clause that runs to the end of the file is reported where it starts.
  const auto unexpected = [usesOffset](const TDprLexeme& l) {
    return l.Kind == TDprToken::End
               ? TSyntaxError{"the uses clause starting here does not end", usesOffset}
               : TSyntaxError{"unexpected '" + std::string(l.Text) + "' in the uses clause", l.Offset};
  };
  for (;;) {
    lex = next();
    if (lex.Kind != TDprToken::Ident) throw unexpected(lex);
    std::string unitName(lex.Text);
    for (lex = next(); lex.Kind == TDprToken::Symbol && lex.Text == ".";) {
      lex = next();
      if (lex.Kind != TDprToken::Ident) throw unexpected(lex);
      unitName.append(".").append(lex.Text);
      lex = next();
    }
    if (lex.Kind == TDprToken::Ident && SameText(lex.Text, "in")) {
      lex = next();
      if (lex.Kind != TDprToken::String) throw unexpected(lex);
      TProjectModule module{unitName, ResolveModulePath(projectDir, lex.Value), {}};
      lex = next();
      if (!formComments.empty()) module.FormName = FormNameOf(formComments.front());
      modules.push_back(std::move(module));
    }
    if (lex.Kind == TDprToken::Symbol && lex.Text == ";") return modules;
    if (!(lex.Kind == TDprToken::Symbol && lex.Text == ",")) throw unexpected(lex);
  }
}

// ---- .dproj -------------------------------------------------------------------------------

// One code point in UTF-8, by way of its UTF-16 form and the shared decoder.
std::string CodePointToUtf8(unsigned long cp) {
  std::string utf16;
  const auto unit = [&](unsigned long u) {
    utf16 += static_cast<char>(u & 0xFF);
    utf16 += static_cast<char>(u >> 8);
  };
  if (cp < 0x10000) {
    unit(cp);
  } else {
    unit(0xD800 + ((cp - 0x10000) >> 10));
    unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
  }
  return Decode(utf16, {.Kind = TEncodingKind::Unicode});
}

// XML text with its character and entity references replaced.
std::string DecodeXmlText(std::string_view raw, size_t offset) {
  static constexpr struct {
    std::string_view Name;
    char Char;
  } kEntities[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    const size_t semi = raw.find(';', i);
    if (semi == std::string_view::npos || semi - i > 12) throw TSyntaxError{"a malformed character reference", offset};
    const std::string_view name = raw.substr(i + 1, semi - i - 1);
    const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                     [&](const auto& e) { return e.Name == name; });
    if (entity != std::end(kEntities)) {
      out += entity->Char;
    } else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits(name.substr(hex ? 2 : 1));
      size_t used = 0;
      unsigned long cp = 0;
      try {
        cp = std::stoul(digits, &used, hex ? 16 : 10);
      } catch (const std::logic_error&) {
        used = 0;  // reported just below
      }
      if (digits.empty() || used != digits.size() || cp == 0 || cp > 0x10FFFF)
        throw TSyntaxError{"a malformed character reference", offset};
      out += CodePointToUtf8(cp);
    } else {
      throw TSyntaxError{"an unknown entity '&" + std::string(name) + ";'", offset};
    }
    i = semi;
  }
  return out;
}

// A bounded walk over the elements of an MSBuild project: only DCCReference items (with their
// Include attribute and Form child) matter; comments, processing instructions and CDATA are
// stepped over so that a commented-out item does not count.
class TDprojReader {
 public:
  TDprojReader(std::string_view text, const fs::path& projectDir) : FText(text), FDir(projectDir) {}

  std::vector<TProjectModule> Read() {
    bool sawRoot = false;
    while ((FPos = FText.find('<', FPos)) != std::string_view::npos) {
      if (SkipMarkup()) continue;
      const size_t tagStart = FPos;
      const std::string_view name = TagName();
      if (name.empty() || name == "/") {
        FPos = SkipTo(">", tagStart);
        continue;
      }
      if (!sawRoot && name != "Project") throw TSyntaxError{"not an MSBuild project (its root is not <Project>)", tagStart};
      sawRoot = true;
      bool selfClosing = false;
      const std::optional<std::string> include = Attributes("Include", selfClosing);
      if (name == "DCCReference") {
        if (!include) throw TSyntaxError{"a DCCReference without Include", tagStart};
        TProjectModule module{{}, ResolveModulePath(FDir, *include), {}};
        if (!selfClosing) module.FormName = FormChild(tagStart);
        FModules.push_back(std::move(module));
      }
    }
    if (!sawRoot) throw TSyntaxError{"not an MSBuild project (no <Project> element)", 0};
    return std::move(FModules);
  }

 private:
  size_t SkipTo(std::string_view end, size_t from) {
    const size_t at = FText.find(end, FPos);
    if (at == std::string_view::npos) throw TSyntaxError{"unterminated markup", from};
    return at + end.size();
  }

  // Comments, CDATA sections, declarations and processing instructions.
  bool SkipMarkup() {
    static constexpr struct {
      std::string_view Open, Close;
    } kSkipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
    for (const auto& s : kSkipped) {
      if (FText.substr(FPos).starts_with(s.Open)) {
        const size_t from = FPos;
        FPos += s.Open.size();
        FPos = SkipTo(s.Close, from);
        return true;
      }
    }
    return false;
  }

  // The name of the tag at FPos ("/" for an end tag); FPos ends up just after it.
  std::string_view TagName() {
    const size_t start = ++FPos;
    if (FPos < FText.size() && FText[FPos] == '/') return FText.substr(FPos++, 1);
    SkipWhile([](char c) { return !IsOneOf(c, " \t\r\n/>"); });
    return FText.substr(start, FPos - start);
  }

  template <class Pred>
  void SkipWhile(Pred pred) {
    while (FPos < FText.size() && pred(FText[FPos])) ++FPos;
  }
  void SkipBlanks() {
    SkipWhile([](char c) { return static_cast<unsigned char>(c) <= ' '; });
  }

  // Reads the attributes of the tag at FPos up to its end; returns the value of `wanted`.
  std::optional<std::string> Attributes(std::string_view wanted, bool& selfClosing) {
    std::optional<std::string> found;
    for (;;) {
      SkipBlanks();
      if (FPos >= FText.size()) throw TSyntaxError{"unterminated tag", FPos};
      if (FText[FPos] == '>') {
        ++FPos;
        return found;
      }
      if (FText.substr(FPos).starts_with("/>")) {
        FPos += 2;
        selfClosing = true;
        return found;
      }
      const size_t nameStart = FPos;
      SkipWhile([](char c) { return !IsOneOf(c, " \t\r\n=/>"); });
      const std::string_view name = FText.substr(nameStart, FPos - nameStart);
      SkipBlanks();
      if (name.empty() || FPos + 1 >= FText.size() || FText[FPos] != '=')
        throw TSyntaxError{"a malformed attribute", nameStart};
      ++FPos;
      SkipBlanks();
      const char quote = FPos < FText.size() ? FText[FPos] : '\0';
      const size_t close = (quote == '"' || quote == '\'') ? FText.find(quote, FPos + 1) : std::string_view::npos;
      if (close == std::string_view::npos) throw TSyntaxError{"a malformed attribute value", nameStart};
      if (name == wanted) found = DecodeXmlText(FText.substr(FPos + 1, close - FPos - 1), nameStart);
      FPos = close + 1;
    }
  }

  // The text of the item's <Form> child, up to the item's end tag.
  std::string FormChild(size_t itemStart) {
    constexpr std::string_view kEnd = "</DCCReference>";
    const size_t end = FText.find(kEnd, FPos);
    if (end == std::string_view::npos) throw TSyntaxError{"a DCCReference without its end tag", itemStart};
    const std::string_view body = FText.substr(FPos, end - FPos);
    FPos = end + kEnd.size();
    const size_t open = body.find("<Form>");
    if (open == std::string_view::npos) return {};
    const size_t close = body.find("</Form>", open);
    if (close == std::string_view::npos) throw TSyntaxError{"a Form element without its end tag", itemStart};
    return std::string(Trim(DecodeXmlText(body.substr(open + 6, close - open - 6), itemStart)));
  }

  std::string_view FText;
  fs::path FDir;
  size_t FPos = 0;
  std::vector<TProjectModule> FModules;
};

}  // namespace

TProjectInfo ReadProjectFile(std::string_view fileName) {
  std::error_code ec;
  const fs::path path = fs::absolute(Utf8Path(fileName), ec).lexically_normal();
  TProjectInfo info{path.string(), {}};
  const std::string ext = UpperCase(ExtractFileExt(info.FileName));
  if (ext != ".DPR" && ext != ".DPROJ")
    throw EFileError("Not a Delphi project: the file name must end in .dpr or .dproj.", info.FileName);
  if (!FileExists(info.FileName)) throw EFileError("Project file not found.", info.FileName);
  const auto size = fs::file_size(path, ec);
  if (ec) throw EFileError("Cannot read the project file: " + ec.message() + ".", info.FileName);
  if (size > kMaxProjectFileSize) throw EFileError("Project file is too large to be a project.", info.FileName);
  const std::optional<std::string> bytes = ReadWholeFile(info.FileName);
  if (!bytes) throw EFileError("Cannot read the project file.", info.FileName);

  std::string text;
  try {
    text = DecodeProjectText(*bytes);
  } catch (const EEncodingError& e) {
    throw EFileError(std::string("Cannot decode the project file: ") + e.what(), info.FileName);
  }
  try {
    info.Modules = ext == ".DPR" ? ReadDprModules(text, path.parent_path())
                                 : TDprojReader(text, path.parent_path()).Read();
  } catch (const TSyntaxError& e) {
    throw EFileError("Malformed project file, line " + std::to_string(LineAt(text, e.Offset)) +
                         ": " + e.What + ".",
                     info.FileName);
  }
  return info;
}

}  // namespace vex
