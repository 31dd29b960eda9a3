/*
 * Runs TIDEUtils and RemoveAmpersands against substitute IDE services reached through the global
 * BorlandIDEServices pointer. A test creates its services object, installs it with
 * ScopedIDEServices, calls TIDEUtils, then inspects what arrived: the Calls() log or the main menu
 * of THostIDEServices, or the close counter of the small TLoneGroup.
 */
#include "expert/ide_utils.h"

#include <gtest/gtest.h>

#include "common/test_env.h"
#include "host/host_ide.h"

namespace vex {
namespace {

using test::TempDir;
using test::WriteFile;

// Makes `services` the IDE's services for one test.
class ScopedIDEServices {
 public:
  // Declare the guard after the services object: locals are destroyed in reverse order, so the
  // pointer is cleared while the object still lives. The guard does not own the object.
  explicit ScopedIDEServices(IBorlandIDEServices* services) { BorlandIDEServices = services; }
  // Sets null rather than the previous pointer, so two guards must not be nested.
  ~ScopedIDEServices() { BorlandIDEServices = nullptr; }
};

// Covers two states: no services at all, then services with no project open. In the second,
// closing succeeds because nothing is left to close, while saving reports false; the empty log
// shows that neither was recorded as a call.
TEST(IDEUtils, WithoutServicesOrProjectTheResultsAreNeutral) {
  EXPECT_EQ(TIDEUtils::GetProjectGroup(), nullptr);
  EXPECT_EQ(TIDEUtils::GetProjectName(), "");
  EXPECT_THROW(TIDEUtils::GetModuleServices(), EIntfCastError);
  THostIDEServices ide;
  ScopedIDEServices scoped(&ide);
  EXPECT_EQ(TIDEUtils::GetProjectName(), "");
  EXPECT_EQ(TIDEUtils::GetUnitCount(), 0);
  EXPECT_EQ(TIDEUtils::GetUnitName(0), "");
  EXPECT_FALSE(TIDEUtils::SaveProject());
  EXPECT_TRUE(TIDEUtils::CloseProject());
  EXPECT_TRUE(ide.Calls().empty());
}

// A group whose active project is gone: only the group itself can be closed.
class TLoneGroup final : public IOTAProjectGroup {
 public:
  // The cast comes before the conversion to void*, so the caller gets the address of the interface
  // it asked for.
  void* QueryInterface(TGUID iid) override { return iid == IID ? static_cast<IOTAProjectGroup*>(this) : nullptr; }
  std::string FileName() const override { return "Group.groupproj"; }
  int GetModuleFileCount() override { return 0; }
  std::shared_ptr<IOTAEditor> GetModuleFileEditor(int) override { return nullptr; }
  int GetOwnerCount() override { return 0; }
  std::shared_ptr<IOTAProject> GetOwner(int) override { return nullptr; }
  bool Save(bool, bool) override { return true; }
  // Counts the call and reports success, so the test can tell a real close from a neutral result.
  bool Close() override { return ++Closed > 0; }
  std::shared_ptr<IOTAProject> GetActiveProject() override { return nullptr; }
  int Closed = 0;
};
class TLoneGroupIDE final : public IBorlandIDEServices, public IOTAModuleServices {
 public:
  void* QueryInterface(TGUID iid) override {
    // With two base interfaces the address depends on which one is meant, so the cast is needed
    // here. Any other service is answered with null.
    return iid == IOTAModuleServices::IID ? static_cast<IOTAModuleServices*>(this) : nullptr;
  }
  int GetModuleCount() override { return 1; }
  std::shared_ptr<IOTAModule> GetModule(int) override { return Group; }
  std::shared_ptr<TLoneGroup> Group = std::make_shared<TLoneGroup>();
};

// The group's own Save would return true, so the false from SaveProject shows that the group is
// not saved in place of the missing project. CloseProject does fall back to the group, exactly
// once.
TEST(IDEUtils, AGroupWithoutActiveProject) {
  TLoneGroupIDE ide;
  ScopedIDEServices scoped(&ide);
  EXPECT_EQ(TIDEUtils::GetProjectName(), "");
  EXPECT_EQ(TIDEUtils::GetUnitCount(), 0);
  EXPECT_FALSE(TIDEUtils::SaveProject());
  EXPECT_TRUE(TIDEUtils::CloseProject());
  EXPECT_EQ(ide.Group->Closed, 1);
  EXPECT_THROW(TIDEUtils::ReloadFile("x.pas"), EIntfCastError);  // no action services here
}

TEST(IDEUtils, ProjectOperationsReachTheActiveProject) {
  TempDir tmp;
  WriteFile(tmp.path() / "u" / "A.pas", "unit A;");
  // The paths are relative to the project file, and A's has a backslash that must become the
  // platform's separator. B.dfm is never written to disk, yet it is still listed.
  WriteFile(tmp.path() / "P.dpr", "program P;\nuses A in 'u\\A.pas' {FormA}, B in 'B.dfm';\nbegin end.");
  const std::string dpr = (tmp.path() / "P.dpr").string();
  const std::string unitA = (tmp.path() / "u" / "A.pas").string();
  THostIDEServices ide;
  ScopedIDEServices scoped(&ide);
  EXPECT_TRUE(TIDEUtils::OpenProject(dpr));
  EXPECT_EQ(TIDEUtils::GetProjectName(), dpr);
  ASSERT_EQ(TIDEUtils::GetUnitCount(), 2);
  EXPECT_EQ(TIDEUtils::GetUnitName(0), unitA);
  EXPECT_EQ(TIDEUtils::GetUnitName(1), (tmp.path() / "B.dfm").string());
  EXPECT_TRUE(TIDEUtils::SaveProject());
  EXPECT_TRUE(TIDEUtils::ReloadFile(unitA));
  EXPECT_TRUE(TIDEUtils::CloseProject());
  EXPECT_EQ(TIDEUtils::GetProjectName(), "");
  // Comparing the whole log checks the order and that reading names and counts records nothing.
  // The close is logged for the project group, not for the .dpr.
  EXPECT_EQ(ide.Calls(), (std::vector<std::string>{"OpenProject " + dpr, "Save " + dpr, "ReloadFile " + unitA,
                                                   "Close " + (tmp.path() / "ProjectGroup1.groupproj").string()}));
}

TEST(IDEUtils, RemoveAmpersands) {
  EXPECT_EQ(RemoveAmpersands("&Migration Wizard"), "Migration Wizard");
  // A doubled ampersand stands for one literal '&', while single ones vanish, even at the end.
  EXPECT_EQ(RemoveAmpersands("R&&D &Tools&"), "R&D Tools");
}

std::vector<std::string> TopNames(TMenuItem& menu) {
  std::vector<std::string> names;
  for (int i = 0; i < menu.Count(); ++i) names.push_back(menu.Item(i).Name);
  return names;
}

TEST(IDEUtils, AddWizardCreatesTheProductMenuOnceBeforeTheLastMenu) {
  THostIDEServices ide;
  ScopedIDEServices scoped(&ide);
  int clicks = 0;
  constexpr TStrellProductMenu menu{"ProdMenu", "&Prod", "Prod &Tools"};
  TIDEUtils::AddWizard(menu, "&One", "OneItem", [&] { ++clicks; });
  TIDEUtils::AddWizard(menu, "&Two", "TwoItem", {});
  TMenuItem& main = ide.MainMenu();
  std::vector<std::string> expected;
  for (const auto& [name, caption] : kHostTopMenus) expected.emplace_back(name);
  // Inserting before end() - 1 puts the product menu in front of the last host menu. One entry
  // after two AddWizard calls shows that the second call reused the menu.
  expected.insert(expected.end() - 1, "ProdMenu");
  EXPECT_EQ(TopNames(main), expected);
  TMenuItem& product = *main.Find("ProdMenu");
  EXPECT_EQ(product.Caption, "&Prod");
  ASSERT_EQ(product.Count(), 2);
  EXPECT_EQ(product.Item(0).Caption, "&One");
  EXPECT_EQ(product.Item(1).Name, "TwoItem");
  product.Item(0).Click();
  EXPECT_EQ(clicks, 1);
}

TEST(IDEUtils, ACaptionClashGivesTheAlternativeCaption) {
  const struct {
    std::string_view clashingCaption;
    std::string_view altCaption;
    std::string_view expected;
  } cases[] = {
      {"P&ROD", "Prod &Tools", "Prod &Tools"},  // ampersands and case do not matter
      {"P&ROD", "", "&Prod"},                   // no alternative: no comparison
      {"Product", "Prod &Tools", "&Prod"},
  };
  for (const auto& c : cases) {
    THostIDEServices ide;
    ScopedIDEServices scoped(&ide);
    // Index 0 places the clashing menu ahead of the spot where the product menu will be added, so
    // it takes part in the comparison.
    ide.MainMenu().Insert(0, std::make_unique<TMenuItem>("Other", std::string(c.clashingCaption)));
    TIDEUtils::AddWizard({"ProdMenu", "&Prod", c.altCaption}, "&One", "OneItem", {});
    EXPECT_EQ(ide.MainMenu().Find("ProdMenu")->Caption, c.expected) << c.clashingCaption;
  }
  // A clash after the existing product menu does not count; its caption is set again.
  THostIDEServices ide;
  // The guards from the loop are gone by now, so this one does not overlap them. The existing menu
  // is found by its name, ProdMenu, although its caption is "old".
  ScopedIDEServices scoped(&ide);
  ide.MainMenu().Insert(0, std::make_unique<TMenuItem>("ProdMenu", "old"));
  ide.MainMenu().Insert(1, std::make_unique<TMenuItem>("Other", "Prod"));
  TIDEUtils::AddWizard({"ProdMenu", "&Prod", "Prod &Tools"}, "&One", "OneItem", {});
  EXPECT_EQ(ide.MainMenu().Item(0).Caption, "&Prod");
  EXPECT_EQ(ide.MainMenu().Item(0).Count(), 1);
}

}  // namespace
}  // namespace vex
