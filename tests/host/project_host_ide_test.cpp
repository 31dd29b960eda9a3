#include "host/host_ide.h"

#include <gtest/gtest.h>

#include "common/test_env.h"
#include "host/dialog_services.h"

namespace vex {
namespace {

using test::TempDir;
using test::WriteFile;

class HostIde : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir() / "src" / "Main.pas", "unit Main;");
    WriteFile(dir() / "src" / "Main.dfm", "object MainForm: TMainForm\nend\n");
    WriteFile(dir() / "lib" / "Tools.pas", "unit Tools;");
    WriteFile(projectFile(), "program App;\nuses Forms,\n  Main in 'src\\Main.pas' {MainForm},\n"
                         "  Tools in 'lib/Tools.pas',\n  Res in 'App.res';\nbegin end.\n");
    ide.LoadProject(projectFile().string());
  }
  std::filesystem::path dir() const { return tmp.path(); }
  std::filesystem::path projectFile() const { return tmp.path() / "App.dpr"; }
  std::string path(const char* rel) const {
    return (tmp.path() / std::filesystem::path(rel).make_preferred()).string();
  }

  // Declared before ide, so the directory is destroyed after the services that opened files in it.
  TempDir tmp;
  THostIDEServices ide;
};

TEST_F(HostIde, OpenProjectIsAGroupAProjectAndItsUnits) {
  // Four open modules: the group, the project, Main and Tools. The project itself reports three,
  // since it counts App.res but neither itself nor the group.
  ASSERT_EQ(ide.GetModuleCount(), 4);
  const auto group = Supports<IOTAProjectGroup>(ide.GetModule(0));
  ASSERT_TRUE(group);
  for (int i = 1; i < ide.GetModuleCount(); ++i) EXPECT_FALSE(Supports<IOTAProjectGroup>(ide.GetModule(i)));
  const auto project = group->GetActiveProject();
  ASSERT_TRUE(project);
  EXPECT_EQ(project->FileName(), projectFile().string());
  ASSERT_EQ(project->GetModuleCount(), 3);
  EXPECT_EQ(project->GetModule(0)->FileName(), path("src/Main.pas"));
  EXPECT_EQ(project->GetModule(0)->FormName(), "MainForm");
  EXPECT_EQ(project->GetModule(1)->FileName(), path("lib/Tools.pas"));
  EXPECT_EQ(project->GetModule(2)->FileName(), path("App.res"));

  // The form unit has its source editor first, then its designer; both belong to the project.
  const auto mainUnit = ide.GetModule(2);
  EXPECT_EQ(mainUnit->FileName(), path("src/Main.pas"));
  ASSERT_EQ(mainUnit->GetModuleFileCount(), 2);
  EXPECT_TRUE(Supports<IOTASourceEditor>(mainUnit->GetModuleFileEditor(0)));
  EXPECT_FALSE(Supports<IOTASourceEditor>(mainUnit->GetModuleFileEditor(1)));
  EXPECT_EQ(mainUnit->GetModuleFileEditor(1)->FileName(), path("src/Main.dfm"));
  ASSERT_EQ(mainUnit->GetOwnerCount(), 1);
  EXPECT_EQ(mainUnit->GetOwner(0), project);  // the same interface object
  EXPECT_EQ(ide.GetModule(3)->GetModuleFileCount(), 1);

  EXPECT_NE(ide.QueryInterface(IOTAModuleServices::IID), nullptr);
  EXPECT_EQ(ide.QueryInterface(IOTAProjectGroup::IID), nullptr);
  // Loading through LoadProject and looking around leave the log empty, so later tests see only
  // the calls they make.
  EXPECT_TRUE(ide.Calls().empty());
}

