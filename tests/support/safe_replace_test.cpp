// How originals are replaced and how runs keep off each other's folders.
#include "common/test_env.h"
#include "support/errors.h"
#include "support/file_utils.h"
#include "support/folder_lock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vex {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The names in a folder, sorted: shows that no temporary file was left beside the targets.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SafeReplace, KeepsPermissionsFollowsLinksAndLeavesNoTemporaryFile) {
  TempDir dir;
  WriteFile(dir.path() / "new.pas", "new");
  WriteFile(dir.path() / "tool.pas", "old");
  fs::permissions(dir.path() / "tool.pas", fs::perms(0750));
  ASSERT_TRUE(CopyFileOver((dir.path() / "new.pas").string(), (dir.path() / "tool.pas").string()));
  EXPECT_EQ(ReadFile(dir.path() / "tool.pas"), "new");
  if (test::kPermissionBits) {
    EXPECT_EQ(fs::status(dir.path() / "tool.pas").permissions(), fs::perms(0750));
  }

  if (!test::kSymbolicLinks) GTEST_SKIP() << "the rest needs symbolic links";
  WriteFile(dir.path() / "real" / "Unit1.pas", "old");
  fs::create_symlink(dir.path() / "real" / "Unit1.pas", dir.path() / "link.pas");
  ASSERT_TRUE(WriteFileAtomic((dir.path() / "link.pas").string(), "converted"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.pas"));
  EXPECT_EQ(ReadFile(dir.path() / "real" / "Unit1.pas"), "converted");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"link.pas", "new.pas", "real", "tool.pas"}));
  EXPECT_EQ(Names(dir.path() / "real"), (std::vector<std::string>{"Unit1.pas"}));
}

TEST(SafeReplace, ReadOnlyTargetIsRefusedUntouched) {
  TempDir dir;
  WriteFile(dir.path() / "ro.pas", "keep me");
  fs::permissions(dir.path() / "ro.pas", fs::perms(0444));
  errno = 0;
  EXPECT_FALSE(WriteFileAtomic((dir.path() / "ro.pas").string(), "lost?"));
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(ReadFile(dir.path() / "ro.pas"), "keep me");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"ro.pas"}));
}

// A file written in pieces replaces its target only once committed; scratch bytes beside a
// file come back whole and in order, and neither leaves a file behind.
TEST(SafeReplace, PiecesReplaceTheTargetOnlyWhenCommittedAndScratchComesBackWhole) {
  TempDir dir;
  const std::string target = (dir.path() / "report.md").string();
  WriteFile(target, "old");
  {
    TAtomicFileWriter file(target);
    ASSERT_TRUE(file.Append("half"));
  }
  EXPECT_EQ(ReadFile(target), "old") << "no Commit: the target stays";
  {
    TAtomicFileWriter file(target);
    ASSERT_TRUE(file.Append("# head\n") && file.Append("body\n") && file.Commit(TFlush::Now));
  }
  EXPECT_EQ(ReadFile(target), "# head\nbody\n");

  std::string expected, back;
  {
    TScratchFile scratch(target);
    ASSERT_EQ(scratch.Error(), 0);
    // More than one piece of the read-back, in pieces of another size.
    for (int k = 0; k < 40000; ++k) {
      const std::string line = "line " + std::to_string(k) + "\n";
      ASSERT_TRUE(scratch.Append(line));
      expected += line;
    }
    EXPECT_EQ(Names(dir.path()).size(), 2u) << "the scratch file is beside the report";
    ASSERT_TRUE(scratch.ReadBack([&back](std::string_view piece) {
      back += piece;
      return true;
    }));
    EXPECT_FALSE(scratch.ReadBack([](std::string_view) { return false; })) << "a sink that fails stops it";
  }
  EXPECT_EQ(back, expected);
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"report.md"}));

  TScratchFile nowhere((dir.path() / "missing" / "report.md").string());
  EXPECT_NE(nowhere.Error(), 0);
  EXPECT_FALSE(nowhere.Append("x"));
  TAtomicFileWriter refused((dir.path() / "missing" / "report.md").string());
  EXPECT_FALSE(refused.Append("x") || refused.Commit(TFlush::Later));
}

