// Every named object of every text form in the shared corpus: parsing never crashes, the
// rebuilt text of each parsed object parses again with the same properties and nested objects,
// and for objects up to 4 KB plain backtracking gives the same result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/test_env.h"
#include "forms/form_parser.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

bool IsNameChar(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
}

// One-based positions of the headers "object|inherited|inline Name:" at the start of a line.
std::vector<int> ObjectHeaders(std::string_view Text) {
  std::vector<int> Found;
  for (std::size_t Line = 0; Line < Text.size();) {
    std::size_t I = Line;
    while (I < Text.size() && (Text[I] == ' ' || Text[I] == '\t')) ++I;
    std::size_t Word = I;
    while (Word < Text.size() && IsNameChar(Text[Word])) ++Word;
    std::string Keyword(Text.substr(I, Word - I));
    for (char& C : Keyword) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    std::size_t Name = Word;
    while (Name < Text.size() && Text[Name] == ' ') ++Name;
    std::size_t NameEnd = Name;
    while (NameEnd < Text.size() && IsNameChar(Text[NameEnd])) ++NameEnd;
    // Name > Word demands a blank after the keyword, and NameEnd > Name a name. The npos test must
    // come before the index in the last condition, which would otherwise read outside the text
    // when only blanks follow the name.
    if ((Keyword == "object" || Keyword == "inherited" || Keyword == "inline") && Name > Word &&
        NameEnd > Name && Text.substr(NameEnd).find_first_not_of(' ') != std::string_view::npos &&
        Text[Text.find_first_not_of(' ', NameEnd)] == ':')
      Found.push_back(static_cast<int>(I) + 1);
    const std::size_t Next = Text.find('\n', Line);
    // A last line without a line break moves Line to the end of the text, which stops the loop.
    Line = Next == std::string_view::npos ? Text.size() : Next + 1;
  }
  return Found;
}

TEST(FormParserCorpus, EveryNamedObjectParsesOrIsRejectedAndRebuildsToValidText) {
  const fs::path Corpus = test::SharedDir() / "corpus";
  if (!fs::is_directory(Corpus)) GTEST_SKIP() << "no corpus at " << Corpus;
  // The three parsers serve the whole corpus, so anything left over from an earlier object would
  // show up as a difference in a later one.
  TFormParser Parser, Reparser, Plain;
  Plain.SetPlainBacktracking(true);
  int Forms = 0, Objects = 0, Parsed = 0;
  for (const auto& Entry : fs::recursive_directory_iterator(Corpus)) {
    std::string Ext = Entry.path().extension().string();
    for (char& C : Ext) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (!Entry.is_regular_file() || Ext != ".dfm") continue;
    std::string Text = test::ReadFile(Entry.path());
    if (Text.rfind("\xFF\x0A\x00", 0) == 0) continue;  // binary, resource-wrapped
    // With the mark in place the first line would start with neither a blank nor a keyword, and
    // its header would be missed.
    if (Text.rfind("\xEF\xBB\xBF", 0) == 0) Text.erase(0, 3);
    ++Forms;
    // Nested objects have headers of their own, so they are parsed once inside their parent and
    // once more from their own position.
    for (int Header : ObjectHeaders(Text)) {
      ++Objects;
      int Pos = Header;
      if (!Parser.ParseString(Text, "<object>", Pos)) {
        // A rejected object must leave the position untouched. Rejection itself is no failure
        // here; the ratio at the end limits how often it may happen.
        EXPECT_EQ(Pos, Header);
        continue;
      }
      ++Parsed;
      EXPECT_GT(Pos, Header);
      // Plain backtracking parses the same text repeatedly, so only short objects are compared.
      // The length includes the blanks consumed behind "end".
      if (Pos - Header <= 4096) {
        int PlainPos = Header;
        EXPECT_TRUE(Plain.ParseString(Text, "<object>", PlainPos));
        EXPECT_EQ(PlainPos, Pos);
        EXPECT_EQ(Plain.MakeObject(1), Parser.MakeObject(1)) << Entry.path() << " at " << Header;
      }
      const std::string Rebuilt = Parser.MakeObject(1);
      int Again = 3;  // behind the indentation of level 1
      // Stops the whole test on failure, because the comparisons below would read a parser without
      // a valid result.
      ASSERT_TRUE(Reparser.ParseString(Rebuilt, "<object>", Again))
          << Entry.path() << " at " << Header << ":\n" << Rebuilt;
      EXPECT_EQ(Again, static_cast<int>(Rebuilt.size()) + 1);
      EXPECT_EQ(Reparser.Props().size(), Parser.Props().size()) << Entry.path() << " at " << Header;
      EXPECT_EQ(Reparser.NestedObjects(), Parser.NestedObjects()) << Entry.path() << " at " << Header;
    }
  }
  EXPECT_GT(Forms, 300);
  // Multiplying first keeps the integer division exact enough: 1005 objects give 9045 / 10 = 904,
  // so at least 905 must parse.
  EXPECT_GT(Parsed, Objects * 9 / 10);
  std::printf("corpus: %d text forms, %d named objects, %d parsed\n", Forms, Objects, Parsed);
}

}  // namespace
}  // namespace vex