TEST_F(HostIde, SaveCloseReopenReloadAreRecorded) {
  // The observer hears of each call once it has had its effect on the open modules.
  std::vector<std::string> told;
  ide.SetCallObserver(
      [&](const std::string& call) { told.push_back(call + " (" + std::to_string(ide.GetModuleCount()) + " open)"); });
  const auto project = Supports<IOTAProjectGroup>(ide.GetModule(0))->GetActiveProject();
  EXPECT_TRUE(project->Save(false, true));
  ide.SetSaveResult(false);
  EXPECT_FALSE(project->Save(false, true));
  Supports<IOTASourceEditor>(ide.GetModule(2)->GetModuleFileEditor(0))->Show();
  EXPECT_TRUE(ide.ReloadFile(path("src/Main.pas")));
  EXPECT_FALSE(ide.ReloadFile(path("src/Gone.pas")));
  EXPECT_TRUE(ide.GetModule(0)->Close());
  EXPECT_EQ(ide.GetModuleCount(), 0);
  EXPECT_FALSE(ide.OpenProject("", true));
  EXPECT_TRUE(ide.OpenProject(projectFile().string(), true));
  EXPECT_EQ(ide.GetModuleCount(), 4);
  EXPECT_EQ(ide.Calls(), (std::vector<std::string>{
                             "Save " + projectFile().string(),
                             "Save " + projectFile().string(),
                             "Show " + path("src/Main.pas"),
                             "ReloadFile " + path("src/Main.pas"),
                             "ReloadFile " + path("src/Gone.pas"),
                             "Close " + path("ProjectGroup1.groupproj"),
                             "OpenProject ",
                             "OpenProject " + projectFile().string(),
                         }));
  ASSERT_EQ(told.size(), ide.Calls().size());
  EXPECT_EQ(told[5], "Close " + path("ProjectGroup1.groupproj") + " (0 open)");
  EXPECT_EQ(told[7], "OpenProject " + projectFile().string() + " (4 open)");
}

TEST_F(HostIde, AProjectThatCannotBeReadIsReportedAndNothingOpens) {
  TScriptedDialogs dialogs;
  ide.SetDialogServices(&dialogs);
  EXPECT_EQ(DialogServicesOf(&ide), &dialogs);
  // The quote is never closed, so reading fails. The failure must reach the user as one message
  // naming the file, not as an exception out of OpenProject.
  WriteFile(dir() / "Bad.dpr", "program Bad;\nuses U in 'U.pas\n");
  EXPECT_FALSE(ide.OpenProject(path("Bad.dpr"), true));
  ASSERT_EQ(dialogs.MessageTexts().size(), 1u);
  EXPECT_NE(dialogs.MessageTexts()[0].find(path("Bad.dpr")), std::string::npos);
  EXPECT_EQ(ide.GetModuleCount(), 4);  // the open project stays open
}

// The first flag chooses after rather than before the target, the second makes the item a child of
// the target instead of a sibling. Product goes before HelpMenu, and First and Second are appended
// under Product.
TEST(HostIdeMenu, ActionMenusGoBeforeAfterOrUnderTheirTarget) {
  THostIDEServices ide;
  TMenuItem& menu = ide.MainMenu();
  ASSERT_EQ(menu.Count(), static_cast<int>(std::size(kHostTopMenus)));
  ide.AddActionMenu("HelpMenu", std::make_unique<TMenuItem>("Product", "&Product"), false, false);
  ide.AddActionMenu("Product", std::make_unique<TMenuItem>("First", "First"), true, true);
  ide.AddActionMenu("Product", std::make_unique<TMenuItem>("Second", "Second"), true, true);
  // The target is itself a submenu item, so the search has to look below the top level. Between
  // lands right after First, ahead of Second.
  ide.AddActionMenu("First", std::make_unique<TMenuItem>("Between", "Between"), true, false);
  EXPECT_EQ(menu.Item(menu.Count() - 2).Name, "Product");
  EXPECT_EQ(menu.Item(menu.Count() - 1).Name, "HelpMenu");
  const TMenuItem& product = *menu.Find("Product");
  ASSERT_EQ(product.Count(), 3);
  EXPECT_EQ(product.Item(0).Name, "First");
  EXPECT_EQ(product.Item(1).Name, "Between");
  EXPECT_EQ(product.Item(2).Name, "Second");
  // An unknown target throws instead of adding the item somewhere else.
  EXPECT_THROW(ide.AddActionMenu("Nowhere", std::make_unique<TMenuItem>("X", "X"), false, false),
               std::invalid_argument);
}

}  // namespace
}  // namespace vex
