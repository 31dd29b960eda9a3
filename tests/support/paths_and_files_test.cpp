/*
 * Pins the path, text and file helpers to exact results, on fixed strings and in folders made by
 * TempDir. Native turns the '/' of an expected path into the platform's separator, so one table
 * can serve both platforms; drive letters have a test of their own that is skipped where the
 * separator is not a backslash. The two tests that allocate folders redirect the variable named by
 * kTempDirVariable, which the whole process shares, and unset it when done.
 */
#include "common/test_env.h"
#include "support/file_utils.h"
#include "support/path_utils.h"
#include "support/string_utils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The path with each '/' as the native separator.
std::string Native(std::string path) {
  std::replace(path.begin(), path.end(), '/', kPathDelim);
  return path;
}

TEST(PathUtils, CombinePath) {
  // Just one separator joins the parts, whichever side brings it; an empty folder adds none and an
  // empty name leaves a trailing one. A name that is only "/" is still appended, giving "/a//".
  struct Case { const char* folder; const char* name; const char* expected; };
  const Case cases[] = {
      {"/a", "/b", "/a/b"}, {"/a/", "b", "/a/b"}, {"", "b", "b"}, {"/a", "", "/a/"}, {"/a", "/", "/a//"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CombinePath(Native(c.folder), Native(c.name)), Native(c.expected)) << c.folder << " + " << c.name;
}

TEST(PathUtils, WindowsPathsTakeEitherSeparatorAndDriveLetters) {
  if (kPathDelim != '\\') GTEST_SKIP() << "Windows paths";
  EXPECT_EQ(CombinePath("C:\\app", "Main.pas"), "C:\\app\\Main.pas");
  EXPECT_EQ(CombinePath("C:\\app/", "/Main.pas"), "C:\\app/Main.pas");
  EXPECT_EQ(CombinePath("C:\\", "RBackup"), "C:\\RBackup");
  EXPECT_EQ(ExtractFileName("C:\\app/sub\\Main.pas"), "Main.pas");
  EXPECT_EQ(ExtractFilePath("C:\\app/sub\\Main.pas"), "C:\\app/sub\\");
  EXPECT_EQ(MakeBackupFileName("D:\\x.y\\Makefile"), "D:\\x.y\\Makefile.~");
  EXPECT_EQ(ExtractFileExt("C:\\d.x\\Main"), "");
  EXPECT_EQ(ToNativePath("sub/lib\\Unit2.pas"), "sub\\lib\\Unit2.pas");
  // The result uses '/' on Windows too.
  EXPECT_EQ(RelativePath("C:\\app\\sub\\Unit2.pas", "C:\\app\\"), "sub/Unit2.pas");
}

TEST(PathUtils, FileNameParts) {
  EXPECT_EQ(MakeBackupFileName("/x/Unit1.pas"), "/x/Unit1.~pas");
  EXPECT_EQ(MakeBackupFileName("Form1.dfm"), "Form1.~dfm");
  EXPECT_EQ(MakeBackupFileName("/x.y/Makefile"), "/x.y/Makefile.~");
  EXPECT_EQ(MakeBackupFileName("a."), "a.~");
  EXPECT_EQ(ExtractFileExt("/d.x/Main.Pas"), ".Pas");
  EXPECT_EQ(ChangeFileExt("/d/Main.pas", ".DFM"), "/d/Main.DFM");
  EXPECT_EQ(ExtractFileName("/d/Main.pas"), "Main.pas");
  EXPECT_EQ(ExtractFilePath("/d/Main.pas"), "/d/");
  EXPECT_EQ(ToNativePath("sub\\Unit2.pas"), Native("sub/Unit2.pas"));
  EXPECT_EQ(RelativePath("/app/sub/Unit2.pas", "/app/"), "sub/Unit2.pas");
  EXPECT_EQ(RelativePath("/other/F.dfm", "/app/"), "../other/F.dfm");
  // A path spelled as going on from its folder is cut off it; one that is not is normalised.
  const struct {
    // The base must end at a folder boundary: "/app2/U.pas" begins with the text "/app" but lies
    // beside that folder, so the result is "../app2/U.pas".
    std::string_view Path, Base, Relative;
  } cases[] = {{"/app/sub/U.pas", "/app", "sub/U.pas"},   {"/app/sub/U.pas", "/app//", "sub/U.pas"},
               {"/app/./sub/U.pas", "/app", "sub/U.pas"}, {"/app/sub//U.pas", "/app", "sub/U.pas"},
               {"/app/sub/../U.pas", "/app", "U.pas"},    {"/app2/U.pas", "/app", "../app2/U.pas"},
               {"/x/../app/U.pas", "/x/../app", "U.pas"}, {"app/U.pas", "app", "U.pas"}};
  for (const auto& c : cases) EXPECT_EQ(RelativePath(c.Path, c.Base), c.Relative) << c.Path << " from " << c.Base;
}

TEST(PathUtils, ResolvePathCaseFindsTheSpellingOnDisk) {
  TempDir dir;
  WriteFile(dir.path() / "Sub" / "Main.dfm", "x");
  EXPECT_EQ(ResolvePathCase((dir.path() / "SUB" / "MAIN.DFM").string()), (dir.path() / "Sub" / "Main.dfm").string());
  std::string missing = (dir.path() / "sub" / "Other.dfm").string();
  // With no such file the path comes back as given; even "sub" is not turned into the "Sub" on
  // disk.
  EXPECT_EQ(ResolvePathCase(missing), missing);
}

TEST(StringUtils, LinesTextAndNameValues) {
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SameText("TQuery", "tQUERY"));
  // Case is ignored: c sorts before D here, while by bytes 'a' (97) would already come after 'A'
  // (65).
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
  TNameValueList l;
  l.Lines = {"novalue", "USER NAME=bob", "user name=second"};
  EXPECT_EQ(l.Value("User Name"), "bob");
  EXPECT_EQ(l.Value("missing"), "");
  l.SetValue("user NAME", "eve");
  // The whole first matching line is replaced, so the name takes the caller's spelling too.
  EXPECT_EQ(l.Lines[1], "user NAME=eve");
  l.SetValue("PASSWORD", "x=y");
  EXPECT_EQ(l.Value("password"), "x=y");
}

