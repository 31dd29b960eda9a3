// Runs that meet a hostile file system: a full disk where the originals, the backups or the
// staging folder live, read-only originals, an unwritable backup folder, a file gone between
// listing and reading, staging on another file system, and a second run on the same folder.
// Each ends with a clear error naming the file and exit status 1, or converts completely;
// nothing is lost either way.
#include "common/test_env.h"
#include "run_checks.h"
#include "support/folder_lock.h"
#include "support/string_utils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vex {
namespace {

namespace fs = std::filesystem;
using namespace test;

fs::path Project() { return FixturesDir() / "reliability" / "project"; }

#define MOUNT_OR_SKIP(fs, ...) \
  if (!(fs).Mount(__VA_ARGS__)) GTEST_SKIP() << "mounting a tmpfs is not permitted here"

struct TReference {
  TTree Before, Converted;
};

TReference Converted(const fs::path& work) {
  TReference ref{Snapshot(Project()), {}};
  CopyTree(Project(), work / "reference");
  TRunResult r = RunVexmigrate(ConvertArgs(work / "reference"));
  EXPECT_EQ(r.Status, 0) << r.Output;
  ref.Converted = Snapshot(work / "reference");
  return ref;
}

// Exit status 1 and an error that names the file; every original as it was.
void ExpectRefusedUntouched(const TRunResult& r, const std::string& file, const fs::path& dir, const TTree& before) {
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find(file), std::string::npos) << "the error does not name " << file << ": " << r.Output;
  for (const auto& [rel, old] : before) EXPECT_EQ(ReadFile(dir / rel), old) << rel;
}

TEST(Faults, ReadOnlyOriginalIsRefusedBeforeAnythingIsReplaced) {
  TempDir work;
  CopyTree(Project(), work.path() / "app");
  const fs::path form = work.path() / "app" / "sub" / "Unit2.dfm";
  fs::permissions(form, fs::perms(0444));
  TRunResult r = RunVexmigrate(ConvertArgs(work.path() / "app"));
  ExpectRefusedUntouched(r, form.string(), work.path() / "app", Snapshot(Project()));
  EXPECT_FALSE(fs::exists(work.path() / "app" / "RBackup" / "RExpert.reu"));
}

// A unit that is a link to nothing is not listed; the run names it and converts the rest.  (A
// file gone between listing and reading is a failed read: the sweeps of every file operation
// cover it.)
TEST(Faults, ALinkToNothingIsSkippedAndNamed) {
  TempDir work;
  CopyTree(Project(), work.path() / "app");
  const fs::path gone = work.path() / "app" / "Gone.pas";
  fs::create_symlink(work.path() / "deleted.pas", gone);
  TRunResult r = RunVexmigrate(ConvertArgs(work.path() / "app"));
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("warning: " + gone.string() + ": skipped: a link to no regular file"), std::string::npos)
      << r.Output;
}

TEST(Faults, SecondRunOnTheSameFolderIsRefused) {
  TempDir work;
  CopyTree(Project(), work.path() / "app");
  const TTree before = Snapshot(work.path() / "app");
  {
    TFolderLock firstRun((work.path() / "app").string());
    TRunResult r = RunVexmigrate(ConvertArgs(work.path() / "app"));
    ExpectRefusedUntouched(r, (work.path() / "app").string(), work.path() / "app", before);
    EXPECT_NE(r.Output.find("Another migration run"), std::string::npos) << r.Output;
    TTree during = Snapshot(work.path() / "app");
    during.erase(std::string(kLockFileName));
    EXPECT_EQ(during, before) << "the refused run wrote into the folder";
  }
  EXPECT_EQ(RunVexmigrate(ConvertArgs(work.path() / "app")).Status, 0);
}

TEST(Faults, UnwritableBackupFolderIsRefusedUntouched) {
  TempDir work;
  CopyTree(Project(), work.path() / "app");
  TTmpfs backup(work.path() / "backup");
  MOUNT_OR_SKIP(backup, 1024, true);
  std::vector<std::string> args = ConvertArgs(work.path() / "app");
  args.insert(args.end(), {"--backup", (backup.path() / "RBackup").string()});
  TRunResult r = RunVexmigrate(args);
  ExpectRefusedUntouched(r, backup.path().string(), work.path() / "app", Snapshot(Project()));
}

