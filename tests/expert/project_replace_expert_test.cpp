/*
 * Runs the migration expert through whole menu commands on a temporary copy of a project and
 * checks what it leaves behind. A test queues dialog answers, then RunMenuCommand queues a wizard
 * session and clicks the menu item; the expert asks NextForm for its form and gets one that plays
 * the session. Afterwards the test reads the recorded IDE calls, dialog records and form calls,
 * along with the files and the saved settings. Answers must be queued before the click, and
 * records cleared between commands when only the later one is of interest. The commands share the
 * global IDE pointer and the options object that VexReplaceOptions returns.
 */
#include "expert/replace_expert.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/project_fixture.h"
#include "common/scoped_config_home.h"
#include "common/test_env.h"
#include "engine/expert_res.h"
#include "engine/replacer.h"
#include "expert/scripted_wizard_form.h"
#include "expert/vex_menu.h"
#include "host/dialog_services.h"
#include "host/host_ide.h"
#include "host/settings_store.h"
#include "support/errors.h"
#include "vexabase/kinds_table.h"
#include "vexabase/vex_replacer.h"

namespace vex {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TWizardLog;
using test::TWizardSession;

using TKind = TDialogRecord::TKind;

// Serves as the expert's name, the title of its boxes and the section its settings are stored
// under, so the tests use it for all three.
const std::string kCaption = std::string(kVexSourceName) + " Migration Wizard";

// The expert as the plug-in sets it up, over a copy of the fixture project open in the host
// IDE, with scripted dialogs and wizard sessions.
class ExpertFlows : public ::testing::Test {
 protected:
  // tmp is declared before FConfigHome and so already exists when its path is used here.
  ExpertFlows() : FConfigHome((tmp.path() / "config").string()) {
    test::CopyProjectFixture(app());
    ide.LoadProject(dpr());
    ide.SetDialogServices(&dialogs);
    // Create is not handed the IDE, yet its menu item has to appear in ide.MainMenu(), so the
    // global pointer is set first.
    BorlandIDEServices = &ide;
    expert = TCompReplaceExpert::Create([this] { return NextForm(); }, "Vexabase", VexabaseMenu, VexReplacer(0),
                                        dialogs);
    // Kind 0 was already given to Create, so the loop starts at 1 and the expert ends up with
    // kKindCount replacers.
    for (int kind = 1; kind < kKindCount; ++kind) expert->RegisterReplacer(VexReplacer(kind));
  }
  // The body runs before the members are destroyed, so the global pointer never outlives ide.
  ~ExpertFlows() override { BorlandIDEServices = nullptr; }

  fs::path app() const { return tmp.path() / "app"; }
  std::string dpr() const { return (app() / "App.dpr").string(); }
  std::string file(const std::string& rel) const { return (app() / rel).string(); }
  // Lies in the BackupDir that ProjectReplace sets; a session with another backup folder does not
  // write here.
  std::string undoFile() const { return (app() / "RBackup" / "RExpert.reu").string(); }

  // One menu command with the given session.
  void RunMenuCommand(TWizardSession session) {
    // The click runs the whole command before it returns, so the session has to be waiting by
    // then.
    FSessions.push_back(std::move(session));
    TMenuItem* item = ide.MainMenu().Find(expert->MenuItemName());
    // A failed ASSERT leaves only this helper, not the test that called it; it is here to keep
    // Click from being called on null.
    ASSERT_NE(item, nullptr);
    item->Click();
  }

