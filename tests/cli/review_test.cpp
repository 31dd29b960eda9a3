// Reviewing before converting: the migration report says what became of every property, the
// dry run's diff is a patch git applies to give the converted tree, and a real run names what
// it wrote.
#include "cli_fixture.h"
#include "json_check.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vex::test {
namespace {

namespace fs = std::filesystem;

class Review : public ::testing::Test {
 protected:
  TempDir tmp;
  fs::path app = tmp.path() / "app";
  fs::path out = tmp.path() / "out";
  Review() { fs::create_directories(out); }

  // The dry run's report on the fixture's input, copied to app (the run's folder, {app} in the
  // report, is app/Sub), against the fixture's hand-checked expected report.
  std::string ExpectReport(const std::string& Fixture, const std::string& Kinds, const std::string& Sub = "") {
    const fs::path fixture = FixturesDir() / "e2e" / Fixture;
    const TTree input = ReadTree(fixture / "input");
    WriteTree(app, input);
    std::string output;
    EXPECT_EQ(RunCommand(Vexmigrate("convert --from " + Kinds + " --dry-run --dir " + Quote(app / Sub) + " --report " +
                                    Quote(out / "report.md")),
                         &output),
              0)
        << output;
    EXPECT_NE(output.find("Report: " + (out / "report.md").string()), std::string::npos) << output;
    const std::string report = WithPlaceholder(ReadFile(out / "report.md"), Sub.empty() ? app : app / Sub, "{app}");
    if (UpdatingExpected()) WriteFile(fixture / "expected_report.md", report);
    EXPECT_EQ(report, ReadFile(fixture / "expected_report.md"));
    EXPECT_TRUE(ReadTree(app) == input) << "a dry run writes nothing in the tree, not even the report";
    return report;
  }
  TJsonValue JsonReport(const std::string& Kinds, const std::string& Sub = "") {
    std::string output;
    EXPECT_EQ(RunCommand(Vexmigrate("convert --from " + Kinds + " --dry-run --dir " + Quote(app / Sub) + " --report " +
                                    Quote(out / "report.json")),
                         &output),
              0)
        << output;
    TJsonValue json = ParseJson(ReadFile(out / "report.json"));
    const TJsonValue schema = ParseJson(ReadFile(SourceDir() / "docs" / "report.schema.json"));
    const std::vector<std::string> errors = SchemaErrors(schema, json);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return json;
  }
};

// A Quessa form whose connection has options, an event the new class does not fire, a query the
// form grammar does not take, and a form no unit names; expected report checked by hand.
TEST_F(Review, TheReportListsExactlyWhatBecameOfEachPropertyInMarkdownAndInJson) {
  const std::string report = ExpectReport("review", "Quessa");

  // The same report on standard output, and as JSON that its schema takes.
  ASSERT_EQ(RunCommand("(" + Vexmigrate("convert --from Quessa --dry-run --dir " + Quote(app) + " --report -") + " > " +
                       Quote(out / "stdout") + " 2>/dev/null)"),
            0);
  EXPECT_EQ(WithPlaceholder(ReadFile(out / "stdout"), app, "{app}"), report);
  const TJsonValue json = JsonReport("Quessa");
  const TJsonValue& object = json.Members.at("forms").Items.at(0).Members.at("objects").Items.at(0);
  EXPECT_EQ(object.Members.at("options").Items.size(), 2u);
  EXPECT_EQ(object.Members.at("dropped").Items.at(0).Members.at("name").Str, "OnWillExecute");
  EXPECT_EQ(json.Members.at("totals").Members.at("needs_a_hand").Num, 3);
}

// A BDE and IBX data module with a session and an SQL monitor that have no Vexabase class, a
// TDatabase of a BDE configuration alias, IBX events the new query does not fire, a sort order
// and a master-detail link both written as IndexFieldNames, and IBX persistent fields; a unit
// whose directives name its form in another folder and a form that is not there.
TEST_F(Review, TheReportListsEveryObjectAliasEventAndFormThatNeedsAHand) {
  ExpectReport("hands", "BDE,IBX", "src");
  const TJsonValue json = JsonReport("BDE,IBX", "src");
  std::vector<std::string> what;
  for (const TJsonValue& hand : json.Members.at("needs_a_hand").Items)
    what.push_back(hand.Members.at("file").Str + " " + hand.Members.at("object").Str + " " +
                   hand.Members.at("what").Str);
  EXPECT_EQ(what, (std::vector<std::string>{"../forms/Report.dfm  form_not_reached", "Report.pas  form_not_reached",
                                            "Data.dfm Session1 no_counterpart", "Data.dfm Monitor1 no_counterpart",
                                            "Data.dfm dbSales alias_unresolved", "Data.dfm qOrders event_handler",
                                            "Data.dfm qOrders event_handler"}));
  const TJsonValue& fields = json.Members.at("forms").Items.at(0).Members.at("fields");
  ASSERT_EQ(fields.Items.size(), 2u);
  EXPECT_EQ(fields.Items[0].Members.at("new_class").Str, "TStringField");
  EXPECT_EQ(fields.Items[0].Members.at("dropped").Items.at(0).Str, "EmptyAsNull");
  EXPECT_EQ(json.Members.at("totals").Members.at("fields_replaced").Num, 2);
}

// Parameter lists whose items the translation carries over only in part (AnyDAC, IBX), an ADO
// dataset whose own connection string becomes a connection of its own, and SQL text with a
// password column, shown as it is.
TEST_F(Review, TheReportListsEveryParameterItemDroppedAndEveryObjectTheRunMade) {
  const std::string report = ExpectReport("items", "AnyDAC,ADO,IBX");
  EXPECT_NE(report.find("- dropped: Params item ReadTimeout = `30` (the translation does not carry it over)\n"),
            std::string::npos);
  EXPECT_NE(report.find("FTP_PASSWORD = :FTP_PASSWORD"), std::string::npos);
  const TJsonValue json = JsonReport("AnyDAC,ADO,IBX");
  const std::vector<TJsonValue>& objects = json.Members.at("forms").Items.at(0).Members.at("objects").Items;
  ASSERT_EQ(objects.size(), 6u);
  const TJsonValue& dropped = objects[0].Members.at("dropped").Items.at(0);
  EXPECT_EQ(dropped.Members.at("name").Str, "Params item ReadTimeout");
  EXPECT_EQ(dropped.Members.at("value").Str, "30");
  EXPECT_EQ(objects[3].Members.at("name").Str, "qRatesConnection");
  EXPECT_EQ(objects[3].Members.at("made_from").Str, "qRates.ConnectionString");
  EXPECT_EQ(objects[2].Members.at("made_from").Str, "");
  EXPECT_EQ(json.Members.at("totals").Members.at("objects_converted").Num, 5) << "a made object is not converted";
}

// One alias declared by a TDatabase in A/ and one in B/: each dataset gets the one of its own
// form, else of its own folder, else of the folder nearest to it, else the one found last; each
// that did not get its own form's needs a hand that names the declarations and the one it got.
TEST_F(Review, AnAliasSeveralConnectionsDeclareGoesToTheNearestAndNeedsAHand) {
  ExpectReport("aliases", "BDE --subdirs");
  const TJsonValue json = JsonReport("BDE --subdirs");
  std::vector<std::string> got;
  for (const TJsonValue& hand : json.Members.at("needs_a_hand").Items) {
    EXPECT_EQ(hand.Members.at("what").Str, "alias_ambiguous");
    got.push_back(hand.Members.at("file").Str + " " + hand.Members.at("object").Str);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"A/Sub/Orders.dfm qOrders", "B/Items.dfm tItems", "C/List.dfm qList"}));
  std::string output;
  ASSERT_EQ(RunCommand(Vexmigrate("convert --from BDE --subdirs --dir " + Quote(app)), &output), 0) << output;
  for (const auto& [form, connection] : {std::pair<const char*, const char*>{"A/Data.dfm", "dmA.dbA"},
                                         {"A/Sub/Orders.dfm", "dmA.dbA"},
                                         {"B/Data2.dfm", "dmB.dbB"},
                                         {"B/Items.dfm", "dmB.dbB"},
                                         {"C/List.dfm", "dmB.dbB"}})
    EXPECT_NE(ReadFile(app / form).find(std::string("Connection = ") + connection + "\r\n"), std::string::npos) << form;
}