// A temporary folder on another file system than the files (a memory file system, say) would
// turn every replacement into a copy and a flush: the run stages beside the files instead.  What
// a killed run left in such a staging folder is no part of the project: the next run removes it.
TEST(Faults, StagingOnAnotherFileSystemStillReplacesAtomically) {
  TempDir work;
  const TReference ref = Converted(work.path());
  CopyTree(Project(), work.path() / "app");
  const fs::path leftover = work.path() / "app" / ".$DS1" / "tree" / "Unit1.pas";
  WriteFile(leftover, ReadFile(Project() / "Unit1.pas"));
  TTmpfs staging(work.path() / "staging");
  MOUNT_OR_SKIP(staging, 4096);
  struct stat a {}, b {};
  ASSERT_EQ(::stat((work.path() / "app").c_str(), &a), 0);
  ASSERT_EQ(::stat(staging.path().c_str(), &b), 0);
  ASSERT_NE(a.st_dev, b.st_dev);
  const fs::path trace = work.path() / "trace.tsv";
  TRunResult r = RunVexmigrate(ConvertArgs(work.path() / "app"),
                               {"TMPDIR=" + staging.path().string(), "VEX_FAULT_TRACE=" + trace.string()});
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_TRUE(AllConverted(work.path() / "app", ref.Before, ref.Converted));
  // The killed run's staging folder went with the run that found it.
  EXPECT_EQ(ExpectNothingLost(work.path() / "app", ref.Before, ref.Converted), 0);
  EXPECT_TRUE(fs::is_empty(staging.path()));
  EXPECT_FALSE(fs::exists(leftover.parent_path().parent_path()));
  EXPECT_FALSE(HasStagingFolder(work.path() / "app"));
  // Each original was replaced by a rename of its staged copy, none by a copy of it.
  const std::string operations = UnixPaths(ReadFile(trace));
  EXPECT_NE(operations.find("\tmkdir\t" + (work.path() / "app" / ".$DS1").string()), std::string::npos) << operations;
  for (const std::string& line : SplitLines(operations))
    EXPECT_FALSE(line.find("\tcreate\t") != std::string::npos && line.find(".vextmp") != std::string::npos &&
                 line.find("/RBackup/") == std::string::npos && line.find("Wiz_Report.md") == std::string::npos)
        << "an original replaced by a copy: " << line;
}

// The disk fills up where the originals, the backups or the staging folder live: the run is
// repeated on file systems of growing size, so the space runs out at every step in turn, until
// one is large enough for the whole run.
TEST(Faults, DiskFullAnywhereLosesNothing) {
  TempDir work;
  const TReference ref = Converted(work.path());
  enum class TPlace { Originals, Backups, Staging };
  for (TPlace place : {TPlace::Originals, TPlace::Backups, TPlace::Staging}) {
    SCOPED_TRACE("full disk under the " + std::string(place == TPlace::Originals ? "originals"
                                                      : place == TPlace::Backups ? "backups"
                                                                                 : "staging folder"));
    TTmpfs small(work.path() / "small");
    MOUNT_OR_SKIP(small, 4096);
    // A full staging folder: the temporary folder on the small disk with the files (with the
    // temporary folder elsewhere the run stages beside the files, on the small disk too).
    const fs::path app = place == TPlace::Backups ? work.path() / "app" : small.path() / "app";
    int refused = 0, noSpace = 0;
    bool converted = false;
    for (std::size_t kib = 4; kib <= 400 && !converted; kib += 4) {
      SCOPED_TRACE(std::to_string(kib) + " KiB");
      fs::remove_all(work.path() / "app");
      for (const auto& e : fs::directory_iterator(small.path())) fs::remove_all(e.path());
      ASSERT_TRUE(small.Mount(4096));
      CopyTree(Project(), app);
      if (place == TPlace::Staging) fs::create_directories(small.path() / "tmp");
      if (!small.Mount(kib)) continue;  // smaller than what is already there
      std::vector<std::string> args = ConvertArgs(app);
      if (place == TPlace::Backups) args.insert(args.end(), {"--backup", (small.path() / "RBackup").string()});
      std::vector<std::string> env;
      if (place == TPlace::Staging) env.push_back("TMPDIR=" + (small.path() / "tmp").string());
      TRunResult r = RunVexmigrate(args, env);
      ASSERT_TRUE(r.Status == 0 || r.Status == 1) << r.Output;
      if (r.Status == 0) {
        converted = AllConverted(app, ref.Before, ref.Converted);
        EXPECT_TRUE(converted) << "success reported, but not all converted";
      } else {
        ++refused;
        noSpace += r.Output.find("No space left on device") != std::string::npos;
        EXPECT_NE(r.Output.find('/'), std::string::npos) << "the error names no file: " << r.Output;
      }
      // Space freed again, the user restores.
      ASSERT_TRUE(small.Mount(4096));
      ExpectNothingLost(app, ref.Before, ref.Converted, place == TPlace::Backups ? small.path() / "RBackup" : fs::path());
      if (HasFailure()) return;
    }
    EXPECT_TRUE(converted) << "no size was large enough";
    EXPECT_GT(refused, 0) << "the disk never ran full";
    EXPECT_GT(noSpace, 0) << "no error said the disk was full";
  }
}

}  // namespace
}  // namespace vex