TEST(SafeReplace, MissingSourceOrFolderFailsWithItsCause) {
  TempDir dir;
  errno = 0;
  EXPECT_FALSE(CopyFileOver((dir.path() / "gone.pas").string(), (dir.path() / "x.pas").string()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(ReadWholeFile(dir.path().string()).has_value());
  EXPECT_FALSE(WriteFileAtomic((dir.path() / "no" / "such" / "x.pas").string(), "x"));
  EXPECT_TRUE(Names(dir.path()).empty());
}

// What a run does to one original: reads it, stages its replacement and moves that over it.
bool ReplaceAsARunDoes(const fs::path& original, const fs::path& staged, std::string_view bytes) {
  const std::optional<TOriginalFile> file = ReadOriginalFile(original.string());
  fs::create_directories(staged.parent_path());
  return file && file->Refusal == 0 && WriteReplacement(staged.string(), bytes, *file) &&
         FlushFileSystem(staged.string()) && MoveReplacementOver(staged.string(), file->Target);
}

// The copy-back renames each staged copy over its original: the copy was written with the
// original's permissions, a link to the original stays a link to the replaced file, the staged
// copy is gone; a read-only original is refused when it is read, before anything is replaced.
TEST(SafeReplace, AReplacementKeepsTheOriginalsPermissionsAndLinks) {
  TempDir dir;
  WriteFile(dir.path() / "tool.pas", "old");
  fs::permissions(dir.path() / "tool.pas", fs::perms(0750));
  ASSERT_TRUE(ReplaceAsARunDoes(dir.path() / "tool.pas", dir.path() / "staged" / "tool.pas", "new"));
  EXPECT_EQ(ReadFile(dir.path() / "tool.pas"), "new");
  if (test::kPermissionBits) {
    EXPECT_EQ(fs::status(dir.path() / "tool.pas").permissions(), fs::perms(0750));
  }
  EXPECT_TRUE(Names(dir.path() / "staged").empty());

  WriteFile(dir.path() / "ro.pas", "keep me");
  fs::permissions(dir.path() / "ro.pas", fs::perms(0444));
  const std::optional<TOriginalFile> readOnly = ReadOriginalFile((dir.path() / "ro.pas").string());
  ASSERT_TRUE(readOnly);
  EXPECT_EQ(readOnly->Refusal, EACCES);
  EXPECT_FALSE(ReplaceAsARunDoes(dir.path() / "ro.pas", dir.path() / "staged" / "ro.pas", "lost?"));
  EXPECT_EQ(ReadFile(dir.path() / "ro.pas"), "keep me");

  if (!test::kSymbolicLinks) GTEST_SKIP() << "the rest needs symbolic links";
  WriteFile(dir.path() / "real" / "Unit1.pas", "old");
  fs::create_symlink(dir.path() / "real" / "Unit1.pas", dir.path() / "link.pas");
  const std::optional<TOriginalFile> linked = ReadOriginalFile((dir.path() / "link.pas").string());
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->Bytes, "old");
  EXPECT_EQ(linked->Target, fs::canonical(dir.path() / "real" / "Unit1.pas").string());
  ASSERT_TRUE(ReplaceAsARunDoes(dir.path() / "link.pas", dir.path() / "staged" / "Unit1.pas", "converted"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.pas"));
  EXPECT_EQ(ReadFile(dir.path() / "real" / "Unit1.pas"), "converted");
}

// A backup is a second name of the original's file; replacing the original (always by a rename)
// leaves the backup with the old bytes.  A linked original is backed up as the file it names.
TEST(SafeReplace, BackupKeepsTheOldBytesWhenTheOriginalIsReplaced) {
  TempDir dir;
  WriteFile(dir.path() / "Unit1.pas", "old");
  WriteFile(dir.path() / "backup" / "Unit1.~pas", "an older backup");
  ASSERT_TRUE(BackUpFile((dir.path() / "Unit1.pas").string(), (dir.path() / "backup" / "Unit1.~pas").string(),
                         TFlush::Later));
  ASSERT_TRUE(WriteFileAtomic((dir.path() / "Unit1.pas").string(), "converted"));
  EXPECT_EQ(ReadFile(dir.path() / "backup" / "Unit1.~pas"), "old");
  EXPECT_EQ(Names(dir.path() / "backup"), (std::vector<std::string>{"Unit1.~pas"}));

  if (!test::kSymbolicLinks) GTEST_SKIP() << "the rest needs symbolic links";
  WriteFile(dir.path() / "real" / "Main.pas", "linked old");
  fs::create_symlink(dir.path() / "real" / "Main.pas", dir.path() / "Main.pas");
  ASSERT_TRUE(BackUpFile((dir.path() / "Main.pas").string(), (dir.path() / "backup" / "Main.~pas").string(),
                         TFlush::Later));
  ASSERT_TRUE(ReplaceAsARunDoes(dir.path() / "Main.pas", dir.path() / "staged" / "Main.pas", "linked new"));
  EXPECT_FALSE(fs::is_symlink(dir.path() / "backup" / "Main.~pas"));
  EXPECT_EQ(ReadFile(dir.path() / "backup" / "Main.~pas"), "linked old");
  EXPECT_EQ(ReadFile(dir.path() / "real" / "Main.pas"), "linked new");
}

TEST(FolderLock, SecondRunIsRefusedAndTheFileGoesWithTheLock) {
  TempDir dir;
  {
    TFolderLock first(dir.path().string());
    EXPECT_TRUE(fs::exists(dir.path() / kLockFileName));
    try {
      TFolderLock second(dir.path().string());
      ADD_FAILURE() << "a second lock of the same folder was granted";
    } catch (const EFileError& e) {
      EXPECT_EQ(e.FileName, dir.path().string());
      EXPECT_NE(e.Message.find("Another migration run"), std::string::npos);
    }
  }
  EXPECT_FALSE(fs::exists(dir.path() / kLockFileName));
  TFolderLock again(dir.path().string());
}

#ifndef _WIN32
// (On Windows the crash-safety sweep kills runs that hold the lock.)
TEST(FolderLock, ARunKilledWhileHoldingItLeavesTheFolderFree) {
  TempDir dir;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TFolderLock held(dir.path().string());
    std::raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(fs::exists(dir.path() / kLockFileName));  // left behind, but no longer held
  TFolderLock next(dir.path().string());
}
#endif

TEST(FolderLock, UncreatableLockFileNamesTheFile) {
  TempDir dir;
  fs::path missing = dir.path() / "missing";
  try {
    TFolderLock lock(missing.string());
    ADD_FAILURE() << "locked a folder that does not exist";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.FileName, (missing / kLockFileName).string());
  }
}

}  // namespace
}  // namespace vex
