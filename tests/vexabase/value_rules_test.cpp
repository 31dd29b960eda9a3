// Values through every rule family that reads or emits one.  Each source value is written as
// the IDE writes it (#NNN codes, #39, 64-character pieces); the converted object must read
// back through our form reader and through the Free Pascal converter, and the value the rule
// carries must read as the source's characters.
#include <gtest/gtest.h>

#include <functional>

#include "common/fpc_oracle.h"
#include "common/test_env.h"
#include "forms/form_text.h"
#include "forms/property_value.h"
#include "support/string_utils.h"
#include "vexabase/vex_form_parser.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

// A class nobody registered: the base hook keeps every property it is handed.
constexpr std::string_view kKeepAll = "TKeepAll";

// What appears only in the failure trace. Chars is plain UTF-8 that is both written into the
// source and expected back, so one row drives both sides of a check.
struct TValueCase {
  std::string_view What;
  std::string Chars;
};

// The order of the rows matters: the definition file family numbers its files by call, and the
// test finds them again by a value's index here.
const std::vector<TValueCase>& Values() {
  // The long path has 75 characters, so it does not fit one piece of 64 and must be split and
  // joined again. The empty row turns the parameter families' expectations from present to absent.
  static const std::vector<TValueCase> values = {
      {"Cyrillic", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"},  // #1048#1074#1072#1085
      {"accented", "caf\xC3\xA9"},
      {"apostrophe first", "'start"},
      {"apostrophe last", "end'"},
      {"apostrophe inside", "O'Neil's"},
      {"codes only", "\xD0\x91\xD1\x83\xD1\x85"},
      {"wrapped by the IDE", "ibsrv:C:\\Program Files\\Firebird\\Firebird_2_5\\examples\\empbuild\\EMPLOYEE.FDB"},
      {"empty", ""},
  };
  return values;
}

// Each further line of a value written for a property at the start of its line, indented by
// `indent` blanks more.
std::string Indented(std::string text, std::size_t indent) {
  // The first line gets no blanks because it follows "Name = " on the property's own line. With an
  // indent of 2, "a\r\nb" becomes "a\r\n  b": the blanks go in after the line feed, so the
  // carriage return stays where it was.
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '\n') out.append(indent, ' ');
  }
  return out;
}

// Data takes the bytes as they are. Quoting, codes and splitting are left to WriteFormValue, so a
// case must not be escaped beforehand.
TStreamValue StringOf(const std::string& chars) {
  TStreamValue value;
  value.Type = TValueType::vaUTF8String;
  value.Data = chars;
  return value;
}

// As the IDE writes them, for a property at `indent` blanks.
std::string IdeString(const std::string& chars, std::size_t indent = 2) {
  // The default indent of 2 matches the two blanks that the families write before a property name.
  // A property nested deeper has to pass its own depth.
  return Indented(WriteFormValue(StringOf(chars)), indent);
}
// Every item is a string value of its own, so an apostrophe or a non-ASCII letter in one item is
// written by the same path as a single string.
std::string IdeList(const std::vector<std::string>& items, std::size_t indent = 2) {
  TStreamValue list;
  list.Type = TValueType::vaList;
  for (const std::string& item : items) list.Items.push_back(StringOf(item));
  return Indented(WriteFormValue(list), indent);
}

// What the converted object must hold: the string property Name reading as Chars, or (Item)
// a list property Name with an item reading as Chars, or (Absent) no property Name.
struct TExpect {
  // Chars is not looked at for Absent; Params fills it in all the same to keep one form of
  // initializer.
  enum TWhat { Equals, Item, Absent } What;
  std::string Name, Chars;
};

// Properties and Expected are called with the same characters, one to build the source and the
// other to say what must come out. A new rule family needs only a new row in Families.
struct TFamily {
  std::string_view Name;
  std::string_view Class;
  std::function<std::string(const std::string&)> Properties;  // the source object's property lines
  std::function<std::vector<TExpect>(const std::string&)> Expected;
};

// Empty values give no property: the rules emit nothing for an empty parameter.
std::vector<TExpect> Params(const std::string& chars, std::initializer_list<std::string_view> names) {
  // For an empty value, {"Username", "Password"} gives two Absent entries; for "end'" it gives two
  // Equals entries that both carry "end'".
  std::vector<TExpect> expected;
  for (std::string_view name : names)
    expected.push_back({chars.empty() ? TExpect::Absent : TExpect::Equals, std::string(name), chars});
  return expected;
}