  // Finish values of a project replace of every unit with backups and log.
  static TWizardSession ProjectReplace(const fs::path& app) {
    // The path is captured by value because the function can outlive the argument. Tests that need
    // other options call this Values first and then overwrite single fields, so the defaults stay
    // in one place.
    return {.Finish = true, .Mode = skBDE, .UndoFile = {}, .Values = [app](TReplaceOptions& o) {
              o.Dest = sdProject;
              o.ModuleList = "DataMod.pas\r\nMainForm.pas\r\nReports.pas\r\nHelpers.pas\r\n";
              o.Directory.clear();
              o.IncludeSubDirs = false;
              o.MakeBackup = true;
              o.BackupDir = (app / "RBackup").string();
              o.WriteLog = true;
              o.ViewLog = false;
            }};
  }
  // A restore is described by its undo file alone, so the session carries no Values.
  TWizardSession Restore(std::string undo) const {
    return {.Finish = true, .Mode = RestoreWizardMode, .UndoFile = std::move(undo), .Values = {}};
  }

  // Besides the contents of the project files, this checks that no backup folder and no log
  // appeared, which would show that a run had begun.
  void ExpectProjectUntouched() const {
    test::ExpectProjectOriginal(app());
    EXPECT_FALSE(fs::exists(app() / "RBackup"));
    EXPECT_FALSE(fs::exists(app() / "Wiz_Log.txt"));
  }

  // Members are destroyed in reverse order: expert goes before the ide and dialogs it works with,
  // and the temporary folder goes after all of them.
  test::TempDir tmp;
  TScriptedDialogs dialogs;
  THostIDEServices ide;
  TWizardLog forms;
  std::shared_ptr<TCompReplaceExpert> expert;

 private:
  std::unique_ptr<IWizardForm> NextForm() {
    // Sessions are used in the order they were queued. With none left the form gets a default
    // session, which cancels, so a form the test did not plan for changes nothing.
    TWizardSession session = FSessions.empty() ? TWizardSession{} : FSessions.front();
    if (!FSessions.empty()) FSessions.erase(FSessions.begin());
    return std::make_unique<test::TScriptedWizardForm>(std::move(session), forms);
  }

