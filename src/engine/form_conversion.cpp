// Form conversion: every object whose class is an old class of the kind is rebuilt by the form
// parser with the new class; the rest of the form is copied as it stands, in one piece up to
// each change.  One pass over one text: after a rebuilt object the scan resumes at the offset
// where the parse ended.
#include "engine/replacer.h"

#include "engine/text_splicer.h"
#include "support/line_counter.h"

#include "forms/form_parser.h"
#include "pascal/pas_parser.h"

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
  std::size_t pos = 0;     // offset of the last "object" keyword
  TTextSplicer splice(Text, out);
  std::string_view lexeme;
  for (int code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    switch (code) {
      case LexKeywordObject:
        object.ReadingName = true;
        pos = lexer.PrevPos();
        ++level;
        break;
      case LexKeywordInherited:
      case LexKeywordInline:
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
          if (const auto newName = FindNewName(lexeme)) {
            ++result.Changes;
            result.Unchanged = false;
            Parser.NewClassName = *newName;
            int parsePos = static_cast<int>(pos) + 1;
            const bool parsed = Parser.ParseString(Text, "<object>", parsePos);
            if (Report) {
              TObjectReport& converted = Report->Objects.emplace_back();
              converted.Name = object.Name;
              converted.OldClass = lexeme;
              converted.NewClass = *newName;
              converted.Line = lines.LineOf(pos);
              converted.Rebuilt = parsed;
              if (parsed) converted.Properties = Parser.PropertyOutcomes();
            }
            if (parsed) {
              // The rebuilt object replaces the text from its keyword on; its nested objects
              // came with it, so the scan goes on behind its "end".
              const auto end = static_cast<std::size_t>(parsePos - 1);
              Parser.AppendObject(level, splice.Replace(pos, end));
              lexer.Restart(end);
              --level;
            } else {
              // Text the grammar does not accept keeps its properties; only the class changes.
              splice.Replace(lexer.PrevPos(), lexer.Pos()) += *newName;
            }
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

}  // namespace vex
