// The scan of a folder run: links, special files and names.  Link loops end, nothing outside
// the folder is converted, whatever is skipped is named with the reason, and a folder named in
// any script is walked like any other.
#include "run_fixture.h"

#include "engine/folder_scan.h"

#include <algorithm>

// Symbolic links, FIFOs and devices: the tests make them with POSIX calls (the Windows build's
// std::filesystem makes no links, and Windows has no FIFOs in folders).
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace vex {
namespace {

namespace fs = std::filesystem;
using test::kMainPas;
using test::kMainPasConverted;

class FolderScan : public test::RunFixture {
 protected:
  std::vector<std::string> Scan(bool followLinks, std::vector<std::string>* warnings = nullptr) {
    std::vector<std::string> files, skipped;
    ScanFolder(App().string(), {.IncludeSubDirs = true, .FollowLinks = followLinks}, files, skipped);
    if (warnings) *warnings = skipped;
    for (std::string& f : files) f = GenericPath(RelativePath(f, App().string()));
    return files;
  }
  static bool Names(const std::vector<std::string>& warnings, const std::string& path, const std::string& why) {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
      return w.starts_with(path + ": ") && w.find(why) != std::string::npos;
    });
  }
};

// Names outside ASCII go to the system as they are written (UTF-16 on Windows), both ways.
TEST_F(FolderScan, FoldersNamedInAnyScriptAreWalked) {
  Write("Main.pas", kMainPas);
  Write("Données/B.pas", kMainPas);
  Write("超產獎金系統/C.pas", kMainPas);
  std::vector<std::string> warnings;
  std::vector<std::string> files = Scan(false, &warnings);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Données/B.pas", "Main.pas", "超產獎金系統/C.pas"}));
  EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
  options.IncludeSubDirs = true;
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_EQ(bde->ChangedFilesCount(), 3);
  EXPECT_EQ(Read("超產獎金系統/C.pas"), kMainPasConverted);
}

#ifndef _WIN32

TEST_F(FolderScan, TwoLinkLoopsEndAndEachFolderIsScannedOnce) {
  Write("Main.pas", kMainPas);
  Write("b/B.pas", kMainPas);
  fs::create_directories(App() / "c");
  fs::create_directory_symlink(App(), App() / "b" / "up");         // back to the top
  fs::create_directory_symlink(App() / "c", App() / "b" / "toc");  // b -> c -> b
  fs::create_directory_symlink(App() / "b", App() / "c" / "tob");
  std::vector<std::string> warnings;
  EXPECT_EQ(Scan(true), (std::vector<std::string>{"Main.pas", "b/B.pas"}));
  // Not followed by default, and each link named.
  EXPECT_EQ(Scan(false, &warnings), (std::vector<std::string>{"Main.pas", "b/B.pas"}));
  EXPECT_TRUE(Names(warnings, AppFile("b/up"), "a link to a folder"));
  EXPECT_TRUE(Names(warnings, AppFile("c/tob"), "a link to a folder"));
  // A whole run over the loops ends too, converting each unit once.
  options.IncludeSubDirs = true;
  options.FollowLinks = true;
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_EQ(bde->ChangedFilesCount(), 2);
}

TEST_F(FolderScan, LinksOutOfTheFolderLeaveTheirTargetsUntouched) {
  test::TempDir outside;
  test::WriteFile(outside.path() / "Outside.pas", kMainPas);
  test::WriteFile(outside.path() / "lib" / "Lib.pas", kMainPas);
  Write("Main.pas", kMainPas);
  Write("sub/Real.pas", kMainPas);
  fs::create_directories(App());
  fs::create_symlink(outside.path() / "Outside.pas", App() / "Linked.pas");
  fs::create_directory_symlink(outside.path() / "lib", App() / "lib");
  fs::create_symlink(App() / "sub" / "Real.pas", App() / "Inside.pas");
  options.IncludeSubDirs = true;
  options.FollowLinks = true;
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_EQ(test::ReadFile(outside.path() / "Outside.pas"), kMainPas);
  EXPECT_EQ(test::ReadFile(outside.path() / "lib" / "Lib.pas"), kMainPas);
  EXPECT_EQ(Read("Main.pas"), kMainPasConverted);
  // A link inside the folder is converted through: the file it names changes, the link stays;
  // the file's own name is not converted a second time.
  EXPECT_EQ(Read("sub/Real.pas"), kMainPasConverted);
  EXPECT_TRUE(fs::is_symlink(App() / "Inside.pas"));
  EXPECT_TRUE(Names(bde->Warnings(), AppFile("sub/Real.pas"), "the same file as " + AppFile("Inside.pas")));
  EXPECT_TRUE(Names(bde->Warnings(), AppFile("Linked.pas"), "a link to a file outside"));
  EXPECT_TRUE(Names(bde->Warnings(), AppFile("lib"), "a link to a folder outside"));
}

TEST_F(FolderScan, FifosDevicesAndOverlongPathsAreSkippedWithAWarning) {
  Write("Main.pas", kMainPas);
  ASSERT_EQ(::mkfifo(AppFile("Fifo.pas").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", App() / "Zero.pas");
  const bool device = ::mknod(AppFile("Null.pas").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
  // A path past the system's limit, made step by step below the folder.
  const std::string part(200, 'd');
  // A path past the system's limit, made folder by folder: the whole path is too long for one call.
  int at = ::open(App().c_str(), O_RDONLY | O_DIRECTORY);
  for (int depth = 0; depth < 22; ++depth) {
    ASSERT_EQ(::mkdirat(at, part.c_str(), 0755), 0);
    const int next = ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(at);
    at = next;
  }
  ::close(::openat(at, "Deep.pas", O_WRONLY | O_CREAT, 0644));
  ::close(at);
  std::vector<std::string> warnings;
  EXPECT_EQ(Scan(false, &warnings), std::vector<std::string>{"Main.pas"});
  EXPECT_TRUE(Names(warnings, AppFile("Fifo.pas"), "not a regular file"));
  EXPECT_TRUE(Names(warnings, AppFile("Zero.pas"), "a link to no regular file"));
  if (device) {
    EXPECT_TRUE(Names(warnings, AppFile("Null.pas"), "not a regular file"));
  }
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
    return w.find("ddd: skipped: the path is longer than the system's limit") != std::string::npos;
  })) << ::testing::PrintToString(warnings);
  // The run goes on with the rest and says what it skipped.
  options.IncludeSubDirs = true;
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_EQ(Read("Main.pas"), kMainPasConverted);
  EXPECT_TRUE(Names(bde->Warnings(), AppFile("Fifo.pas"), "not a regular file"));
}

#endif  // _WIN32

}  // namespace
}  // namespace vex