  // Points the settings at a folder inside tmp, so each test starts without a settings file and
  // leaves none behind.
  test::ScopedConfigHome FConfigHome;
  std::vector<TWizardSession> FSessions;
};

TEST_F(ExpertFlows, IdentityAndMenuItem) {
  EXPECT_EQ(expert->GetIDString(), "Kelvane." + std::string(kVexSourceName) + "MigrationWizard.Vexabase");
  EXPECT_EQ(expert->GetName(), kCaption);
  EXPECT_EQ(expert->GetState(), 0u);
  EXPECT_EQ(expert->QueryInterface(IOTAWizard::IID), static_cast<IOTAWizard*>(expert.get()));
  EXPECT_EQ(expert->MenuItemName(), "RExpertItemBDE_IBX_ADO_Pelmora_Quessa_Rovandi_Sarvik_Tolvern_Ulvara_AnyDAC_FireDACVexabase");
  TMenuItem& menu = ide.MainMenu();
  // The product's menu is placed right before Help, which stays last.
  EXPECT_EQ(menu.Item(menu.Count() - 2).Name, VexabaseMenu.ItemName);
  EXPECT_EQ(menu.Item(menu.Count() - 1).Name, "HelpMenu");
  ASSERT_EQ(menu.Item(menu.Count() - 2).Count(), 1);
  EXPECT_EQ(menu.Item(menu.Count() - 2).Item(0).Caption, "&Migration Wizard");
  EXPECT_EQ(expert->ReplacerCount(), kKindCount);
  // The addresses are compared: the expert refers to the shared replacer and does not keep a copy.
  EXPECT_EQ(&expert->GetReplacer(skAnyDAC), &VexReplacer(skAnyDAC));
  // Valid kinds run from 0 to kKindCount - 1, so the count itself is the first index refused.
  EXPECT_THROW(expert->GetReplacer(kKindCount), std::out_of_range);
}

TEST_F(ExpertFlows, ProjectReplaceConfirmsSavesHidesFormsRunsAndReloads) {
  dialogs.QueueSaveWarn({.Yes = true, .DontAskAgain = false});
  // A box that offers a choice takes a queued answer; here it offers OK and opening the report.
  // Boxes with OK alone need none, so other tests queue nothing for them.
  dialogs.QueueMessageAnswer(TModalResult::mrOk);
  RunMenuCommand(ProjectReplace(app()));

  const auto warnings = dialogs.RecordsOf(TKind::SaveWarn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].Title, kCaption);
  EXPECT_EQ(warnings[0].Text, "Current project will be saved. Continue?");
  EXPECT_EQ(warnings[0].Extra, "Project forms will be hidden.");
  // Saved first, the code editor shown for each form unit, every .pas unit reloaded after.
  EXPECT_EQ(ide.Calls(), (std::vector<std::string>{
                             "Save " + dpr(),
                             "Show " + file("data/DataMod.pas"),
                             "Show " + file("forms/MainForm.pas"),
                             "Show " + file("forms/Reports.pas"),
                             "ReloadFile " + file("data/DataMod.pas"),
                             "ReloadFile " + file("forms/MainForm.pas"),
                             "ReloadFile " + file("forms/Reports.pas"),
                             "ReloadFile " + file("data/Helpers.pas"),
                         }));
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{"Replace procedure was performed sucessfully.\n\n"
                                                             "What was translated, dropped and needs a hand: " +
                                                             file("Wiz_Report.md")});
  EXPECT_EQ(dialogs.RecordsOf(TKind::MessageBox)[0].Title, kCaption);
  EXPECT_TRUE(dialogs.RecordsOf(TKind::ShellOpen).empty()) << "OK leaves the report closed";
  EXPECT_EQ(dialogs.RecordsOf(TKind::WaitCursor).size(), 2u);
  // Depth 0 means that each wait cursor shown was also taken away again.
  EXPECT_EQ(dialogs.WaitDepth(), 0);
  test::ExpectProjectConverted(app());
  EXPECT_TRUE(fs::exists(app() / "Wiz_Log.txt"));
  EXPECT_TRUE(fs::exists(undoFile()));

  // The form was set up, loaded and saved in the options' section.
  EXPECT_EQ(forms.Calls, (std::vector<std::string>{
                             "SetProductName Vexabase",
                             "SetLabel2Caption " + std::string(kVexSourceName) + "|Vexabase",
                             "SetModeReplaceCaption &Replace " + std::string(kVexSourceName) + " components",
                             "LoadState " + kCaption,
                             "ShowModal Finish",
                             "SaveState " + kCaption,
                         }));
  // A fresh store reads what the command wrote to disk. The defaults passed, -1 and false, differ
  // from the expected values, so a missing key fails the test.
  TSettingsStore settings;
  EXPECT_EQ(settings.ReadInteger(kCaption, "Dest", -1), sdProject);
  EXPECT_TRUE(settings.ReadBool(kCaption, "ReplaceProjWarn", false));  // answered without "don't ask"
}

TEST_F(ExpertFlows, RefusedConfirmationChangesNothingButKeepsTheSettings) {
  dialogs.QueueSaveWarn({.Yes = false, .DontAskAgain = true});
  RunMenuCommand(ProjectReplace(app()));
  // Not even the save is recorded, because the question comes before it.
  EXPECT_TRUE(ide.Calls().empty());
  EXPECT_TRUE(dialogs.MessageTexts().empty());
  ExpectProjectUntouched();
  // Finishing the wizard is enough to keep its settings; they do not depend on the answer to the
  // later question.
  EXPECT_EQ(forms.Calls.back(), "SaveState " + kCaption);
  EXPECT_FALSE(TSettingsStore().ValueExists(kCaption, "ReplaceProjWarn"));  // a No writes nothing
}

TEST_F(ExpertFlows, AProjectThatIsNotSavedStopsTheReplace) {
  ide.SetSaveResult(false);
  dialogs.QueueSaveWarn({.Yes = true});
  RunMenuCommand(ProjectReplace(app()));
  // The attempt to save is recorded although it fails, and nothing follows it: no unit is shown or
  // reloaded.
  EXPECT_EQ(ide.Calls(), std::vector<std::string>{"Save " + dpr()});
  ASSERT_EQ(dialogs.MessageTexts(), std::vector<std::string>{"Cannot start replace process.\nProject was not saved."});
  EXPECT_EQ(dialogs.RecordsOf(TKind::MessageBox)[0].Type, TMsgDlgType::mtInformation);
  ExpectProjectUntouched();
}

