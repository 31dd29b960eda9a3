// Every form of the shared corpus (real forms of public applications), beside a small unit that
// names it, converted with each of the ten kinds: no run fails, every file the run did not
// change is byte-identical, every changed form is still a valid form, and the restore brings
// every byte back.  Where fpc is present, every changed form that the Free Pascal converter
// reads before the conversion it also reads after it.
#include "engine/replacer.h"
#include "forms/binary_form.h"
#include "support/text_encoding.h"
#include "vexabase/kinds_table.h"
#include "vexabase/vex_replacer.h"

#include "common/fpc_oracle.h"
#include "common/test_env.h"
#include "connection_links.h"
#include "unit_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace vex {
namespace {

namespace fs = std::filesystem;
using TTree = std::map<std::string, std::string>;

TTree ReadTree(const fs::path& root) {
  TTree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) tree[entry.path().string()] = test::ReadFile(entry.path());
  return tree;
}

// A changed form must still read as a form: text forms convert to the binary stream, binary
// forms back to text.
void ExpectValidForm(const std::string& fileName, const std::string& bytes) {
  try {
    const TFormFile form = ReadFormFile(bytes, kDefaultCodePage, fileName);
    if (!form.IsResource) ObjectTextToBinary(form.Text, fileName);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not a valid form after the conversion: " << e.what();
  }
}

// Changed forms before and after their conversion, as the Free Pascal converter reads them:
// the stream of a resource-wrapped form to text, a text form to the stream.
class TFpcReadings {
 public:
  explicit TFpcReadings(const fs::path& work) : work_(work) {}

  void Add(const std::string& before, const std::string& after) { pairs_.emplace_back(Job(before), Job(after)); }

  // Runs the converter over every form added; the count of forms it read before the
  // conversion, and the forms among them that it cannot read after it.
  std::pair<int, std::vector<std::string>> Unreadable(const std::vector<std::string>& names) {
    std::vector<test::TFpcOracle::TJob> jobs;
    for (const auto& [before, after] : pairs_) {
      jobs.push_back(before);
      jobs.push_back(after);
    }
    test::TFpcOracle::Get().Run(jobs, work_ / "list");
    int readBefore = 0;
    std::vector<std::string> lost;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
      if (!fs::exists(pairs_[i].first.Out)) continue;
      ++readBefore;
      if (!fs::exists(pairs_[i].second.Out)) lost.push_back(names[i]);
    }
    return {readBefore, lost};
  }

 private:
  test::TFpcOracle::TJob Job(const std::string& bytes) {
    const fs::path in = work_ / std::to_string(count_++);
    if (IsResourceForm(bytes)) {
      TRCData rc;
      const std::size_t at = ReadResourceHeader(bytes, rc);
      test::WriteFile(in, std::string_view(bytes).substr(at, static_cast<std::size_t>(rc.Size)));
      return {"totext", in, in.string() + ".txt"};
    }
    test::WriteFile(in, bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
    return {"tobinary", in, in.string() + ".bin"};
  }

  fs::path work_;
  int count_ = 0;
  std::vector<std::pair<test::TFpcOracle::TJob, test::TFpcOracle::TJob>> pairs_;
};