std::vector<TFamily> Families(const fs::path& iniDir) {
  // The lambdas outlive this call and hold path and entry as views. That works because the callers
  // pass string literals; a temporary string here would leave the views dangling.
  const auto option = [](std::string_view cls, std::string_view path, std::string_view entry) {
    return TFamily{cls, cls,
                   [path](const std::string& c) { return "  " + std::string(path) + " = " + IdeString(c) + "\r\n"; },
                   [entry](const std::string& c) {
                     // No exception is made for the empty value: the item is then expected as the
                     // bare key, such as "InterBase.Role=". This differs from the parameter
                     // families, where an empty value leaves no trace.
                     return std::vector<TExpect>{{TExpect::Item, "SpecificOptions.Strings", std::string(entry) + c}};
                   }};
  };
  const auto events = [](std::string_view cls, std::string_view path) {
    return TFamily{cls, cls,
                   [path](const std::string& c) {
                     return "  " + std::string(path) + " = " + IdeList({c, "B"}) + "\r\n";
                   },
                   [](const std::string& c) {
                     // The list becomes one string joined with semicolons: "O'Neil's" and "B" give
                     // "O'Neil's;B". An empty first item keeps its separator, so the expected text
                     // is then ";B".
                     return std::vector<TExpect>{{TExpect::Equals, "Events", c + ";B"}};
                   }};
  };
  return {
      {"base rule: TDatabase parameters", "TDatabase",
       [](const std::string& c) {
         return "  Params.Strings = " + IdeList({"USER NAME=" + c, "PASSWORD=" + c, "SERVER NAME=" + c}) + "\r\n";
       },
       [](const std::string& c) {
         return Params(c, {"Username", "Password", "Server"});
       }},
      {"IBX parameters", "TIBDatabase",
       [](const std::string& c) {
         return "  Params.Strings = " + IdeList({"user_name=" + c, "password=" + c, "sql_role_name=" + c}) + "\r\n";
       },
       [](const std::string& c) {
         std::vector<TExpect> expected = Params(c, {"Username", "Password"});
         // With an empty value nothing is claimed about the option list, neither that it holds a
         // role nor that it is absent.
         if (!c.empty()) expected.push_back({TExpect::Item, "SpecificOptions.Strings", "InterBase.Role=" + c});
         return expected;
       }},
      option("TQsConnection", "Options.ApplicationName", "SQL Server.ApplicationName="),
      option("TPelSession", "Options.ClientIdentifier", "Oracle.ClientIdentifier="),
      option("TSvConnection", "Options.Role", "InterBase.Role="),
      option("TRvConnection", "SSLOptions.CACert", "MySQL.SSLCACert="),
      option("TTolConnection", "Options.ApplicationName", "PostgreSQL.ApplicationName="),
      events("TSvAlerter", "Events.Strings"),
      events("TADEventAlerter", "Names.Strings"),
      {"AnyDAC parameters", "TADConnection",
       [](const std::string& c) {
         // The fixed driver entry goes with the "SQL Server." prefix expected below; changing one
         // means changing the other.
         return "  Params.Strings = " +
                IdeList({"DriverID=MSSQL", "Database=" + c, "Server=" + c, "User_Name=" + c, "Password=" + c,
                         "ApplicationName=" + c}) +
                "\r\n";
       },
       [](const std::string& c) {
         std::vector<TExpect> expected = Params(c, {"Database", "Server", "Username", "Password"});
         if (!c.empty())
           expected.push_back({TExpect::Item, "SpecificOptions.Strings", "SQL Server.ApplicationName=" + c});
         return expected;
       }},
      {"AnyDAC definition file", "TADConnection",
       [iniDir](const std::string& c) {
         // One definition file per value, named after the value's position.
         static int count = 0;
         // The counter lives as long as the process, so this must be called once for each value,
         // in the order of Values(). The third value then gets section Def2 in Def2.ini, the very
         // name the test derives from its index 2.
         const std::string section = "Def" + std::to_string(count++);
         // Here the value stands raw in the file, without form quoting. The file is written as a
         // side effect of building the source, so Properties has to run before the parser reads
         // it.
         test::WriteFile(iniDir / (section + ".ini"),
                         "[" + section + "]\r\nDriverID=PG\r\nDatabase=" + c + "\r\nUser_Name=" + c + "\r\n");
         return "  Params.Strings = " + IdeList({"ConnectionDef=" + section}) + "\r\n";
       },
       [](const std::string& c) {
         return Params(c, {"Database", "Username"});
       }},
      {"AnyDAC script", "TADScript",
       [](const std::string& c) {
         // SQL.Strings sits six blanks deep inside the collection item, hence the indent of 6. The
         // second line "x" shows that the list goes on after the value under test, even when that
         // value is empty.
         return "  SQLScripts = <\r\n    item\r\n      SQL.Strings = " + IdeList({c, "x"}, 6) + "\r\n    end>\r\n";
       },
       [](const std::string& c) {
         return std::vector<TExpect>{{TExpect::Item, "SQL.Strings", c}, {TExpect::Item, "SQL.Strings", "x"}};
       }},
  };
}

// The match is exact, including case, and the first of several properties with the same name wins.
// The pointer leads into `object` and is good only while that object lives.
const TStreamProperty* FindProperty(const TStreamObject& object, std::string_view name) {
  for (const TStreamProperty& property : object.Properties)
    if (property.Name == name) return &property;
  return nullptr;
}