TEST_F(ExpertFlows, NoProjectOpenAsksNothingAndDoesNotRun) {
  ide.GetModule(0)->Close();
  // Closing the module is itself recorded as a call, so the list is emptied to leave only what the
  // command does.
  ide.ClearCalls();
  RunMenuCommand(ProjectReplace(app()));
  // The missing project is noticed before the question, so the user is not asked to confirm a save
  // that cannot happen. The message is the same as for a failed save.
  EXPECT_TRUE(dialogs.RecordsOf(TKind::SaveWarn).empty());
  EXPECT_TRUE(ide.Calls().empty());
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{"Cannot start replace process.\nProject was not saved."});
  ExpectProjectUntouched();
}

TEST_F(ExpertFlows, FolderReplaceLeavesTheOpenProjectAlone) {
  TWizardSession session = ProjectReplace(app());
  // Inside the function, app is the captured path and not the fixture's method, so it works
  // without the fixture object.
  session.Values = [app = app()](TReplaceOptions& o) {
    ProjectReplace(app).Values(o);
    o.Dest = sdDirectory;
    o.Directory = app.string();
    o.IncludeSubDirs = true;
  };
  dialogs.QueueMessageAnswer(TModalResult::mrOk);
  RunMenuCommand(session);
  // With a folder as the target the open project is neither saved nor reloaded, so there is
  // nothing to confirm.
  EXPECT_TRUE(dialogs.RecordsOf(TKind::SaveWarn).empty());
  EXPECT_TRUE(ide.Calls().empty());
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{"Replace procedure was performed sucessfully.\n\n"
                                                             "What was translated, dropped and needs a hand: " +
                                                             file("Wiz_Report.md")});
  EXPECT_NE(ReadFile(file("forms/MainForm.pas")).find("TVexQuery"), std::string::npos);
  EXPECT_EQ(TSettingsStore().ReadString(kCaption, "Directory", ""), app().string());
}

TEST_F(ExpertFlows, ALogThatCannotBeOpenedIsSaidInTheOutcomeBox) {
  TWizardSession session = ProjectReplace(app());
  session.Values = [app = app()](TReplaceOptions& o) {
    ProjectReplace(app).Values(o);
    o.ViewLog = true;
  };
  const std::string log = file("Wiz_Log.txt");
  const std::string succeeded = "Replace procedure was performed sucessfully.";
  const std::string report = "\n\nWhat was translated, dropped and needs a hand: " + file("Wiz_Report.md");
  for (const bool opens : {false, true}) {
    SCOPED_TRACE(opens);
    // Each round expects exactly one opened file, so the records of the round before, including
    // its restore, must go.
    dialogs.ClearRecords();
    dialogs.QueueSaveWarn({.Yes = true, .DontAskAgain = false});
    dialogs.QueueMessageAnswer(TModalResult::mrOk);
    dialogs.SetShellOpenResult(opens);
    RunMenuCommand(session);
    // The OK answer leaves the report closed, so the log is the only file passed to the opener,
    // and the attempt is recorded even when it fails.
    ASSERT_EQ(dialogs.RecordsOf(TKind::ShellOpen).size(), 1u);
    EXPECT_EQ(dialogs.RecordsOf(TKind::ShellOpen)[0].Text, log);
    // The notice about the log stands between the success line and the report line, and is absent
    // when the log opens.
    EXPECT_EQ(dialogs.MessageTexts(),
              std::vector<std::string>{opens ? succeeded + report
                                             : succeeded + "\n\nThe log could not be opened: " + log + report});
    EXPECT_EQ(dialogs.RecordsOf(TKind::MessageBox)[0].Type, TMsgDlgType::mtInformation) << "the replace succeeded";
    // The restore puts the old files back so that the next round has something to convert. A run
    // that changes nothing ends with a different box and no report.
    dialogs.QueueSaveWarn({.Yes = true, .DontAskAgain = false});
    RunMenuCommand(Restore(undoFile()));
  }
}

