// vexmigrate wizard: what it says before any dialog comes up, and what it leaves to the desktop
// library.
#include <gtest/gtest.h>

#include "common/test_env.h"

namespace vex {
namespace {

int Vexmigrate(const std::string& env, const std::string& args, std::string* out) {
  return test::RunCommand(env + " '" + test::VexmigrateExe().string() + "' " + args, out);
}

constexpr char kNoDesktop[] = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";

TEST(WizardCommand, NeedsADesktop) {
  std::string out;
  EXPECT_EQ(Vexmigrate(kNoDesktop, "wizard", &out), 1);
  EXPECT_NE(out.find("The wizard needs a desktop"), std::string::npos) << out;
}

TEST(WizardCommand, AMissingProjectIsBadUsage) {
  test::TempDir dir;
  std::string out;
  EXPECT_EQ(Vexmigrate(kNoDesktop, "wizard --project '" + (dir.path() / "App.dpr").string() + "'", &out), 2);
  EXPECT_NE(out.find("App.dpr"), std::string::npos) << out;
}

TEST(WizardCommand, AnUnreadableProjectIsNamedBeforeAnyDialog) {
  test::TempDir dir;
  test::WriteFile(dir.path() / "App.dpr", "program App;\nuses\n  Unit1 in 'Unit1.pas' {\n");
  std::string out;
  const int status = Vexmigrate("env QT_QPA_PLATFORM=offscreen",
                                "wizard --project '" + (dir.path() / "App.dpr").string() + "'", &out);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("App.dpr"), std::string::npos) << out;
}

// The batch commands start without the windowing toolkit: only the wizard command loads it,
// through the desktop library.
TEST(WizardCommand, TheProgramItselfLinksNoQt) {
  std::string out;
  ASSERT_EQ(test::RunCommand("readelf -d '" + test::VexmigrateExe().string() + "'", &out), 0) << out;
  ASSERT_NE(out.find("(NEEDED)"), std::string::npos) << out;
  EXPECT_EQ(out.find("libQt"), std::string::npos) << out;
}

}  // namespace
}  // namespace vex
