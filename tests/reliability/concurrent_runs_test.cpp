// Runs on one tree at the same time: a convert and a restore, runs on nested folders, three
// runs at once.  Exactly one of them goes on; every other stops before it changes anything and
// names the folder of a run that holds the tree.  The run that goes on is played by this test, holding the lock
// as a run does, so that the others surely start while it works.
#include "common/test_env.h"
#include "run_checks.h"
#include "support/folder_lock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vex {
namespace {

namespace fs = std::filesystem;
using namespace test;

fs::path Project() { return FixturesDir() / "reliability" / "project"; }

TEST(ConcurrentRuns, OnlyOneRunWorksOnATreeTheOthersNameIt) {
  TempDir work;
  const fs::path app = work.path() / "app";
  // app holds the project once at its top and once below, in src/Admin.
  CopyTree(Project(), app);
  CopyTree(Project(), app / "src" / "Admin");
  const fs::path admin = app / "src" / "Admin";
  // Converted once (and restorable), so that restores have something to put back.
  const fs::path converted = work.path() / "converted";
  CopyTree(app, converted);
  ASSERT_EQ(RunVexmigrate(ConvertArgs(converted)).Status, 0);

  struct TCase {
    const char* What;
    fs::path Held;                               // the folder of the run that goes on
    std::vector<std::vector<std::string>> Runs;  // started together while it works
  };
  const std::string undo = (converted / "RBackup" / "RExpert.reu").string();
  const TCase cases[] = {
      {"convert while the same folder is converted", converted, {ConvertArgs(converted), ConvertArgs(converted)}},
      {"convert and restore while the tree is converted", converted, {ConvertArgs(converted), {"restore", undo}}},
      {"runs on a subfolder while the tree is converted",
       converted,
       {ConvertArgs(converted / "src" / "Admin"), ConvertArgs(converted / "src")}},
      {"runs on the tree while a subfolder is converted",
       converted / "src" / "Admin",
       {ConvertArgs(converted), {"restore", undo}}},
      {"runs on the tree while a folder between is converted",
       converted / "src",
       {ConvertArgs(converted), ConvertArgs(converted / "src" / "Admin")}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TTree before = Snapshot(converted);
    {
      const TFolderLock held(c.Held.string());
      std::vector<std::unique_ptr<TChild>> children;
      for (std::size_t k = 0; k < c.Runs.size(); ++k)
        children.push_back(
            std::make_unique<TChild>(c.Runs[k], std::vector<std::string>{}, work.path() / ("out" + std::to_string(k))));
      // Each stops, naming the run that goes on or, when the two started on one folder
      // together, the other one.
      for (auto& child : children) {
        EXPECT_EQ(child->Wait(), 1) << child->Output();
        const std::string& output = child->Output();
        const std::size_t named = output.find(": Another migration run is working on this folder");
        ASSERT_NE(named, std::string::npos) << output;
        const fs::path folder = output.substr(0, named);
        const bool aRun = folder == c.Held || std::any_of(c.Runs.begin(), c.Runs.end(), [&](const auto& args) {
                            return std::find(args.begin(), args.end(), folder.string()) != args.end() ||
                                   (args[0] == "restore" && folder == converted);
                          });
        EXPECT_TRUE(aRun) << output;
      }
    }
    EXPECT_EQ(Snapshot(converted), before) << "a refused run changed the tree";
  }
  // Once the tree is free again, the restore goes on.
  EXPECT_EQ(RunVexmigrate({"restore", undo}).Status, 0);
  const TTree original = Snapshot(app);
  for (const auto& [rel, bytes] : original) EXPECT_EQ(ReadFile(converted / rel), bytes) << rel;
}

}  // namespace
}  // namespace vex