// The success box that names the report offers to open it; without a report there is only OK.
TEST_F(ExpertFlows, TheOutcomeBoxOpensTheReportWhenTheUserChoosesIt) {
  const std::string succeeded = "Replace procedure was performed sucessfully.";
  const std::string report = file("Wiz_Report.md");
  const std::string outcome = succeeded + "\n\nWhat was translated, dropped and needs a hand: " + report;
  const std::string notOpened = "The report could not be opened: " + report;
  struct TCase {
    const char* Name;
    bool WriteLog;        // a run without a log writes no report
    TModalResult Answer;  // how the user closes the outcome box
    bool Opens;           // what the desktop's opener reports
    std::vector<std::string> Boxes, Opened;
  };
  // In the "no opener" case the report is still listed as opened, because the attempt is what gets
  // recorded, and a second box then says that it failed. In the last case mrNone stands for no
  // answer queued, as the box has only OK.
  const TCase cases[] = {
      {"OK", true, TModalResult::mrOk, true, {outcome}, {}},
      {"open", true, TModalResult::mrOpenReport, true, {outcome}, {report}},
      {"no opener", true, TModalResult::mrOpenReport, false, {outcome, notOpened}, {report}},
      {"no report", false, TModalResult::mrNone, true, {succeeded}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    dialogs.ClearRecords();
    dialogs.QueueSaveWarn({.Yes = true, .DontAskAgain = false});
    if (c.Answer != TModalResult::mrNone) dialogs.QueueMessageAnswer(c.Answer);
    dialogs.SetShellOpenResult(c.Opens);
    TWizardSession session = ProjectReplace(app());
    session.Values = [app = app(), writeLog = c.WriteLog](TReplaceOptions& o) {
      ProjectReplace(app).Values(o);
      o.WriteLog = writeLog;
    };
    RunMenuCommand(session);
    EXPECT_EQ(dialogs.MessageTexts(), c.Boxes);
    const auto boxes = dialogs.RecordsOf(TKind::MessageBox);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].Buttons, c.WriteLog ? mbOK | mbOpenReport : mbOK);
    for (const TDialogRecord& box : boxes) EXPECT_EQ(box.Type, TMsgDlgType::mtInformation) << box.Text;
    std::vector<std::string> opened;
    for (const TDialogRecord& r : dialogs.RecordsOf(TKind::ShellOpen)) opened.push_back(r.Text);
    EXPECT_EQ(opened, c.Opened);
    // An answer left over would mean that a box was not shown or offered no choice. The check must
    // come before the next line, which queues an answer for the restore.
    EXPECT_TRUE(dialogs.AllAnswersUsed());
    dialogs.QueueSaveWarn({.Yes = true, .DontAskAgain = false});
    RunMenuCommand(Restore(undoFile()));
  }
}

TEST_F(ExpertFlows, RestoreWithAProjectClosesItRestoresAndReopensIt) {
  dialogs.QueueSaveWarn({.Yes = true});
  dialogs.QueueMessageAnswer(TModalResult::mrOk);
  RunMenuCommand(ProjectReplace(app()));
  test::ExpectProjectConverted(app());
  // Drops what the replace recorded, so that the checks below see the restore alone.
  ide.ClearCalls();
  dialogs.ClearRecords();

  dialogs.QueueSaveWarn({.Yes = true});
  RunMenuCommand(Restore(undoFile()));
  const auto warnings = dialogs.RecordsOf(TKind::SaveWarn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].Text, "Old files will be restored from backup. Continue?");
  EXPECT_EQ(warnings[0].Extra, "Current project will be closed.");
  // What is closed is the project group, the IDE's first module, while what is opened again is the
  // project itself.
  EXPECT_EQ(ide.Calls(), (std::vector<std::string>{"Close " + (app() / "ProjectGroup1.groupproj").string(),
                                                   "OpenProject " + dpr()}));
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{"Files were succefully restored."});
  test::ExpectProjectOriginal(app());
  EXPECT_EQ(TIDEUtils::GetProjectName(), dpr());
}