#ifndef _WIN32
// The units the folder walk passes over, a link to a unit outside the folder and a FIFO named
// like a unit, are in the report's units skipped, with why, as on the terminal.
TEST_F(Review, TheReportListsTheUnitsTheWalkSkipped) {
  WriteTree(app, ReadTree(FixturesDir() / "e2e" / "items" / "input"));
  WriteFile(tmp.path() / "Outside.pas", "unit Outside;\r\ninterface\r\nuses DBTables;\r\nimplementation\r\nend.\r\n");
  fs::create_symlink(tmp.path() / "Outside.pas", app / "Lib.pas");
  ASSERT_EQ(mkfifo((app / "Pipe.pas").c_str(), 0600), 0);
  const TJsonValue json = JsonReport("ADO");
  std::vector<std::string> skipped;
  for (const TJsonValue& s : json.Members.at("skipped").Items)
    skipped.push_back(s.Members.at("file").Str + ": " + s.Members.at("reason").Str);
  EXPECT_EQ(skipped, (std::vector<std::string>{"Lib.pas: a link to a file outside " + fs::canonical(app).string(),
                                               "Pipe.pas: not a regular file (a FIFO, device or socket)"}));
  std::string output;
  ASSERT_EQ(RunCommand(Vexmigrate("convert --from ADO --dry-run --dir " + Quote(app) + " --report -"), &output), 0);
  EXPECT_NE(output.find("## Units skipped\n\n- `Lib.pas`: a link to a file outside "), std::string::npos) << output;
  EXPECT_NE(output.find("- `Pipe.pas`: not a regular file"), std::string::npos) << output;
}
#endif

