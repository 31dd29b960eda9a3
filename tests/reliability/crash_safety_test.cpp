// A replace run stopped at every file operation in turn - the operation failing, or the
// process killed right there - and by kill -9 at random moments: nothing may be lost.
#include "common/test_env.h"
#include "run_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

namespace vex {
namespace {

namespace fs = std::filesystem;
using namespace test;

struct TOperation {
  std::string Kind;  // create, write, rename, read, mkdir, remove, lock
  std::string Path;
};

std::vector<TOperation> ReadTrace(const fs::path& trace) {
  std::vector<TOperation> ops;
  std::ifstream in(trace);
  std::string n, kind, path;
  while (std::getline(in, n, '\t') && std::getline(in, kind, '\t') && std::getline(in, path))
    ops.push_back({kind, UnixPaths(path)});
  return ops;
}

// A fresh copy of a project to run on, and an empty temporary folder for its staging.
struct TRunFolders {
  TRunFolders(const fs::path& work, const fs::path& project, const fs::path& tmp = {})
      : Dir(work / "run"), Tmp(tmp.empty() ? work / "tmp" : tmp) {
    fs::remove_all(Dir);
    fs::remove_all(Tmp);
    CopyTree(project, Dir);
    fs::create_directories(Tmp);
  }
  std::string TmpEnv() const { return "TMPDIR=" + Tmp.string(); }
  fs::path Dir, Tmp;
};

// The tree a whole run makes of the project, and the file operations it takes.
struct TReference {
  TTree Before, Converted;
  std::vector<TOperation> Operations;
  std::chrono::steady_clock::duration Duration{};
};

// How a test converts the copy at `dir`.
using TArgsFor = std::vector<std::string> (*)(const fs::path& dir);

// One conversion thread, so that the N-th file operation is the same one on every run.
std::vector<std::string> FolderArgs(const fs::path& dir) {
  std::vector<std::string> args = ConvertArgs(dir);
  args.insert(args.end(), {"--jobs", "1"});
  return args;
}
std::vector<std::string> ProjectArgs(const fs::path& dir) {
  return {"convert", "--from", "BDE", "--project", (dir / "Main.dpr").string(), "--quiet", "--jobs", "1"};
}

TReference WholeRun(const fs::path& work, const fs::path& project, TArgsFor argsFor = &ConvertArgs,
                    const fs::path& tmp = {}) {
  TReference ref;
  ref.Before = Snapshot(project);
  TRunFolders run(work, project, tmp);
  const fs::path trace = work / "trace.tsv";
  fs::remove(trace);
  TRunResult r = RunVexmigrate(argsFor(run.Dir), {"VEX_FAULT_TRACE=" + trace.string(), run.TmpEnv()});
  EXPECT_EQ(r.Status, 0) << r.Output;
  ref.Converted = Snapshot(run.Dir);
  ref.Operations = ReadTrace(trace);
  int changed = 0;
  for (const auto& [rel, bytes] : ref.Before) changed += ref.Converted.at(rel) != bytes;
  EXPECT_GE(changed, 4) << "the fixture should change several files";
  // How long a run takes without the trace, the span in which the kills fall.
  TRunFolders timed(work, project, tmp);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunVexmigrate(argsFor(timed.Dir), {timed.TmpEnv()}).Status, 0);
  ref.Duration = std::chrono::steady_clock::now() - start;
  return ref;
}

// With `stagingElsewhere` the temporary folder lives on a file system of its own (when mounting
// one is permitted), so the run stages in a hidden folder beside the files.
void SweepEveryFileOperation(TArgsFor argsFor, std::string mode, bool stagingElsewhere) {
  TempDir work;
  const fs::path project = FixturesDir() / "reliability" / "project";
  TTmpfs other(work.path() / "other");
  fs::path tmp;
  if (stagingElsewhere && other.Mount(64 << 10)) {
    tmp = other.path() / "tmp";
    mode += ", staging on another file system";
  }
  const TReference ref = WholeRun(work.path(), project, argsFor, tmp);
  ASSERT_GT(ref.Operations.size(), 20u);
  std::map<std::string, int> kinds;
  for (const TOperation& op : ref.Operations) ++kinds[op.Kind];
  int leftovers = 0;
  std::map<std::string, std::map<int, int>> outcomes;  // fault -> exit status -> runs
  for (const std::string fault : {"", ":gone", ":abort"}) {
    for (std::size_t n = 1; n <= ref.Operations.size(); ++n) {
      const TOperation& op = ref.Operations[n - 1];
      SCOPED_TRACE("operation " + std::to_string(n) + fault + ": " + op.Kind + " " + op.Path);
      TRunFolders run(work.path(), project, tmp);
      TRunResult r = RunVexmigrate(argsFor(run.Dir), {"VEX_FAULT_AT=" + std::to_string(n) + fault, run.TmpEnv()});
      if (fault != ":abort") {
        // 0: all converted; 1: nothing changed (what was replaced is put back); 3: partially
        // applied, and the message says which undo file restores it.
        ASSERT_TRUE(r.Status == 0 || r.Status == 1 || r.Status == 3) << r.Output;
        ++outcomes[fault.empty() ? "failed" : "gone"][r.Status];
        if (r.Status == 0) {
          EXPECT_TRUE(AllConverted(run.Dir, ref.Before, ref.Converted)) << "success reported, but not all converted";
        } else {
          EXPECT_NE(r.Output.find('/'), std::string::npos) << "the error names no file: " << r.Output;
        }
        if (r.Status == 1) {
          for (const auto& [rel, old] : ref.Before)
            EXPECT_EQ(ReadFile(run.Dir / rel), old) << rel << " changed by a failed run";
        }
        if (r.Status == 3) {
          EXPECT_NE(r.Output.find("vexmigrate restore " + (run.Dir / "RBackup" / "RExpert.reu").string()),
                    std::string::npos)
              << r.Output;
        }
        if (op.Kind != "remove" && fault.empty()) {
          EXPECT_TRUE(fs::is_empty(run.Tmp)) << "staging folder left behind";
          EXPECT_FALSE(HasStagingFolder(run.Dir)) << "staging folder left behind in the project";
        }
      } else {
        EXPECT_EQ(r.Status, -1) << r.Output;
      }
      leftovers += ExpectNothingLost(run.Dir, ref.Before, ref.Converted);
      if (::testing::Test::HasFailure()) return;
    }
  }
  std::cout << "[ fault points ] " << mode << ": " << ref.Operations.size()
            << " file operations, each failed, failing with all after it, and killed:";
  for (const auto& [kind, count] : kinds) std::cout << ' ' << kind << '=' << count;
  for (const auto& [fault, statuses] : outcomes) {
    std::cout << "; exit status when " << fault << ':';
    for (const auto& [status, runs] : statuses) std::cout << ' ' << status << " x" << runs;
  }
  std::cout << "; hidden temporary files left: " << leftovers << '\n';
}

TEST(CrashSafety, EveryFileOperationFailingOrKilledLosesNothingInFolderMode) { SweepEveryFileOperation(&FolderArgs, "folder mode", false); }

TEST(CrashSafety, EveryFileOperationFailingOrKilledLosesNothingInProjectMode) { SweepEveryFileOperation(&ProjectArgs, "project mode", true); }

TEST(CrashSafety, RestoreInterruptedAnywhereCanBeRepeated) {
  TempDir work;
  const fs::path project = FixturesDir() / "reliability" / "project";
  const TReference ref = WholeRun(work.path(), project);
  // The operations of one whole restore, counted on a converted copy.
  TRunFolders counting(work.path(), project);
  ASSERT_EQ(RunVexmigrate(FolderArgs(counting.Dir)).Status, 0);
  const fs::path trace = work.path() / "restore.tsv";
  const std::string undo = (counting.Dir / "RBackup" / "RExpert.reu").string();
  ASSERT_EQ(RunVexmigrate({"restore", undo}, {"VEX_FAULT_TRACE=" + trace.string()}).Status, 0);
  const std::size_t operations = ReadTrace(trace).size();
  ASSERT_GT(operations, 4u);
  for (const std::string mode : {"", ":abort"}) {
    for (std::size_t n = 1; n <= operations; ++n) {
      SCOPED_TRACE("restore operation " + std::to_string(n) + mode);
      TRunFolders run(work.path(), project);
      ASSERT_EQ(RunVexmigrate(ConvertArgs(run.Dir)).Status, 0);
      const std::string runUndo = (run.Dir / "RBackup" / "RExpert.reu").string();
      TRunResult r = RunVexmigrate({"restore", runUndo}, {"VEX_FAULT_AT=" + std::to_string(n) + mode});
      EXPECT_NE(r.Status, 0) << r.Output;
      for (const auto& [rel, old] : ref.Before) {
        const std::string now = ReadFile(run.Dir / rel);
        EXPECT_TRUE(now == old || now == ref.Converted.at(rel)) << rel;
      }
      EXPECT_EQ(RunVexmigrate({"restore", runUndo}).Status, 0);
      for (const auto& [rel, old] : ref.Before) EXPECT_EQ(ReadFile(run.Dir / rel), old) << rel;
      if (HasFailure()) return;
    }
  }
}

// A project of many units and forms, text and binary, so that a kill at a random moment can
// land in the middle of every phase.
std::string Renamed(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

void MakeLargeProject(const fs::path& fixture, const fs::path& to, int copies) {
  CopyTree(fixture, to);
  const std::string unit = ReadFile(fixture / "Unit1.pas"), form = ReadFile(fixture / "Unit1.dfm");
  const std::string binaryForm = ReadFile(fixture / "sub" / "Unit2.dfm");
  for (int k = 10; k < 10 + copies; ++k) {
    const std::string name = "Unit" + std::to_string(k);
    WriteFile(to / (name + ".pas"), Renamed(unit, "Unit1", name));
    WriteFile(to / (name + ".dfm"), form);
    const fs::path sub = to / "sub";
    WriteFile(sub / ("B" + name + ".pas"), Renamed(unit, "Unit1", "B" + name));
    WriteFile(sub / ("B" + name + ".dfm"), binaryForm);
  }
}

TEST(CrashSafety, KillNineAtRandomMomentsLosesNothing) {
  TempDir work;
  const fs::path project = work.path() / "large";
  MakeLargeProject(FixturesDir() / "reliability" / "project", project, 15);
  const TReference ref = WholeRun(work.path(), project);
  std::mt19937 random(20261218);  // the same moments on every run of the test
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(ref.Duration).count();
  std::uniform_int_distribution<long> moment(0, span);
  constexpr int kKills = 30;
  int interrupted = 0, refused = 0;
  for (int k = 0; k < kKills; ++k) {
    const long delay = moment(random);
    SCOPED_TRACE("kill " + std::to_string(k) + " after " + std::to_string(delay) + " us");
    TRunFolders run(work.path(), project);
    {
      TChild child(ConvertArgs(run.Dir), {run.TmpEnv()}, work.path() / "out.txt");
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      child.Kill();
      interrupted += child.Wait() == -1;
    }
    // Converting again: the killed run leaves no lock that keeps the next one out; one that got
    // as far as replacing originals (or to its end) is not run over, and the message says how to
    // restore it.  Either way the restore then gives back every byte.
    // The lock file a killed run leaves is the next run's to take and remove.
    const auto withoutLock = [](TTree tree) {
      tree.erase(".vexmigrate.lock");
      return tree;
    };
    const TTree afterKill = withoutLock(Snapshot(run.Dir));
    for (const auto& [rel, old] : ref.Before)
      EXPECT_TRUE(afterKill.at(rel) == old || afterKill.at(rel) == ref.Converted.at(rel)) << rel << " is torn";
    TRunResult again = RunVexmigrate(ConvertArgs(run.Dir), {run.TmpEnv()});
    const std::string undo = (run.Dir / "RBackup" / "RExpert.reu").string();
    if (again.Status == 0) {
      EXPECT_TRUE(AllConverted(run.Dir, ref.Before, ref.Converted));
    } else {
      ++refused;
      EXPECT_EQ(again.Status, 1) << again.Output;
      EXPECT_NE(again.Output.find("vexmigrate restore " + undo), std::string::npos) << again.Output;
      EXPECT_TRUE(withoutLock(Snapshot(run.Dir)) == afterKill) << "the refused run changed the tree";
    }
    TRunResult restore = RunVexmigrate({"restore", undo});
    EXPECT_EQ(restore.Status, 0) << restore.Output;
    for (const auto& [rel, old] : ref.Before) EXPECT_EQ(ReadFile(run.Dir / rel), old) << rel << " after the restore";
    if (HasFailure()) return;
  }
  std::cout << "[ kill -9    ] " << kKills << " kills over a run of " << span << " us, " << interrupted
            << " before its end; converting again refused after " << refused << '\n';
}

}  // namespace
}  // namespace vex