TEST_F(ExpertFlows, RestoreWithoutAProjectReopensAnEmptyName) {
  dialogs.QueueSaveWarn({.Yes = true});
  dialogs.QueueMessageAnswer(TModalResult::mrOk);
  RunMenuCommand(ProjectReplace(app()));
  ide.GetModule(0)->Close();
  ide.ClearCalls();
  dialogs.ClearRecords();

  dialogs.QueueSaveWarn({.Yes = true});
  RunMenuCommand(Restore(undoFile()));
  // Nothing was open, so there is no Close, but the reopening step still runs and passes on the
  // empty project name.
  EXPECT_EQ(ide.Calls(), std::vector<std::string>{"OpenProject "});
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{"Files were succefully restored."});
  test::ExpectProjectOriginal(app());
}

TEST_F(ExpertFlows, AFailedRestoreIsReportedAndTheProjectStillReopens) {
  const fs::path undo = app() / "lost.reu";
  // Each line of an undo file reads original=backup. This one points to a backup in a folder that
  // does not exist, so the undo file can be read but its entry cannot be restored.
  test::WriteFile(undo, file("data/Helpers.pas") + "=" + (app() / "gone" / "Helpers.~pas").string() + "\r\n");
  dialogs.QueueSaveWarn({.Yes = true});
  RunMenuCommand(Restore(undo.string()));
  EXPECT_EQ(dialogs.MessageTexts(),
            std::vector<std::string>{"Failed to restore files.\n" + file("data/Helpers.pas") + ": its backup " +
                                     (app() / "gone" / "Helpers.~pas").string() + " is missing"});
  EXPECT_EQ(dialogs.RecordsOf(TKind::MessageBox)[0].Type, TMsgDlgType::mtError);
  // A missing backup is reported in a box and not thrown, so the command goes on to its end: the
  // project is opened again and the settings are saved.
  EXPECT_EQ(ide.Calls().back(), "OpenProject " + dpr());
  EXPECT_EQ(forms.Calls.back(), "SaveState " + kCaption);
}

TEST_F(ExpertFlows, AnErrorInTheRestoreEndsTheCommandWithTheProjectClosed) {
  dialogs.QueueSaveWarn({.Yes = true});
  // Here the undo file itself is missing. That raises an exception which leaves the click, so the
  // steps after the restore, reopening and saving the settings, do not happen.
  EXPECT_THROW(RunMenuCommand(Restore((app() / "missing.reu").string())), EFileError);
  EXPECT_EQ(ide.Calls(), std::vector<std::string>{"Close " + (app() / "ProjectGroup1.groupproj").string()});
  EXPECT_TRUE(dialogs.MessageTexts().empty());
  EXPECT_NE(forms.Calls.back(), "SaveState " + kCaption);  // no settings saved after an error
}

TEST_F(ExpertFlows, DontAskAgainHoldsForItsKindOfRunOnly) {
  dialogs.QueueSaveWarn({.Yes = true, .DontAskAgain = true});
  dialogs.QueueMessageAnswer(TModalResult::mrOk);
  RunMenuCommand(ProjectReplace(app()));
  dialogs.ClearRecords();
  TWizardSession again = ProjectReplace(app());  // into a backup folder of its own: the first run is not restored
  again.Values = [app = app()](TReplaceOptions& o) {
    ProjectReplace(app).Values(o);
    o.BackupDir = (app / "RBackup2").string();
  };
  RunMenuCommand(again);  // asks nothing now; it changes nothing, so its box names no report to open
  EXPECT_TRUE(dialogs.RecordsOf(TKind::SaveWarn).empty());
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{"Replace procedure was performed sucessfully.\n\n"
                                                             "No file needed a change, so nothing was written: the log "
                                                             "and report of an earlier run are kept as they were."});
  // The choice not to be asked again was made for a project replace. The restore keeps its own, so
  // this answer is needed, and it would be left over if the question were skipped.
  dialogs.QueueSaveWarn({.Yes = false});
  RunMenuCommand(Restore(undoFile()));    // a restore still asks
  EXPECT_EQ(dialogs.RecordsOf(TKind::SaveWarn).size(), 1u);
  EXPECT_TRUE(dialogs.AllAnswersUsed());
}