TEST(FileUtils, FoldersAreCreatedCopiedAndDeleted) {
  TempDir dir;
  fs::path deep = dir.path() / "x" / "y";
  EXPECT_TRUE(ForceFolders(deep.string() + "/"));
  EXPECT_TRUE(ForceFolders(deep.string()));
  EXPECT_FALSE(ForceFolders(""));
  WriteFile(dir.path() / "src" / "a.txt", "A");
  WriteFile(dir.path() / "src" / "sub" / "b.txt", "B");
  // The target already holds an a.txt, so the copy has to merge into a folder and overwrite a
  // file.
  WriteFile(dir.path() / "dst" / "a.txt", "old");
  EXPECT_TRUE(CopyFolder((dir.path() / "src").string(), (dir.path() / "dst").string()));
  EXPECT_EQ(ReadFile(dir.path() / "dst" / "a.txt"), "A");
  EXPECT_EQ(ReadFile(dir.path() / "dst" / "sub" / "b.txt"), "B");
  EXPECT_TRUE(DeleteFolder((dir.path() / "dst").string()));
  EXPECT_FALSE(fs::exists(dir.path() / "dst"));
  EXPECT_FALSE(DeleteFolder(""));
}

TEST(FileUtils, TempFoldersCountUpAndWritesAreAtomic) {
  TempDir dir;
  test::SetEnv(test::kTempDirVariable, dir.path().string());
  // Only "$DS" of the longer prefix shows in the name, so both calls share one numbering and the
  // second gets $DS2.
  EXPECT_EQ(AllocateTempFolder("$DSX", 1), (dir.path() / "$DS1").string());
  EXPECT_EQ(AllocateTempFolder("$DS", 1), (dir.path() / "$DS2").string());
  test::UnsetEnv(test::kTempDirVariable);

  fs::path f = dir.path() / "f.pas";
  EXPECT_TRUE(WriteFileAtomic(f.string(), "one"));
  EXPECT_TRUE(WriteFileAtomic(f.string(), "two"));
  EXPECT_EQ(ReadWholeFile(f.string()).value(), "two");
  // The missing parent is not created; if it were, the count below would be 4.
  EXPECT_FALSE(WriteFileAtomic((dir.path() / "missing" / "f.pas").string(), "x"));
  EXPECT_FALSE(ReadWholeFile((dir.path() / "nothing").string()).has_value());
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 3);  // $DS1, $DS2, f.pas: no temporary leftovers
}

// The staging folder goes where a rename reaches the files: the temporary folder when it is on
// their file system, else a hidden folder beside them.
TEST(FileUtils, TheStagingFolderIsOnTheFileSystemOfTheFiles) {
  TempDir dir;
  const fs::path project = dir.path() / "project";
  fs::create_directories(project);
  test::SetEnv(test::kTempDirVariable, dir.path().string());
  EXPECT_EQ(AllocateStagingFolder("$DS", project.string()), (dir.path() / "$DS1").string());
  const fs::path memory = "/dev/shm";  // none on Windows
  struct stat a {}, b {};
  // Runs only where /dev/shm exists and has another device number than the test folder; elsewhere
  // this part is passed over silently.
  if (::stat(memory.string().c_str(), &a) == 0 && ::stat(dir.path().string().c_str(), &b) == 0 &&
      a.st_dev != b.st_dev) {
    // The order matters: TempDir is created while the variable names the memory file system, and
    // only then does the variable name that new folder.
    test::SetEnv(test::kTempDirVariable, memory.string());
    const TempDir elsewhere;
    test::SetEnv(test::kTempDirVariable, elsewhere.path().string());
    EXPECT_EQ(AllocateStagingFolder("$DS", project.string()), (project / ".$DS1").string());
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
  }
  test::UnsetEnv(test::kTempDirVariable);
  EXPECT_TRUE(IsHiddenStagingFolderName("$DS", ".$DS1F"));
  // In turn these lack the leading dot, lack a number, end in a character that is no hex digit,
  // and have another prefix.
  for (const char* name : {"$DS1", ".$DS", ".$DS1x", ".git"}) EXPECT_FALSE(IsHiddenStagingFolderName("$DS", name)) << name;
}

}  // namespace
}  // namespace vex