// A report of a megabyte or more is kept in scratch files beside it until the run ends: it
// comes out byte for byte as the one held in memory for standard output, as JSON with every
// item, and leaves nothing behind.
TEST_F(Review, ALargeReportIsTheSameWrittenToAFileAsOnStandardOutput) {
  constexpr int kUnits = 800;
  TTree tree;
  for (int u = 0; u < kUnits; ++u) {
    const std::string name = "U" + std::to_string(u);
    std::string unit = "unit " + name + ";\r\n\r\ninterface\r\n\r\nuses\r\n  DBTables;\r\n\r\ntype\r\n  T" + name +
                       " = class(TForm)\r\n";
    std::string form = "object F" + name + ": T" + name + "\r\n";
    for (int q = 0; q < 12; ++q) {
      const std::string query = "Q" + std::to_string(q);
      unit += "    " + query + ": TQuery;\r\n";
      form += "  object " + query + ": TQuery\r\n    DatabaseName = 'Alias" + std::to_string(q) +
              "'\r\n    Left = 8\r\n  end\r\n";
    }
    unit += "  end;\r\n\r\nimplementation\r\n\r\n{$R *.dfm}\r\n\r\n";
    // Enough replaced lines that the units' section outgrows memory too.
    for (int line = 0; line < 60; ++line) unit += "{ TQuery }\r\n";
    tree[name + ".pas"] = unit + "end.\r\n";
    tree[name + ".dfm"] = form + "end\r\n";
  }
  WriteTree(app, tree);
  const std::string convert = "convert --from BDE --dry-run --dir " + Quote(app) + " --report ";
  std::string output;
  ASSERT_EQ(RunCommand(Vexmigrate(convert + Quote(out / "report.md")), &output), 0) << output;
  ASSERT_EQ(RunCommand("(" + Vexmigrate(convert + "-") + " > " + Quote(out / "stdout") + " 2>/dev/null)"), 0);
  const std::string report = ReadFile(out / "report.md");
  EXPECT_GT(report.size(), 1000000u);
  EXPECT_TRUE(report == ReadFile(out / "stdout"));

  ASSERT_EQ(RunCommand(Vexmigrate(convert + Quote(out / "report.json")), &output), 0) << output;
  const TJsonValue json = ParseJson(ReadFile(out / "report.json"));
  EXPECT_TRUE(SchemaErrors(ParseJson(ReadFile(SourceDir() / "docs" / "report.schema.json")), json).empty());
  EXPECT_EQ(json.Members.at("forms").Items.size(), static_cast<std::size_t>(kUnits));
  EXPECT_EQ(json.Members.at("units").Items.size(), static_cast<std::size_t>(kUnits));
  EXPECT_EQ(json.Members.at("needs_a_hand").Items.size(), static_cast<std::size_t>(12 * kUnits));

  for (const char* name : {"report.md", "report.json", "stdout"}) fs::remove(out / name);
  EXPECT_TRUE(fs::is_empty(out)) << "a scratch file is left beside the report";
  EXPECT_TRUE(ReadTree(app) == tree);
}