TEST_F(ExpertFlows, ACancelledWizardRunsAndSavesNothing) {
  RunMenuCommand(TWizardSession{});  // the user cancels
  EXPECT_EQ(forms.Calls.back(), "ShowModal Cancel");
  EXPECT_TRUE(ide.Calls().empty());
  // The settings file is not even created, since a cancelled form is loaded and shown but not
  // saved.
  EXPECT_FALSE(fs::exists(DefaultSettingsFileName()));
  ExpectProjectUntouched();
}

TEST_F(ExpertFlows, SettingsComeBackInTheNextCommand) {
  TWizardSession first = ProjectReplace(app());
  first.Values = [app = app()](TReplaceOptions& o) {
    ProjectReplace(app).Values(o);
    o.Dest = sdDirectory;
    o.Directory = (app / "forms").string();
    o.WriteLog = false;
    o.ViewLog = true;
  };
  // No answers are queued: a folder replace asks for no confirmation, and without a log there is
  // no report to offer.
  RunMenuCommand(first);
  // Another value in memory; the next command loads the saved ones before its dialog shows.
  VexReplaceOptions().Directory = "/elsewhere";
  VexReplaceOptions().WriteLog = true;
  RunMenuCommand(TWizardSession{});  // the user cancels
  // A cancelled command is enough to see this, because LoadState comes before the dialog is shown.
  // The values set in memory above are replaced by those the first command saved.
  EXPECT_EQ(VexReplaceOptions().Directory, (app() / "forms").string());
  EXPECT_FALSE(VexReplaceOptions().WriteLog);
  EXPECT_TRUE(VexReplaceOptions().ViewLog);
}

TEST_F(ExpertFlows, ADamagedSettingsFileStopsTheCommandWithItsName) {
  const std::string settings = DefaultSettingsFileName();
  // The last line has no equals sign, which is what makes the file count as damaged although the
  // lines before it are valid.
  test::WriteFile(settings, "[" + kCaption + "]\nDest=1\nthis is not a setting\n");
  try {
    RunMenuCommand(ProjectReplace(app()));
    // Reached only when nothing was thrown. The exception is caught by hand because its file name
    // and text are checked as well.
    ADD_FAILURE() << "the damaged settings file was accepted";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.FileName, settings);
    EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos);
  }
  // The file must stay byte for byte as it was, so that what the user had in it is not lost.
  EXPECT_EQ(ReadFile(settings), "[" + kCaption + "]\nDest=1\nthis is not a setting\n");
  // Loading fails before the dialog is shown, so the queued session is never played.
  EXPECT_EQ(std::count(forms.Calls.begin(), forms.Calls.end(), "ShowModal Finish"), 0);
  ExpectProjectUntouched();
}

TEST_F(ExpertFlows, AClickAfterTheIDEReleasedTheExpertDoesNothing) {
  // The name has to be fetched while the expert exists. RunMenuCommand cannot be used here, as it
  // asks the expert for it.
  const std::string itemName = expert->MenuItemName();
  expert.reset();
  // The item is still in the menu after the expert is gone, and its handler must cope with that.
  // An empty call list shows that no wizard form was set up.
  ide.MainMenu().Find(itemName)->Click();
  EXPECT_TRUE(forms.Calls.empty());
}

}  // namespace
}  // namespace vex
