/*
 * Checks that ReadProjectFile turns a .dpr or .dproj file into an ordered list of modules and
 * rejects broken input with an EFileError. The tests write small projects into a temporary
 * directory, read them back and, where modules are expected, compare them through ExpectModules.
 * Paths inside a project are relative to its own directory, so expectations are written that way
 * and joined to the directory only for the comparison.
 */
#include "host/project_files.h"

#include <gtest/gtest.h>

#include "common/test_env.h"
#include "support/errors.h"
#include "support/path_utils.h"

namespace vex {
namespace {

using test::TempDir;
using test::WriteFile;

// UnitName stays empty for modules of a .dproj, whose references give only a path. RelPath is
// UTF-8 with forward slashes, and an empty FormName means the unit has no form.
struct TExpectedModule {
  std::string UnitName, RelPath, FormName;
};

void ExpectModules(const TProjectInfo& info, const std::filesystem::path& dir,
                   const std::vector<TExpectedModule>& expected) {
  // Keeps the indexing below in range. A failed ASSERT leaves only this helper, not the test that
  // called it.
  ASSERT_EQ(info.Modules.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(info.Modules[i].UnitName, expected[i].UnitName) << i;
    // Normalizing folds the parent step, so ../shared/Dbg.pas is expected in a sibling of the
    // project directory with no dots left in the path.
    EXPECT_EQ(info.Modules[i].FileName, (dir / Utf8Path(expected[i].RelPath)).lexically_normal().string()) << i;
    EXPECT_EQ(info.Modules[i].FormName, expected[i].FormName) << i;
  }
}

TEST(ProjectFiles, DprUsesClauseGivesTheProjectUnitsInOrder) {
  TempDir tmp;
  WriteFile(tmp.path() / "forms" / "Main.pas", "unit Main;");
  WriteFile(tmp.path() / "data" / "DataMod.PAS", "unit DataMod;");  // found whatever its case
  // Forms and Vcl.Dialogs have no path and so give no module. The conditional directives are not
  // evaluated, which is why Dbg is listed, and uses inside a comment or after the first clause
  // adds nothing. A form name ends at the colon: DM: TDataModule gives DM.
  WriteFile(tmp.path() / "App.dpr",
            "program App;\r\n"
            "{ a comment with uses Fake in 'fake.pas' inside }\r\n"
            "uses\r\n"
            "  Forms, Vcl.Dialogs,\r\n"
            "  Main in 'forms\\Main.pas' {MainForm},\r\n"
            "  DataMod in 'data/datamod.pas' {DM: TDataModule},\r\n"
            "  {$IFDEF DEBUG} Dbg in '..\\shared\\Dbg.pas', {$ENDIF}\r\n"
            "  Net.Tools in 'tools\\Net.Tools.pas' (* no form *),\r\n"
            "  Quote in 'it''s\\Quote.pas';\r\n"
            "{$R *.res}\r\n"
            "uses Later in 'later.pas';\r\n"
            "begin\r\n  Application.Run;\r\nend.\r\n");
  const TProjectInfo info = ReadProjectFile((tmp.path() / "App.dpr").string());
  EXPECT_EQ(info.FileName, (tmp.path() / "App.dpr").string());
  ExpectModules(info, tmp.path(),
                {{"Main", "forms/Main.pas", "MainForm"},
                 {"DataMod", "data/DataMod.PAS", "DM"},
                 {"Dbg", "../shared/Dbg.pas", ""},
                 {"Net.Tools", "tools/Net.Tools.pas", ""},
                 {"Quote", "it's/Quote.pas", ""}});
}

TEST(ProjectFiles, DprWithoutUsesHasNoModules) {
  TempDir tmp;
  // Starts with a UTF-8 byte order mark and has an upper-case extension; neither may stop the
  // reading.
  WriteFile(tmp.path() / "Tiny.DPR", "\xEF\xBB\xBFprogram Tiny;\nbegin\nend.\n");
  EXPECT_TRUE(ReadProjectFile((tmp.path() / "Tiny.DPR").string()).Modules.empty());
}

TEST(ProjectFiles, DprojDccReferencesInOrder) {
  TempDir tmp;
  // Only DCCReference elements count: the DelphiCompile entry and the commented-out reference give
  // nothing. Either quote style is accepted, and entities are decoded, so &#xE9; becomes the bytes
  // C3 A9.
  WriteFile(tmp.path() / "App.dproj",
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
            "  <PropertyGroup><MainSource>App.dpr</MainSource></PropertyGroup>\r\n"
            "  <ItemGroup>\r\n"
            "    <DelphiCompile Include=\"App.dpr\"><MainSource>MainSource</MainSource></DelphiCompile>\r\n"
            "    <DCCReference Include=\"forms\\Main.pas\">\r\n"
            "      <Form>MainForm</Form>\r\n      <FormType>dfm</FormType>\r\n"
            "    </DCCReference>\r\n"
            "    <!-- <DCCReference Include=\"Old.pas\"/> -->\r\n"
            "    <DCCReference Include='data/R&amp;D.pas'/>\r\n"
            "    <DCCReference Include=\"Caf&#xE9;.pas\" ></DCCReference>\r\n"
            "  </ItemGroup>\r\n"
            "</Project>\r\n");
  const TProjectInfo info = ReadProjectFile((tmp.path() / "App.dproj").string());
  ExpectModules(info, tmp.path(),
                {{"", "forms/Main.pas", "MainForm"}, {"", "data/R&D.pas", ""}, {"", "Caf\xC3\xA9.pas", ""}});
}

TEST(ProjectFiles, BadProjectsNameTheFileAndTheLine) {
  TempDir tmp;
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"a.dpr", "program A;\nuses\n  U1 in 'U1.pas',\n  U2 in 'U2.pas\n;", "line 4: unterminated string"},
      {"b.dpr", "program B;\nuses U1 in 'U1.pas' {Form1,\nU2;", "line 2: unterminated comment"},
      {"c.dpr", "program C;\nuses U1 in U1;", "line 2: unexpected 'U1' in the uses clause"},
      {"d.dpr", "program D;\nuses U1,\n U2\n", "line 2: the uses clause starting here does not end"},
      {"e.dproj", "<Wrong/>", "line 1: not an MSBuild project"},
      {"f.dproj", "<Project>\n<DCCReference Include=\"a&bogus;.pas\"/>", "line 2: an unknown entity"},
      {"g.dproj", "<Project>\n<DCCReference/>", "line 2: a DCCReference without Include"},
      {"h.dproj", "<Project>\n<!-- never closed", "line 2: unterminated markup"},
      {"i.txt", "program I;", "must end in .dpr or .dproj"},
  };
  for (const auto& c : cases) {
    const auto file = tmp.path() / c.name;
    WriteFile(file, c.text);
    try {
      ReadProjectFile(file.string());
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const EFileError& e) {
      EXPECT_EQ(e.FileName, file.string()) << c.name;
      EXPECT_NE(e.Message.find(c.message), std::string::npos) << c.name << ": " << e.Message;
    }
  }
  EXPECT_THROW(ReadProjectFile((tmp.path() / "missing.dpr").string()), EFileError);
}

}  // namespace
}  // namespace vex