// A diff written into the folder the run converts is there once the run is complete: the run
// clears the temporary files that killed runs left before the diff's own is made.
TEST_F(Review, ADiffWrittenInsideTheConvertedFolderIsKept) {
  WriteTree(app, ReadTree(FixturesDir() / "e2e" / "mixed" / "input"));
  std::string output;
  ASSERT_EQ(RunCommand(Vexmigrate("convert --from BDE --subdirs --dir " + Quote(app) + " --diff " +
                                  Quote(app / "review.patch")),
                       &output),
            0)
      << output;
  EXPECT_NE(ReadFile(app / "review.patch").find("diff --git a/sub/Report.pas b/sub/Report.pas\n"), std::string::npos);
}

bool HaveGit() { return RunCommand("git --version >/dev/null 2>&1") == 0; }

// The dry run's diff, applied by git to a copy, gives what the real run writes (a binary form
// and a UTF-16 unit are shown as their text's diff, marked, and git leaves them alone); the real run's last lines name
// the changed files, the undo file, the log and the report.
TEST_F(Review, GitAppliesTheDryRunsDiffAndGetsTheConvertedTree) {
  if (!HaveGit()) GTEST_SKIP() << "git is not installed";
  WriteTree(app, ReadTree(FixturesDir() / "e2e" / "mixed" / "input"));
  std::string output;
  ASSERT_EQ(RunCommand(Vexmigrate("form tobinary " + Quote(app / "Main.dfm") + " " + Quote(out / "Main.dfm")), &output),
            0)
      << output;
  fs::rename(out / "Main.dfm", app / "Main.dfm");
  const fs::path copy = tmp.path() / "copy";
  WriteTree(copy, ReadTree(app));
  const fs::path patch = out / "dry.patch";
  ASSERT_EQ(RunCommand("(" + Vexmigrate("convert --from BDE --subdirs --dry-run --diff --dir " + Quote(app)) + " > " +
                       Quote(patch) + " 2>" + Quote(out / "stderr") + ")"),
            0)
      << ReadFile(out / "stderr");
  const std::string diff = ReadFile(patch);
  EXPECT_NE(diff.find("diff --git a/sub/Report.pas b/sub/Report.pas\n"), std::string::npos) << diff;
  EXPECT_NE(diff.find("# Main.dfm is a binary form: the diff of its text"), std::string::npos) << diff;
  EXPECT_NE(diff.find("# +    object Db: TVexConnection\r\n"), std::string::npos) << diff;
  EXPECT_NE(ReadFile(out / "stderr").find("6 file(s) would change"), std::string::npos);

  ASSERT_EQ(RunCommand("cd " + Quote(copy) + " && git apply --check " + Quote(patch) + " && git apply " + Quote(patch),
                       &output),
            0)
      << output;
  ASSERT_EQ(RunCommand(
                Vexmigrate("convert --from BDE --subdirs --dir " + Quote(app) + " --diff " + Quote(out / "real.patch")),
                &output),
            0)
      << output;
  EXPECT_EQ(ReadFile(out / "real.patch"), diff);
  const std::string backup = (app / "RBackup").string();
  EXPECT_NE(output.find("6 file(s) changed\nUndo file: " + backup + "/RExpert.reu\nLog: " +
                        (app / "Wiz_Log.txt").string() + "\nReport: " + (app / "Wiz_Report.md").string() + "\n"),
            std::string::npos)
      << output;
  TTree converted = ReadTree(app), patched = ReadTree(copy);
  std::erase_if(converted, [](const auto& e) {
    return e.first.starts_with("RBackup/") || e.first == "Wiz_Log.txt" || e.first == "Wiz_Report.md";
  });
  // The binary form and the UTF-16 unit: converted by the run only.
  for (const char* rel : {"Main.dfm", "sub/Wide.pas"}) {
    EXPECT_NE(converted.at(rel), patched.at(rel));
    converted.erase(rel);
    patched.erase(rel);
  }
  for (const auto& [rel, bytes] : converted) EXPECT_TRUE(patched[rel] == bytes) << rel;
  EXPECT_EQ(converted.size(), patched.size());
}

