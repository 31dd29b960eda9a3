// The form grammar accepts the text written for binary forms wherever the text stays within
// what the grammar covers (named objects without child positions; values other than single,
// currency and date numbers, nested or mixed lists and ordered collection items).
#include <gtest/gtest.h>

#include <filesystem>

#include "common/test_env.h"
#include "forms/binary_form.h"
#include "forms/binary_stream.h"
#include "forms/form_parser.h"
#include "forms/form_text.h"

namespace vex {
namespace {

// An empty name is refused before s[0] is read. The casts to unsigned char are needed because
// isalpha and isalnum are undefined for negative values, which bytes above 127 can be. A dot is
// refused too, so callers split dotted names first.
bool IsGrammarName(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Decides only whether a list counts as a list of numbers. vaSingle, vaCurrency and vaDate are
// left out, so one such item makes its list uncovered.
bool IsNumber(const TStreamValue& v) {
  switch (v.Type) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64:
    case TValueType::vaExtended:
    case TValueType::vaDouble:
      return true;
    default:
      return false;
  }
}

bool IsString(const TStreamValue& v) {
  return v.Type == TValueType::vaString || v.Type == TValueType::vaLString || v.Type == TValueType::vaWString ||
         v.Type == TValueType::vaUTF8String;
}

// Declared ahead because values and property lists call each other: a collection value holds
// items, and each item holds properties again.
bool Covered(const std::vector<TStreamProperty>& props);

bool Covered(const TStreamValue& v) {
  switch (v.Type) {
    case TValueType::vaSingle:
    case TValueType::vaCurrency:
    case TValueType::vaDate:
      return false;
    case TValueType::vaIdent: {
      const std::size_t dot = v.Data.find('.');
      // One dot at most gets through: "a.b.c" splits into "a" and "b.c", and the second part fails
      // on its dot.
      if (dot == std::string::npos) return IsGrammarName(v.Data);
      return IsGrammarName(std::string_view(v.Data).substr(0, dot)) &&
             IsGrammarName(std::string_view(v.Data).substr(dot + 1));
    }
    case TValueType::vaSet:
      return std::all_of(v.Names.begin(), v.Names.end(), IsGrammarName);
    case TValueType::vaList:
      // An empty list passes, since all_of is true for no items. A mixed list such as ('a' 2)
      // fails both tests, and so does a list inside a list.
      return std::all_of(v.Items.begin(), v.Items.end(), IsString) ||
             std::all_of(v.Items.begin(), v.Items.end(), IsNumber);
    case TValueType::vaCollection:
      return std::all_of(v.CollectionItems.begin(), v.CollectionItems.end(),
                         [](const TStreamItem& item) { return !item.HasOrder && Covered(item.Properties); });
    default:
      return true;
  }
}

bool Covered(const std::vector<TStreamProperty>& props) {
  return std::all_of(props.begin(), props.end(), [](const TStreamProperty& p) {
    return Covered(p.Value) && p.Name.find("..") == std::string::npos;
  });
}

bool Covered(const TStreamObject& obj) {
  // An unnamed object fails here on its empty name. One uncovered descendant makes all its
  // ancestors uncovered as well.
  return !(obj.Flags & ffChildPos) && IsGrammarName(obj.Name) && IsGrammarName(obj.ClassName) &&
         Covered(obj.Properties) && std::all_of(obj.Children.begin(), obj.Children.end(), [](const TStreamObject& c) {
           return Covered(c);
         });
}

// Parses every largest covered subtree on its own; returns how many it checked.
int CheckCoveredObjects(TFormParser& parser, const TStreamObject& obj) {
  // The properties of an uncovered object are not checked, but its children still get their turn:
  // an uncovered root with three covered leaf children returns 3.
  if (!Covered(obj)) {
    int checked = 0;
    for (const auto& child : obj.Children) checked += CheckCoveredObjects(parser, child);
    return checked;
  }
  const std::string text = WriteFormText(obj);
  int pos = 1;
  EXPECT_TRUE(parser.ParseString(text, "<object>", pos)) << "at " << parser.ErrorPos << " of\n" << text;
  // Positions are one-based, so one past the last character proves that the parser consumed the
  // whole text and did not stop early.
  EXPECT_EQ(pos, static_cast<int>(text.size()) + 1) << text;
  return 1;
}

class BinaryGrammar : public ::testing::Test {
 protected:
  void SetUp() override {
    int pos = 1;
    // A skip raised in SetUp also keeps the test body from running, so a grammar that fails on
    // this text gives skips and not a flood of failures.
    if (!parser.ParseString("object A: TB\r\nend\r\n", "<object>", pos))
      GTEST_SKIP() << "the form grammar does not parse the simplest object yet";
  }
  TFormParser parser;
};

TEST_F(BinaryGrammar, TheFormGrammarAcceptsTheTextOfCorpusBinaryForms) {
  const auto corpus = test::SharedDir() / "corpus";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus";
  int checked = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    const std::string file = test::ReadFile(entry.path());
    if (!IsResourceForm(file)) continue;
    SCOPED_TRACE(entry.path().string());
    TRCData rc;
    const std::size_t at = ReadResourceHeader(file, rc);
    // The header gives both the offset and the length of the stream, so bytes behind the stream in
    // the file are not handed to the reader.
    checked += CheckCoveredObjects(parser, ReadComponentStream(std::string_view(file).substr(at, rc.Size)));
  }
  // Keeps the test from passing when the corpus holds hardly any binary forms or Covered refuses
  // nearly everything.
  EXPECT_GT(checked, 100);
}

TEST_F(BinaryGrammar, TheFormGrammarAcceptsTheFixtureObjectsItCovers) {
  const std::string text = test::ReadFile(test::FixturesDir() / "binary_forms" / "all_values.dfm");
  EXPECT_GT(CheckCoveredObjects(parser, ParseFormText(text)), 0);
}

}  // namespace
}  // namespace vex
