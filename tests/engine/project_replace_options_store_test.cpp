/*
 * Options are saved into a named section of an ini file and loaded back through a second store
 * object on the same file. Loading overwrites just the fields for which the section has a usable
 * value, so an object's earlier values act as the defaults.
 */
#include <gtest/gtest.h>

#include "common/test_env.h"
#include "engine/replace_options.h"
#include "host/settings_store.h"

namespace vex {
namespace {

using test::TempDir;

TEST(ReplaceOptionsStore, SavedValuesComeBackAndUnsavedOnesStayAlone) {
  TempDir tmp;
  const std::string file = (tmp.path() / "settings.ini").string();
  TReplaceOptions saved("BDE/IBX");
  saved.Dest = sdDirectory;
  // The trailing blank is deliberate: reading the value back must not trim it.
  saved.Directory = "/home/u/app with blanks ";
  saved.IncludeSubDirs = true;
  saved.MakeBackup = false;
  saved.WriteLog = false;
  saved.ViewLog = true;
  saved.BackupDir = "/not/persisted";
  {
    TSettingsStore store(file);
    saved.SaveToIniFile(store, saved.Caption());
  }
  TSettingsStore store(file);
  // The exact key list also proves that BackupDir is not saved.
  EXPECT_EQ(store.ReadSection(saved.Caption()),
            (std::vector<std::string>{"Dest", "Directory", "IncludeSubDirs", "MakeBackup", "WriteLog", "ViewLog"}));
  TReplaceOptions loaded("BDE/IBX");
  // This value differs from both the default and the saved object's, so any change made by loading
  // would show.
  loaded.BackupDir = "/kept";
  loaded.LoadFromIniFile(store, saved.Caption());
  EXPECT_EQ(loaded.Dest, sdDirectory);
  EXPECT_EQ(loaded.Directory, saved.Directory);
  EXPECT_TRUE(loaded.IncludeSubDirs);
  EXPECT_FALSE(loaded.MakeBackup);
  EXPECT_FALSE(loaded.WriteLog);
  EXPECT_TRUE(loaded.ViewLog);
  EXPECT_EQ(loaded.BackupDir, "/kept");
}

TEST(ReplaceOptionsStore, EmptySectionOrStrayDestinationLeavesTheFields) {
  TempDir tmp;
  TSettingsStore store((tmp.path() / "settings.ini").string());
  // The number 7 is no known destination, so Dest must keep sdDirectory.
  store.WriteInteger("Odd", "Dest", 7);
  TReplaceOptions options("X");
  options.Dest = sdDirectory;
  options.Directory = "/d";
  options.MakeBackup = false;
  // This section was never written; loading it must not reset MakeBackup to its default of true.
  options.LoadFromIniFile(store, "Empty");
  options.LoadFromIniFile(store, "Odd");
  EXPECT_EQ(options.Dest, sdDirectory);
  EXPECT_EQ(options.Directory, "/d");
  EXPECT_FALSE(options.MakeBackup);
  EXPECT_TRUE(options.WriteLog);
}

}  // namespace
}  // namespace vex