// Passwords stay in the converted forms (and so in the diff that makes them) but no report or
// log shows one: not a parameter list's, not a connection string's split across form lines.
TEST_F(Review, NoReportOrLogShowsAPassword) {
  struct TCase {
    const char* Fixture;
    const char* Kind;
    const char* Password;
  };
  for (const TCase& c : {TCase{"ado_app", "ADO", "s3cret"}, TCase{"ibx_app", "IBX", "masterkey"}}) {
    SCOPED_TRACE(c.Fixture);
    fs::remove_all(app);
    WriteTree(app, ReadTree(FixturesDir() / "e2e" / c.Fixture / "input"));
    std::string output;
    ASSERT_EQ(RunCommand(Vexmigrate(std::string("convert --from ") + c.Kind + " --dry-run --dir " + Quote(app) +
                                    " --report " + Quote(out / "report.json") + " --diff " + Quote(out / "dry.patch")),
                         &output),
              0)
        << output;
    ASSERT_EQ(RunCommand(Vexmigrate(std::string("convert --from ") + c.Kind + " --dir " + Quote(app)), &output), 0)
        << output;
    const TTree converted = ReadTree(app);
    EXPECT_NE(ReadFile(out / "dry.patch").find(c.Password), std::string::npos)
        << "the diff applies: it holds the password";
    bool inForms = false;
    for (const auto& [rel, bytes] : converted) {
      if (rel == "Wiz_Log.txt" || rel == "Wiz_Report.md") {
        EXPECT_EQ(bytes.find(c.Password), std::string::npos) << rel << ":\n" << bytes;
        if (rel == "Wiz_Report.md") {
          EXPECT_NE(bytes.find("***"), std::string::npos) << bytes;
        }
      } else if (rel.ends_with(".dfm")) {
        inForms = inForms || bytes.find(c.Password) != std::string::npos;
      }
    }
    EXPECT_TRUE(inForms) << "the converted form keeps its password";
    const std::string json = ReadFile(out / "report.json");
    EXPECT_EQ(json.find(c.Password), std::string::npos) << json;
    EXPECT_NE(json.find("***"), std::string::npos) << json;
  }
}

}  // namespace
}  // namespace vex::test
