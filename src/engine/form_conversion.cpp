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

namespace {

// Turns each CR LF from offset From on into LF.
void DropCarriageReturns(std::string& Text, std::size_t From) {
  std::size_t to = From;
  for (std::size_t i = From; i < Text.size(); ++i)
    if (Text[i] != '\r' || i + 1 >= Text.size() || Text[i + 1] != '\n') Text[to++] = Text[i];
  Text.resize(to);
}

// The nested objects of a rebuilt object are copied as they stand: those that still do in Out
// (the rebuilding may have changed them since) are no part of its edit, so that what the edit
// says changed is what the rebuilding wrote anew.
void KeepNestedObjects(std::string_view Text, std::string_view Out, const TFormParser& Parser, TTextSplicer& Splice) {
  const std::vector<std::string_view> nested = Parser.NestedObjects();
  const std::vector<std::size_t>& offsets = Parser.NestedObjectOffsets();
  std::size_t from = 0, out = 0;  // behind the last one kept
  for (std::size_t k = 0; k < nested.size() && k < offsets.size(); ++k) {
    const std::size_t at = static_cast<std::size_t>(nested[k].data() - Text.data());
    if (at < from || offsets[k] < out || offsets[k] + nested[k].size() > Out.size() ||
        Out.substr(offsets[k], nested[k].size()) != nested[k])
      continue;
    Splice.Keep(at, at + nested[k].size(), offsets[k]);
    from = at + nested[k].size(), out = offsets[k] + nested[k].size();
  }
}

}  // namespace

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
  TTextSplicer splice(Text, out, &result.Edits);
  // Rebuilt objects end their lines with CR LF; a form whose lines end in LF alone keeps that.
  const std::size_t firstBreak = Text.find('\n');
  const bool bareLineFeeds = firstBreak != std::string_view::npos && (firstBreak == 0 || Text[firstBreak - 1] != '\r');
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
          if (!pair) {
            if (Report && FUnconvertedClasses.contains(lexeme))
              Report->Unconverted.push_back({std::string(object.Name), std::string(lexeme), lines.LineOf(pos)});
            break;
          }
          ++result.Changes;
          result.Unchanged = false;
          if (pair->IsField) {
            if (const auto end = ConvertFieldObject(Text, pos, lexer.PrevPos(), object.Name, pair->NewName, Parser,
                                                    splice, result)) {
              lexer.Restart(*end);
              --level;
            }
            break;
          }
          Parser.NewClassName = pair->NewName;
          std::size_t end = pos;
          const bool parsed = Parser.ParseObjectAt(Text, end);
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
            std::string& rebuilt = splice.Replace(pos, end);
            const std::size_t begin = rebuilt.size();
            Parser.AppendObject(level, rebuilt);
            if (Report)
              for (const TCreatedObject& created : Parser.CreatedObjects())
                Report->Objects.push_back({created.Name, created.OldClass, created.NewClass, lines.LineOf(pos), true,
                                           created.Properties, std::string(object.Name) + "." + created.MadeFrom});
            if (bareLineFeeds) DropCarriageReturns(rebuilt, begin);
            for (const std::string& alias : Parser.UnresolvedAliases())
              if (std::find(result.UnresolvedAliases.begin(), result.UnresolvedAliases.end(), alias) ==
                  result.UnresolvedAliases.end())
                result.UnresolvedAliases.push_back(alias);
            if (FHasFieldPairs && Parser.FormState().ObjectCount > 0)
              ConvertNestedFields(rebuilt, begin, Parser, result);
            KeepNestedObjects(Text, rebuilt, Parser, splice);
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
  if (Report) Report->Fields = result.ReplacedFields;
  return result;
}

namespace {

bool Publishes(const TNameSet* Published, std::string_view Property) {
  return Published && Published->find(Property) != Published->end();
}

// Whether every property of the object whose class name ends at ClassEnd is one the class
// publishes (nested objects are not its properties).  A property is the last name before an
// "=" at the object's own level: values are strings, numbers, sets and names, never "=".
bool PublishesEveryProperty(std::string_view Text, std::size_t ClassEnd, const TNameSet* Published) {
  TPasParser lexer(Text);
  lexer.Restart(ClassEnd);
  int depth = 1;
  std::string_view name;
  bool afterDot = false;
  std::string_view lexeme;
  for (TLexeme code; (code = lexer.GetNext(lexeme)) != LexEnd;) {
    switch (code) {
      case LexKeywordObject:
      case LexKeywordInherited:
      case LexKeywordInline:
      case LexKeywordItem:
        ++depth;
        break;
      case LexKeywordEnd:
        if (--depth == 0) return true;
        break;
      case LexIdentifier:
        if (depth == 1 && !afterDot) name = lexeme;  // of a dotted path, its first name counts
        afterDot = false;
        break;
      case LexSymbolDot:
        afterDot = true;
        break;
      case LexSymbolEqual:
        if (depth == 1 && !Publishes(Published, name)) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

std::optional<std::size_t> TComponentReplacer::ConvertFieldObject(std::string_view Text, std::size_t Pos,
                                                                  std::size_t ClassPos, std::string_view ObjectName,
                                                                  std::string_view NewClass, TFormParser& Parser,
                                                                  TTextSplicer& Splice, TConvertedText& Result) const {
  const auto at = FFieldClassProps.find(NewClass);
  const TNameSet* published = at == FFieldClassProps.end() ? nullptr : &at->second;
  TPasParser header(Text);
  header.Restart(ClassPos);
  std::string_view type;
  header.GetNext(type);
  const std::size_t classEnd = ClassPos + type.size();
  TReplacedField& field = Result.ReplacedFields.emplace_back(
      TReplacedField{std::string(ObjectName), std::string(type), std::string(NewClass), {}});
  Splice.Replace(ClassPos, classEnd) += NewClass;
  // Most fields keep every property: the class name is all that changes, and the scan goes on.
  if (PublishesEveryProperty(Text, classEnd, published)) return std::nullopt;
  // The others are parsed to find each property's place; text the grammar does not accept
  // keeps its properties.
  std::size_t objectEnd = Pos;
  Parser.CollectPropertiesOnly = true;
  const bool parsed = Parser.ParseObjectAt(Text, objectEnd);
  Parser.CollectPropertiesOnly = false;
  if (!parsed) return std::nullopt;
  for (const TPropEntry& prop : Parser.Props()) {
    if (Publishes(published, std::string_view(prop.Name).substr(0, prop.Name.find('.')))) continue;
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
  return objectEnd;
}

void TComponentReplacer::ConvertNestedFields(std::string& Out, std::size_t Begin, TFormParser& Parser,
                                             TConvertedText& Result) const {
  // Read in place: the converted text goes to a buffer of its own until it replaces the rest.
  const std::string_view text = std::string_view(Out).substr(Begin);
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
      object.Name = lexeme;
      object.ReadingName = false;
      object.ReadingType = true;
    } else if (code == LexIdentifier && object.ReadingType) {
      object.ReadingType = false;
      const auto newName = FindNewFieldName(lexeme);
      if (!newName) continue;
      changed = true;
      ++Result.Changes;
      if (const auto end =
              ConvertFieldObject(text, pos, lexer.PrevPos(), object.Name, *newName, Parser, splice, Result))
        lexer.Restart(*end);
    }
  }
  if (!changed) return;
  splice.Finish();
  Out.replace(Begin, std::string::npos, converted);
}

}  // namespace vex
