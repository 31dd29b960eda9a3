/*
 * Exercises TSettingsStore on files in a temporary folder: where the default file lives, what can
 * be read back, which values fall back to the caller's default, and which damage raises
 * EFileError. Several tests write through one store and then open another on the same file, so
 * their checks rest on what reached the disk and not on what the writer holds in memory. The test
 * that uses the default constructor redirects the config home first, as it would otherwise touch
 * the user's own settings.
 */
#include "host/settings_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/scoped_config_home.h"
#include "common/test_env.h"
#include "support/errors.h"

namespace vex {
namespace {

using test::ReadFile;
using test::ScopedConfigHome;
using test::TempDir;
using test::WriteFile;

constexpr std::string_view kSection = "BDE/IBX/ADO Migration Wizard";

TEST(SettingsStore, LivesUnderTheConfigHomeOrHomeConfig) {
  TempDir tmp;
  {
    ScopedConfigHome home(tmp.path().string());
    EXPECT_EQ(DefaultSettingsFileName(), (tmp.path() / "Kelvane" / "settings.ini").string());
  }
  ScopedConfigHome empty("");
#ifdef _WIN32
  // Without APPDATA, the roaming application data folder that it names.
  EXPECT_TRUE(std::filesystem::path(DefaultSettingsFileName()).is_absolute()) << DefaultSettingsFileName();
  EXPECT_TRUE(DefaultSettingsFileName().ends_with("\\Kelvane\\settings.ini")) << DefaultSettingsFileName();
#else
  // getenv returns null when HOME is unset, and a std::string must not be built from null, so the
  // expected path then starts at "/.config".
  const char* userHome = std::getenv("HOME");
  EXPECT_EQ(DefaultSettingsFileName(), std::string(userHome ? userHome : "") + "/.config/Kelvane/settings.ini");
#endif
}

TEST(SettingsStore, ValuesSurviveReopeningExactly) {
  TempDir tmp;
  ScopedConfigHome home(tmp.path().string());
  // Line breaks and backslashes need escaping in a file of one key per line: a raw "\r\n" would
  // split the value.
  const std::string history = "C:\\App\\One\r\n/home/u/two\r\n";
  const std::string edgy = "  blanks at both ends \t";
  // The literal is split before the "e" because that letter is a hex digit and would be read as
  // part of \x9F.
  const std::string utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC";
  {
    TSettingsStore store;  // creates Kelvane/ on the first write
    store.WriteString(kSection, "DirHistory", history);
    store.WriteString(kSection, "Directory", edgy);
    store.WriteString(kSection, "LastUndo", utf8);
    store.WriteString(kSection, "Empty", "");
    store.WriteInteger(kSection, "Left", -120);
    store.WriteBool(kSection, "MakeBackup", false);
    store.WriteBool("Other Section", "ReplaceProjWarn", true);
  }
  TSettingsStore reopened;
  // Each default below differs from the stored value, so a read that falls back cannot pass by
  // chance.
  EXPECT_EQ(reopened.ReadString(kSection, "DirHistory", "x"), history);
  EXPECT_EQ(reopened.ReadString(kSection, "Directory", "x"), edgy);
  EXPECT_EQ(reopened.ReadString(kSection, "LastUndo", "x"), utf8);
  // A key stored with an empty value counts as present, so the default "x" is not used.
  EXPECT_EQ(reopened.ReadString(kSection, "Empty", "x"), "");
  EXPECT_EQ(reopened.ReadInteger(kSection, "Left", 7), -120);
  EXPECT_FALSE(reopened.ReadBool(kSection, "MakeBackup", true));
  EXPECT_TRUE(reopened.ReadBool("other section", "replaceprojwarn", false));  // names ignore case
  // Keys come back in the order they were first written, not sorted, and without those of "Other
  // Section".
  EXPECT_EQ(reopened.ReadSection(kSection),
            (std::vector<std::string>{"DirHistory", "Directory", "LastUndo", "Empty", "Left", "MakeBackup"}));
}

TEST(SettingsStore, MissingOrUnreadableValuesGiveTheDefault) {
  TempDir tmp;
  const auto file = tmp.path() / "settings.ini";
  EXPECT_EQ(TSettingsStore(file.string()).ReadInteger(kSection, "Top", 42), 42);  // no file at all
  WriteFile(file, "[S]\nNumber = 12x\nFlag=maybe\nWord= True \nSigned=+3\nBig=99999999999\n");
  TSettingsStore store(file.string());
  // The number must fill the whole value: "12x" gives the default 5, not 12.
  EXPECT_EQ(store.ReadInteger("S", "Number", 5), 5);
  EXPECT_EQ(store.ReadInteger("S", "Signed", 5), 3);
  // 99999999999 is above the 32-bit maximum of 2147483647; it gives the default and is neither
  // clamped nor wrapped.
  EXPECT_EQ(store.ReadInteger("S", "Big", 5), 5);
  // Asked with both defaults, because a single call could not tell the default from a fixed answer
  // for "maybe".
  EXPECT_TRUE(store.ReadBool("S", "Flag", true));
  EXPECT_FALSE(store.ReadBool("S", "Flag", false));
  EXPECT_TRUE(store.ReadBool("S", "Word", false));
  EXPECT_EQ(store.ReadString("S", "Missing", "dflt"), "dflt");
  EXPECT_FALSE(store.ValueExists("S", "Missing"));
  EXPECT_FALSE(store.SectionExists("T"));
}

TEST(SettingsStore, DamagedFileIsReportedAndLeftAlone) {
  TempDir tmp;
  const auto file = tmp.path() / "settings.ini";
  using namespace std::string_literals;
  const struct {
    // A std::string and not a const char*, which would end at the NUL of the last case and turn it
    // into a valid file.
    std::string text;
    std::string why;
  } cases[] = {
      {"[S]\nA=1\nthis line has no equals sign\n", "line 3"},
      {"[S\nA=1\n", "line 1"},
      {"[S]\nA=bad\\qescape\n", "line 2"},
      {"[S]\n=no name\n", "line 2"},
      {"[S]\nA=1\0\n"s, "line 2: a NUL byte"},
  };
  for (const auto& [text, why] : cases) {
    WriteFile(file, text);
    try {
      TSettingsStore store(file.string());
      // Reached only when the constructor accepts a damaged file; it records the failure and lets
      // the remaining cases run.
      ADD_FAILURE() << "no error for " << text;
    } catch (const EFileError& e) {
      EXPECT_EQ(e.FileName, file.string());
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
      EXPECT_NE(e.Message.find("damaged"), std::string::npos) << e.Message;
      EXPECT_NE(e.Message.find(why), std::string::npos) << e.Message;
    }
    EXPECT_EQ(ReadFile(file), text);
  }
}

TEST(SettingsStore, WriteRefusesAFileDamagedSinceOpening) {
  TempDir tmp;
  const auto file = tmp.path() / "settings.ini";
  TSettingsStore store(file.string());
  store.WriteInteger("S", "A", 1);
  WriteFile(file, "[S]\nA=1\ngarbage\n");
  // The store opened cleanly, so this throws only because a write looks at the file again before
  // replacing it.
  EXPECT_THROW(store.WriteInteger("S", "B", 2), EFileError);
  EXPECT_EQ(ReadFile(file), "[S]\nA=1\ngarbage\n");
}

// Each write must merge with what the file holds at that moment. When "Three" is written, first
// has never seen "Two"; saving only its own keys would leave One and Three.
TEST(SettingsStore, TwoOpenStoresKeepEachOthersWrites) {
  TempDir tmp;
  const auto file = (tmp.path() / "settings.ini").string();
  TSettingsStore first(file);
  TSettingsStore second(file);
  first.WriteString("S", "One", "1");
  second.WriteString("S", "Two", "2");
  first.WriteString("S", "Three", "3");
  TSettingsStore check(file);
  EXPECT_EQ(check.ReadSection("S"), (std::vector<std::string>{"One", "Two", "Three"}));
}

TEST(SettingsStore, EraseSectionAndDeleteKey) {
  TempDir tmp;
  const auto file = (tmp.path() / "settings.ini").string();
  TSettingsStore store(file);
  store.WriteString("Keep", "A", "a");
  store.WriteString("Drop", "B", "b");
  store.WriteString("Keep", "C", "c");
  // The lower-case name must still find "Drop". "C" was written after that section, yet belongs to
  // "Keep", so erasing must not reach it.
  store.EraseSection("drop");
  store.DeleteKey("Keep", "C");
  TSettingsStore check(file);
  EXPECT_FALSE(check.SectionExists("Drop"));
  EXPECT_EQ(check.ReadSection("Keep"), std::vector<std::string>{"A"});
}

TEST(SettingsStore, UnwritableLocationIsAnError) {
  TempDir tmp;
  WriteFile(tmp.path() / "blocker", "a file where a folder should be");
  // Opening succeeds although "blocker" is a file and can hold no folder; the error comes with the
  // first write.
  TSettingsStore store((tmp.path() / "blocker" / "settings.ini").string());
  EXPECT_THROW(store.WriteBool("S", "A", true), EFileError);
}

}  // namespace
}  // namespace vex
