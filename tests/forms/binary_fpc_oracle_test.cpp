// Cross-check against an independent implementation: the Free Pascal runtime's own converters,
// run through a small helper built with fpc (skipped where fpc is not installed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "common/fpc_oracle.h"
#include "common/test_env.h"
#include "forms/binary_form.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

// Shared part of both cross-checks. Jobs are collected first and run in batches, each job reading
// one file and writing another in the test's temporary folder; the results are then compared by
// file name.
class BinaryFpcOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing compiler skips the test, but a helper that fails to build is a real failure, so
    // the two are told apart in this order.
    if (!Oracle.Installed) GTEST_SKIP() << "fpc is not installed";
    ASSERT_TRUE(Oracle.BuildLog.empty()) << "the helper did not build:\n" << Oracle.BuildLog;
  }

  using TJob = test::TFpcOracle::TJob;
  void RunHelper(const std::vector<TJob>& jobs) {
    // The running number gives each batch a list file of its own within one test.
    Oracle.Run(jobs, work_.path() / ("list" + std::to_string(batch_++)));
  }

  static std::optional<std::string> Output(const fs::path& p) {
    // An absent file means that the helper could not convert the input, which is kept apart from
    // an empty result.
    if (!fs::exists(p)) return std::nullopt;
    return test::ReadFile(p);
  }

  // Takes .dfm files and splits them by content into resource-wrapped and other forms, so the two
  // tests together cover them all. Sorting fixes the index that names the working files.
  static std::vector<fs::path> CorpusForms(bool resourceWrapped) {
    std::vector<fs::path> forms;
    const auto corpus = test::SharedDir() / "corpus";
    if (!fs::is_directory(corpus)) return forms;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".dfm" && ext != ".DFM")) continue;
      if (IsResourceForm(test::ReadFile(entry.path()).substr(0, 3)) == resourceWrapped) forms.push_back(entry.path());
    }
    std::sort(forms.begin(), forms.end());
    return forms;
  }

  const test::TFpcOracle& Oracle = test::TFpcOracle::Get();
  test::TempDir work_;
  int batch_ = 0;
};

// Our text means to the Free Pascal converter what its own text means, and brings back the
// original wherever its own text does; our binary reads back to the text the original gives.
TEST_F(BinaryFpcOracle, CorpusBinaryFormsAgreeWithTheFreePascalConverters) {
  const auto forms = CorpusForms(true);
  if (forms.empty()) GTEST_SKIP() << "no corpus";
  // Two batches are needed because the jobs in the second read files that the first one writes.
  std::vector<TJob> first, second;
  std::map<std::size_t, std::string> originals;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const std::string file = test::ReadFile(forms[i]);
    TRCData rc;
    const std::size_t at = ReadResourceHeader(file, rc);
    // The helper gets the bare stream, without the resource header.
    originals[i] = file.substr(at, static_cast<std::size_t>(rc.Size));
    const std::string text = ObjectBinaryToText(originals[i]);
    const fs::path base = work_.path() / std::to_string(i);
    test::WriteFile(base.string() + ".bin", originals[i]);
    test::WriteFile(base.string() + ".our.txt", text);
    test::WriteFile(base.string() + ".our.bin", ObjectTextToBinary(text));
    // The jobs give the Free Pascal text of the original, the Free Pascal binary of our text and
    // the Free Pascal text of our binary. The second batch adds the Free Pascal binary of its own
    // text, which is the yardstick for ours.
    first.push_back({"totext", base.string() + ".bin", base.string() + ".fpc.txt"});
    first.push_back({"tobinary", base.string() + ".our.txt", base.string() + ".our.txt.bin"});
    first.push_back({"totext", base.string() + ".our.bin", base.string() + ".our.bin.txt"});
    second.push_back({"tobinary", base.string() + ".fpc.txt", base.string() + ".fpc.txt.bin"});
  }
  RunHelper(first);
  RunHelper(second);
  int fpcBack = 0, oursBack = 0;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    SCOPED_TRACE(forms[i].string());
    const fs::path base = work_.path() / std::to_string(i);
    const auto fpcText = Output(base.string() + ".fpc.txt");
    ASSERT_TRUE(fpcText) << "the Free Pascal converter reads every corpus form";
    EXPECT_EQ(Output(base.string() + ".our.bin.txt"), fpcText);
    const auto fromFpcText = Output(base.string() + ".fpc.txt.bin");
    const auto fromOurText = Output(base.string() + ".our.txt.bin");
    // Compares optionals, so a text that the helper rejects in both versions counts as agreement.
    EXPECT_EQ(fromOurText, fromFpcText);
    // Adds 1 when the original came back and 0 otherwise; a missing output never equals the
    // original.
    fpcBack += fromFpcText == originals[i];
    oursBack += fromOurText == originals[i];
  }
  // The counts need only be equal to each other, since the Free Pascal converter may fail to bring
  // back some forms even from its own text.
  EXPECT_EQ(oursBack, fpcBack);
  std::cout << "the Free Pascal converter brings back " << fpcBack << " of " << forms.size()
            << " forms from its own text and " << oursBack << " from ours\n";
}

// The text forms of the corpus: the binary we make reads back, with the Free Pascal converter,
// to the text its own binary reads back to (where it can read both; it knows no Null value).
TEST_F(BinaryFpcOracle, CorpusTextFormsGiveBinariesThatReadBackAlike) {
  const auto forms = CorpusForms(false);
  if (forms.empty()) GTEST_SKIP() << "no corpus";
  std::vector<TJob> first, second;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    std::string text = test::ReadFile(forms[i]);
    // Drops a UTF-8 byte order mark before the text is used, so both converters get the same
    // input.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    const fs::path base = work_.path() / std::to_string(i);
    test::WriteFile(base.string() + ".txt", text);
    test::WriteFile(base.string() + ".our.bin", ObjectTextToBinary(text, forms[i].string()));
    first.push_back({"tobinary", base.string() + ".txt", base.string() + ".fpc.bin"});
    first.push_back({"totext", base.string() + ".our.bin", base.string() + ".our.bin.txt"});
    second.push_back({"totext", base.string() + ".fpc.bin", base.string() + ".fpc.bin.txt"});
  }
  RunHelper(first);
  RunHelper(second);
  std::size_t compared = 0;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    SCOPED_TRACE(forms[i].string());
    const fs::path base = work_.path() / std::to_string(i);
    const auto ours = Output(base.string() + ".our.bin.txt");
    const auto theirs = Output(base.string() + ".fpc.bin.txt");
    // Forms that the helper could not take through both ways are left out of the comparison and
    // not counted.
    if (!ours || !theirs) continue;
    EXPECT_EQ(*ours, *theirs);
    ++compared;
  }
  // Because missing outputs are skipped, a helper that converted nothing would pass unnoticed
  // without this check. With 5 forms the integer half is 2, so at least 3 must have been compared.
  EXPECT_GT(compared, forms.size() / 2) << "the helper compared too few forms to mean anything";
}

}  // namespace
}  // namespace vex