TEST(Corpus, EveryFormConvertsWithEveryKindAndRestores) {
  const fs::path corpus = test::SharedDir() / "corpus";
  if (!fs::exists(corpus / "pair-units")) GTEST_SKIP() << "no shared corpus at " << corpus;
  if (!test::kPosixShell) GTEST_SKIP() << "pair-units is a shell script";
  test::TempDir tmp;
  const fs::path master = tmp.path() / "master";
  fs::copy(corpus, master, fs::copy_options::recursive);
  fs::remove(master / "pair-units");
  fs::remove(master / "INDEX.md");
  // The shared files are read-only; their copies are the application to convert.
  for (const auto& entry : fs::recursive_directory_iterator(master))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  std::string out;
  ASSERT_EQ(test::RunCommand("'" + (corpus / "pair-units").string() + "' '" + master.string() + "'", &out), 0) << out;
  const TTree original = ReadTree(master);

  // Each kind on its own, then the four kinds of the corpus in one run.
  struct TRun {
    std::string Name;
    TComponentReplacer* Replacer;
    bool Present;                    // the corpus holds components of the run's kinds
    std::string_view LibraryPrefix;  // class prefixes of the old libraries
  };
  const std::vector<int> corpusKinds{skBDE, skIBX, skADO, skAnyDAC};
  const std::unique_ptr<TComponentReplacer> mixed = MakeVexReplacer(corpusKinds);
  std::vector<TRun> runs;
  constexpr std::string_view kPrefixes[kKindCount] = {"", "TIB", "TADO", "", "", "", "", "", "", "TAD TFD"};
  for (int kind = 0; kind < kKindCount; ++kind)
    runs.push_back({std::string(kKinds[static_cast<std::size_t>(kind)].Name), &VexReplacer(kind),
                    std::find(corpusKinds.begin(), corpusKinds.end(), kind) != corpusKinds.end(), kPrefixes[kind]});
  runs.push_back({"BDE,IBX,ADO,AnyDAC", mixed.get(), true, "TIB TADO TAD TFD"});

  TReplaceOptions& options = VexReplaceOptions();
  for (const TRun& run : runs) {
    SCOPED_TRACE(run.Name);
    const fs::path app = tmp.path() / "app";
    const fs::path backup = tmp.path() / "backup";
    fs::remove_all(app);
    fs::remove_all(backup);
    fs::copy(master, app, fs::copy_options::recursive);
    options.Dest = sdDirectory;
    options.Directory = app.string();
    options.IncludeSubDirs = true;
    options.MakeBackup = true;
    options.BackupDir = backup.string();
    options.WriteLog = true;
    options.ViewLog = false;
    TComponentReplacer& replacer = *run.Replacer;
    try {
      ASSERT_TRUE(replacer.PerformReplace());
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
    std::set<std::string> changed;
    for (const TChangedFile& file : replacer.ChangedFiles()) changed.insert(file.FileName);
    // The corpus holds BDE, IBX, ADO and AnyDAC components; the other kinds find nothing.
    const bool present = run.Present;
    EXPECT_EQ(!changed.empty(), present);
    test::TConnectionLinks links;
    TFpcReadings readings(tmp.path() / "fpc" / std::to_string(&run - runs.data()));
    std::vector<std::string> formNames;
    for (const auto& [path, bytes] : original) {
      const std::string name = (app / fs::relative(path, master)).string();
      const std::string now = test::ReadFile(name);
      if (!changed.count(name)) {
        EXPECT_TRUE(now == bytes) << "changed without being converted: " << name;
      } else if (!name.ends_with(".pas")) {
        ExpectValidForm(name, now);
        readings.Add(bytes, now);
        formNames.push_back(name);
        links.Add(test::CountConnectionLinks(fs::relative(path, master).string(), bytes, now));
      }
    }
    // The converted datasets name what their sources named; a BDE dataset whose alias no
    // TDatabase of the corpus defines (DBDEMOS and other aliases of the BDE's own
    // configuration) has no connection to name.
    if (present) std::cout << run.Name << ": " << test::Describe(links) << "\n";
    if (run.Name.find("BDE") == std::string::npos) {
      EXPECT_EQ(links.Lost, "");
    }
    // Every converted unit names the new units once and is still Pascal; no converted form or
    // unit names a class the run converts.
    const test::TTreeChecks checks =
        test::CheckConvertedTree(std::vector<std::string>(changed.begin(), changed.end()), replacer, run.LibraryPrefix);
    if (present) std::cout << run.Name << ": " << checks.Describe() << "\n";
    EXPECT_EQ(checks.Faults, "");
    if (present && test::TFpcOracle::Get().Ready()) {
      const auto [readBefore, lost] = readings.Unreadable(formNames);
      std::cout << run.Name << ": the Free Pascal converter reads " << readBefore << " of " << formNames.size()
                << " changed forms before the conversion and " << readBefore - static_cast<int>(lost.size())
                << " of them after it\n";
      for (const std::string& name : lost) ADD_FAILURE() << "the Free Pascal converter cannot read " << name;
    }
    // A run that changed nothing leaves no undo file behind.
    const fs::path undo = backup / "RExpert.reu";
    ASSERT_EQ(fs::exists(undo), present);
    if (present) {
      ASSERT_TRUE(replacer.PerformRestore(undo.string()));
    }
    for (const auto& [path, bytes] : original) {
      const fs::path name = app / fs::relative(path, master);
      EXPECT_TRUE(test::ReadFile(name) == bytes) << "not restored: " << name;
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace vex