// What is wrong with the converted object; empty when nothing.
std::string Check(const TStreamObject& object, const std::vector<TExpect>& expected) {
  // Findings are gathered rather than returned at the first one, so a single failure message names
  // every expectation that was not met.
  std::string wrong;
  for (const TExpect& e : expected) {
    const TStreamProperty* property = FindProperty(object, e.Name);
    if (e.What == TExpect::Absent) {
      if (property) wrong += e.Name + " is there; ";
      continue;
    }
    if (!property) {
      wrong += e.Name + " is missing; ";
      continue;
    }
    const TStreamValue& value = property->Value;
    bool found = false;
    if (e.What == TExpect::Equals) found = StringCharacters(value) == e.Chars;
    // One matching item is enough; its position and the other items do not count. An order of
    // lines therefore needs a check of its own.
    for (const TStreamValue& item : value.Items) found = found || StringCharacters(item) == e.Chars;
    if (!found) wrong += e.Name + " does not read as [" + e.Chars + "]; ";
  }
  return wrong;
}

TEST(ValueRules, EveryFamilyCarriesTheSourcesCharactersIntoReadableForms) {
  test::TempDir work;
  TVexFormParser parser;
  parser.NewClassName = kKeepAll;
  // The jobs are collected over all families and handed to the Free Pascal converter in one run at
  // the end.
  std::vector<test::TFpcOracle::TJob> jobs;
  for (const TFamily& family : Families(work.path())) {
    for (std::size_t v = 0; v < Values().size(); ++v) {
      const TValueCase& value = Values()[v];
      SCOPED_TRACE(std::string(family.Name) + ", " + std::string(value.What));
      // The path must be set before ParseString, and it stays set in the shared parser for the
      // families that follow.
      if (family.Name == "AnyDAC definition file")
        parser.Setup.ConnectionDefFileName = (work.path() / ("Def" + std::to_string(v) + ".ini")).string();
      const std::string source =
          "object X: " + std::string(family.Class) + "\r\n" + family.Properties(value.Chars) + "end\r\n";
      int pos = 1;
      ASSERT_TRUE(parser.ParseString(source, "<object>", pos)) << source;
      const std::string converted = parser.MakeObject(0);
      try {
        EXPECT_EQ(Check(ParseFormText(converted), family.Expected(value.Chars)), "") << converted;
      } catch (const EFormDataError& e) {
        // A form our reader cannot read is recorded as a failure, and the loop goes on, so the
        // remaining values are still tried and this text still goes to the converter.
        ADD_FAILURE() << e.Message << "\n" << converted;
      }
      // The number is taken before the job is added, so the names run from 0.txt upwards without a
      // clash.
      const fs::path text = work.path() / (std::to_string(jobs.size()) + ".txt");
      test::WriteFile(text, converted);
      jobs.push_back({"tobinary", text, text.string() + ".bin"});
    }
  }
  const test::TFpcOracle& oracle = test::TFpcOracle::Get();
  // The checks through our own reader are done by now. Without the compiler only the second
  // opinion is skipped, and failures already recorded still count.
  if (!oracle.Installed) GTEST_SKIP() << "fpc is not installed";
  ASSERT_EQ(oracle.BuildLog, "");
  EXPECT_EQ(oracle.Run(jobs, work.path() / "list"), "") << "the Free Pascal converter refused some forms";
}

// The option list the rules start and the source's own list end as one list, whichever of
// the two comes first.
TEST(ValueRules, OptionsAndTheSourcesOptionListEndInOneList) {
  const std::string own = "  SpecificOptions.Strings = " + IdeList({"SQL Server.Own='x'"}) + "\r\n";
  const std::string rule = "  Options.ApplicationName = " + IdeString("caf\xC3\xA9") + "\r\n";
  // A fresh parser for each order keeps the first round from lending anything to the second.
  for (const std::string& properties : {own + rule, rule + own}) {
    TVexFormParser parser;
    parser.NewClassName = kKeepAll;
    const std::string source = "object X: TQsConnection\r\n" + properties + "end\r\n";
    int pos = 1;
    ASSERT_TRUE(parser.ParseString(source, "<object>", pos));
    const TStreamObject object = ParseFormText(parser.MakeObject(0));
    int lists = 0;
    // Counting is needed because FindProperty stops at the first match: a second list of the same
    // name would go unnoticed by Check, or show up only as a missing item.
    for (const TStreamProperty& property : object.Properties) lists += property.Name == "SpecificOptions.Strings";
    EXPECT_EQ(lists, 1) << properties;
    EXPECT_EQ(Check(object, {{TExpect::Item, "SpecificOptions.Strings", "SQL Server.Own='x'"},
                             {TExpect::Item, "SpecificOptions.Strings", "SQL Server.ApplicationName=caf\xC3\xA9"}}),
              "")
        << properties;
  }
}

}  // namespace
}  // namespace vex
