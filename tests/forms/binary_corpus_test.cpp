// Every resource-wrapped form of the shared corpus must come back byte for byte through text.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/test_env.h"
#include "forms/binary_form.h"

namespace vex {
namespace {

// A missing corpus folder gives an empty list, which the test turns into a skip rather than a
// failure.
std::vector<std::filesystem::path> CorpusResourceForms() {
  std::vector<std::filesystem::path> forms;
  const auto corpus = test::SharedDir() / "corpus";
  if (!std::filesystem::is_directory(corpus)) return forms;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    // The first three bytes decide, not the extension, so a form counts under whatever name it
    // has.
    if (IsResourceForm(test::ReadFile(entry.path()).substr(0, 3))) forms.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps runs comparable.
  std::sort(forms.begin(), forms.end());
  return forms;
}

TEST(BinaryCorpus, EveryResourceFormRoundTripsByteForByte) {
  const auto forms = CorpusResourceForms();
  if (forms.empty()) GTEST_SKIP() << "no corpus at " << test::SharedDir();
  int identical = 0;
  for (const auto& path : forms) {
    SCOPED_TRACE(path.string());
    const std::string file = test::ReadFile(path);
    TRCData rc;
    const std::size_t at = ReadResourceHeader(file, rc, path.string());
    // The stream starts behind the header and is rc.Size bytes long, so anything after it is left
    // out here.
    const std::string_view stream = std::string_view(file).substr(at, static_cast<std::size_t>(rc.Size));
    const std::string text = ObjectBinaryToText(stream, path.string());
    const std::string back = ObjectTextToBinary(text, path.string());
    // Comparing to a bool keeps a mismatch from printing two whole binary forms.
    EXPECT_EQ(back == stream, true);
    // Wrapping with the header just read also checks the header's bytes.
    EXPECT_EQ(WrapResource(rc, back) == file, true);
    if (back == stream) ++identical;
  }
  std::cout << identical << " of " << forms.size() << " corpus forms identical\n";
}

}  // namespace
}  // namespace vex
