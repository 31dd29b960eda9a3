// Form conversion: every object whose class is an old class of the kind is rebuilt by the form
// parser with the new class; the rest of the form is copied as it stands, in one piece up to
// each change.  One pass over one text: after a rebuilt object the scan resumes at the offset
// where the parse ended.
#include "engine/replacer.h"

#include "engine/text_splicer.h"
#include "support/line_counter.h"

#include "forms/form_parser.h"
#include "pascal/pas_parser.h"
#include "support/string_utils.h"

#include <algorithm>

namespace vex {

TConvertedText TComponentReplacer::ConvertFormText(std::string_view Text) {
  return ConvertFormText(Text, *FFormParser);
}

TConvertedText TComponentReplacer::ConvertFormText(std::string_view Text, TFormParser& Parser) const {
  return ConvertFormText(Text, Parser, nullptr);
}

TConvertedText TComponentReplacer::ConvertFormText(std::string_view Text, TFormParser& Parser,
                                                   TFileReport* Report) const {
  Parser.RecordOutcomes = Report != nullptr;
  TLineCounter lines(Text);
  TConvertedText result;
  std::string& out = result.Text;
  out.reserve(Text.size() + Text.size() / 4 + 64);
  TPasParser lexer(Text);
  TFormObject object;
  int level = -1;          // the form's own object is at 0, its components at 1
  std::size_t pos = 0;     // offset of the last object header's keyword
  TTextSplicer splice(Text, out);
  std::string_view lexeme;
  for (TLexeme code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    switch (code) {
      case LexKeywordObject:
      case LexKeywordInherited:
      case LexKeywordInline:
        // An inherited or inline block of an old class is converted like an object: its
        // properties are those it changes from the ancestor's, and they are the old class's.
        object.ReadingName = true;
        pos = lexer.PrevPos();
        ++level;
        break;
      case LexKeywordItem:
        ++level;
        break;
      case LexKeywordEnd:
        --level;
        break;
      case LexIdentifier:
        if (object.ReadingName) {
          object.Name = lexeme;
          object.ReadingName = false;
          object.ReadingType = true;
        } else if (object.ReadingType) {
          object.ClassName = lexeme;
          object.ReadingType = false;
          const auto pair = FindPair(lexeme);
          if (!pair) break;
          ++result.Changes;
          result.Unchanged = false;
          if (pair->IsField) {
            if (const auto end = ConvertFieldObject(Text, pos, pair->NewName, Parser, splice, result)) {
              lexer.Restart(*end);
              --level;
            } else {
              splice.Replace(lexer.PrevPos(), lexer.Pos()) += pair->NewName;
            }
            break;
          }
          Parser.NewClassName = pair->NewName;
          int parsePos = static_cast<int>(pos) + 1;
          const bool parsed = Parser.ParseString(Text, "<object>", parsePos);
          if (Report) {
            TObjectReport& converted = Report->Objects.emplace_back();
            converted.Name = object.Name;
            converted.OldClass = lexeme;
            converted.NewClass = pair->NewName;
            converted.Line = lines.LineOf(pos);
            converted.Rebuilt = parsed;
            if (parsed) converted.Properties = Parser.PropertyOutcomes();
          }
          if (parsed) {
            // The rebuilt object replaces the text from its keyword on; its nested objects
            // came with it, so the scan goes on behind its "end".
            const auto end = static_cast<std::size_t>(parsePos - 1);
            std::string& rebuilt = splice.Replace(pos, end);
            const std::size_t begin = rebuilt.size();
            Parser.AppendObject(level, rebuilt);
            for (const std::string& alias : Parser.UnresolvedAliases())
              if (std::find(result.UnresolvedAliases.begin(), result.UnresolvedAliases.end(), alias) ==
                  result.UnresolvedAliases.end())
                result.UnresolvedAliases.push_back(alias);
            if (FHasFieldPairs && Parser.FormState().ObjectCount > 0) ConvertNestedFields(rebuilt, begin, Parser, result);
            lexer.Restart(end);
            --level;
          } else {
            // Text the grammar does not accept keeps its properties; only the class changes.
            splice.Replace(lexer.PrevPos(), lexer.Pos()) += pair->NewName;
          }
        }
        break;
      default:
        break;
    }
  }
  splice.Finish();
  return result;
}

std::optional<std::size_t> TComponentReplacer::ConvertFieldObject(std::string_view Text, std::size_t Pos,
                                                                 std::string_view NewClass, TFormParser& Parser,
                                                                 TTextSplicer& Splice, TConvertedText& Result) const {
  int parsePos = static_cast<int>(Pos) + 1;
  Parser.CollectPropertiesOnly = true;
  const bool parsed = Parser.ParseString(Text, "<object>", parsePos);
  Parser.CollectPropertiesOnly = false;
  if (!parsed) return std::nullopt;
  const std::string_view type = Parser.TypeName();
  const auto offset = [Text](std::string_view part) { return static_cast<std::size_t>(part.data() - Text.data()); };
  TReplacedField& field = Result.ReplacedFields.emplace_back(
      TReplacedField{std::string(Parser.ObjName()), std::string(type), std::string(NewClass), {}});
  Splice.Replace(offset(type), offset(type) + type.size()) += NewClass;
  const auto published = FFieldClassProps.find(NewClass);
  for (const TPropEntry& prop : Parser.Props()) {
    const std::string_view name = std::string_view(prop.Name).substr(0, prop.Name.find('.'));
    if (published != FFieldClassProps.end() &&
        std::any_of(published->second.begin(), published->second.end(),
                    [name](const std::string& p) { return SameText(p, name); }))
      continue;
    field.DroppedProperties.push_back(prop.Name);
    // The property goes with its blanks after it, and with its line when it has the line to itself.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    auto begin = static_cast<std::size_t>(prop.Source.Start);
    std::size_t end = begin + static_cast<std::size_t>(prop.Source.Length);
    std::size_t lineStart = begin;
    while (lineStart > 0 && isBlank(Text[lineStart - 1])) --lineStart;
    while (end < Text.size() && isBlank(Text[end])) ++end;
    if ((lineStart == 0 || isBreak(Text[lineStart - 1])) && (end == Text.size() || isBreak(Text[end]))) {
      begin = lineStart;
      if (end < Text.size() && Text[end] == '\r') ++end;
      if (end < Text.size() && Text[end] == '\n') ++end;
    }
    Splice.Replace(begin, end);
  }
  return static_cast<std::size_t>(parsePos - 1);
}

void TComponentReplacer::ConvertNestedFields(std::string& Out, std::size_t Begin, TFormParser& Parser,
                                             TConvertedText& Result) const {
  const std::string text = Out.substr(Begin);
  std::string converted;
  TTextSplicer splice(text, converted);
  TPasParser lexer(text);
  TFormObject object;
  std::size_t pos = 0;
  bool changed = false;
  std::string_view lexeme;
  for (TLexeme code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    if (code == LexKeywordObject || code == LexKeywordInherited || code == LexKeywordInline) {
      object.ReadingName = true;
      pos = lexer.PrevPos();
    } else if (code == LexIdentifier && object.ReadingName) {
      object.ReadingName = false;
      object.ReadingType = true;
    } else if (code == LexIdentifier && object.ReadingType) {
      object.ReadingType = false;
      const auto newName = FindNewFieldName(lexeme);
      if (!newName) continue;
      changed = true;
      ++Result.Changes;
      if (const auto end = ConvertFieldObject(text, pos, *newName, Parser, splice, Result))
        lexer.Restart(*end);
      else
        splice.Replace(lexer.PrevPos(), lexer.Pos()) += *newName;
    }
  }
  if (!changed) return;
  splice.Finish();
  Out.resize(Begin);
  Out += converted;
}

}  // namespace vex
