// vexmigrate form totext / tobinary, run as users run it.
#include <gtest/gtest.h>

#include "common/test_env.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

// Runs the vexmigrate program as a child command and judges it by its exit code, its printed
// output and the files it leaves. Text forms go through "form tobinary" to make binary input
// inside a temporary folder, and "form totext" brings them back for a byte comparison with the
// starting text. The tests also pin the exit codes: 0 for success, 1 when a form cannot be
// converted, 2 when the command line is refused. Failure cases check as well that no output file
// appears and that inputs keep their bytes.
int Vexmigrate(const std::string& args, std::string* out = nullptr) {
  return test::RunCommand("'" + test::VexmigrateExe().string() + "' " + args, out);
}

// Single quotes keep a path with spaces one argument of the command line.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// GoogleTest builds a new fixture object for each test, so file names such as "x.txt" can be
// reused between tests without clashing.
class FormCommand : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // A text form, shared by the tests: they read or copy it but write only below dir_.
  const fs::path fixture_ = test::FixturesDir() / "binary_forms" / "all_values.dfm";
  fs::path Path(const char* name) const { return dir_.path() / name; }
};

TEST_F(FormCommand, ToBinaryWrapsTheStreamNamedAfterTheRootClassAndToTextReadsItBack) {
  std::string out;
  ASSERT_EQ(Vexmigrate("form tobinary " + Quoted(fixture_) + " " + Quoted(Path("bin.dfm")), &out), 0) << out;
  const std::string binary = test::ReadFile(Path("bin.dfm"));
  // The explicit length is needed because the literal holds NUL bytes, at which a plain C string
  // would end. It counts 3 leading bytes, the 14 letters of the upper-cased class name, its NUL
  // and 2 more bytes: 20.
  const std::string header = std::string("\xFF\x0A\x00TALLVALUESFORM\x00\x30\x10", 20);
  ASSERT_EQ(binary.substr(0, header.size()), header);
  // The size field follows the 20 header bytes, low byte first. Only its two low bytes are read,
  // which is enough while the fixture's stream stays below 65536 bytes. The stream itself starts
  // at 24, after the four-byte field.
  const auto size = static_cast<unsigned char>(binary[20]) | static_cast<unsigned char>(binary[21]) << 8;
  EXPECT_EQ(static_cast<std::size_t>(size), binary.size() - 24);
  EXPECT_EQ(binary.substr(24, 4), "TPF0");

  ASSERT_EQ(Vexmigrate("form totext " + Quoted(Path("bin.dfm")) + " " + Quoted(Path("text.dfm")), &out), 0) << out;
  EXPECT_EQ(test::ReadFile(Path("text.dfm")), test::ReadFile(fixture_));

  // A bare stream without the resource header converts too.
  test::WriteFile(Path("bare.bin"), binary.substr(24));
  ASSERT_EQ(Vexmigrate("form totext " + Quoted(Path("bare.bin")) + " " + Quoted(Path("bare.txt")), &out), 0) << out;
  EXPECT_EQ(test::ReadFile(Path("bare.txt")), test::ReadFile(fixture_));
}

// Both inputs hold the same two Cyrillic letters in different encodings, so equal binary files
// prove that each was decoded to the same characters.
TEST_F(FormCommand, TextFormsAreDecodedByTheirByteOrderMarkOrTheCodePage) {
  std::string out;
  test::WriteFile(Path("utf8.txt"), "\xEF\xBB\xBFobject F: TForm\r\n  Caption = '\xD0\x9F\xD1\x80'\r\nend\r\n");
  test::WriteFile(Path("cp1251.txt"), "object F: TForm\r\n  Caption = '\xCF\xF0'\r\nend\r\n");
  ASSERT_EQ(Vexmigrate("form tobinary " + Quoted(Path("utf8.txt")) + " " + Quoted(Path("a.dfm")), &out), 0) << out;
  // In code page 1251 the bytes CF and F0 are U+041F and U+0440, the letters that the other file
  // spells in UTF-8 as D0 9F and D1 80.
  ASSERT_EQ(Vexmigrate("form tobinary --codepage 1251 " + Quoted(Path("cp1251.txt")) + " " + Quoted(Path("b.dfm")), &out),
            0)
      << out;
  EXPECT_EQ(test::ReadFile(Path("a.dfm")), test::ReadFile(Path("b.dfm")));
  ASSERT_EQ(Vexmigrate("form totext " + Quoted(Path("a.dfm")) + " " + Quoted(Path("a.txt")), &out), 0) << out;
  // Characters outside ASCII come back as decimal codes: U+041F is 1055 and U+0440 is 1088. The
  // text therefore differs from both inputs, yet no longer depends on an encoding.
  EXPECT_EQ(test::ReadFile(Path("a.txt")), "object F: TForm\r\n  Caption = #1055#1088\r\nend\r\n");
}

TEST_F(FormCommand, DamagedOrWrongInputFailsNamingTheFileAndLeavesNoOutput) {
  std::string out;
  ASSERT_EQ(Vexmigrate("form tobinary " + Quoted(fixture_) + " " + Quoted(Path("bin.dfm")), &out), 0) << out;
  std::string binary = test::ReadFile(Path("bin.dfm"));
  // Cutting the tail leaves the header intact, so the file is still recognised as a binary form
  // and fails later, while its stream is read.
  binary.resize(binary.size() - 10);
  test::WriteFile(Path("short.dfm"), binary);
  EXPECT_EQ(Vexmigrate("form totext " + Quoted(Path("short.dfm")) + " " + Quoted(Path("x.txt")), &out), 1);
  EXPECT_NE(out.find("short.dfm"), std::string::npos) << out;
  EXPECT_NE(out.find("offset"), std::string::npos) << out;

  EXPECT_EQ(Vexmigrate("form totext " + Quoted(fixture_) + " " + Quoted(Path("x.txt")), &out), 1);
  EXPECT_NE(out.find("not a binary form"), std::string::npos) << out;

  // The third line lacks the equals sign, and the message must give that line's number, counted
  // from 1.
  test::WriteFile(Path("bad.txt"), "object F: TForm\r\n  X = 1\r\n  Y 2\r\nend\r\n");
  EXPECT_EQ(Vexmigrate("form tobinary " + Quoted(Path("bad.txt")) + " " + Quoted(Path("x.dfm")), &out), 1);
  EXPECT_NE(out.find("bad.txt"), std::string::npos) << out;
  EXPECT_NE(out.find("line 3"), std::string::npos) << out;
  // The failing commands above share these two output names, so one check of each at the end
  // covers them all.
  EXPECT_FALSE(fs::exists(Path("x.txt")));
  EXPECT_FALSE(fs::exists(Path("x.dfm")));
}

TEST_F(FormCommand, ToTextWithAnOutputFolderConvertsEveryFormAndReportsTheBadOnesByName) {
  std::string out;
  ASSERT_EQ(Vexmigrate("form tobinary " + Quoted(fixture_) + " " + Quoted(Path("Main.dfm")), &out), 0) << out;
  const std::string binary = test::ReadFile(Path("Main.dfm"));
  fs::create_directories(Path("sub"));
  // The bare stream sits in a subfolder to show that outputs are named by file name alone:
  // sub/Bare.dfm becomes text/new/Bare.dfm.
  test::WriteFile(Path("sub") / "Bare.dfm", binary.substr(24));
  test::WriteFile(Path("Short.dfm"), binary.substr(0, binary.size() - 10));
  // The bad forms stand between the good ones, so Bare.dfm is written only if the run continues
  // past both failures.
  const std::string inputs = Quoted(Path("Main.dfm")) + " " + Quoted(Path("Short.dfm")) + " " +
                             Quoted(Path("missing.dfm")) + " " + Quoted(Path("sub") / "Bare.dfm");

  // The run goes on after a bad form, names each one, and fails; the good ones are written.
  EXPECT_EQ(Vexmigrate("form totext " + inputs + " --out-dir " + Quoted(Path("text/new")), &out), 1);
  EXPECT_NE(out.find("Short.dfm"), std::string::npos) << out;
  EXPECT_NE(out.find("offset"), std::string::npos) << out;
  EXPECT_NE(out.find("missing.dfm"), std::string::npos) << out;
  EXPECT_NE(out.find("2 of 4 forms not converted"), std::string::npos) << out;
  EXPECT_EQ(test::ReadFile(Path("text/new") / "Main.dfm"), test::ReadFile(fixture_));
  EXPECT_EQ(test::ReadFile(Path("text/new") / "Bare.dfm"), test::ReadFile(fixture_));
  EXPECT_FALSE(fs::exists(Path("text/new") / "Short.dfm"));
  EXPECT_FALSE(fs::exists(Path("text/new") / "missing.dfm"));

  // Refused before anything is written: two inputs of one name, an output over its input.
  test::WriteFile(Path("sub") / "Main.dfm", binary);
  const struct {
    const char* What;
    std::string Args;
  } refused[] = {
      {"same name twice", Quoted(Path("Main.dfm")) + " " + Quoted(Path("sub") / "Main.dfm") + " --out-dir " +
                              Quoted(Path("dup"))},
      {"output over input", Quoted(Path("sub") / "Bare.dfm") + " --out-dir " + Quoted(Path("sub"))},
  };
  // These exit with 2, unlike the 1 above, because the clash shows from the paths alone, before a
  // form is read.
  for (const auto& row : refused) {
    SCOPED_TRACE(row.What);
    EXPECT_EQ(Vexmigrate("form totext " + row.Args, &out), 2) << out;
  }
  EXPECT_FALSE(fs::exists(Path("dup")));
  EXPECT_EQ(test::ReadFile(Path("sub") / "Bare.dfm"), binary.substr(24));
}

// Bad usage exits with 2 before anything is written: a missing input named on the command line,
// and an output that is the input itself, however it is spelled.
TEST_F(FormCommand, BadUsageExitsWithTwo) {
  // One input with neither an output path nor --out-dir is incomplete.
  EXPECT_EQ(Vexmigrate("form totext " + Quoted(fixture_)), 2);
  EXPECT_EQ(Vexmigrate("form"), 2);
  EXPECT_EQ(Vexmigrate("form convert a b"), 2);
  std::string out;
  ASSERT_EQ(Vexmigrate("form tobinary " + Quoted(fixture_) + " " + Quoted(Path("Bin.dfm")), &out), 0) << out;
  fs::copy_file(fixture_, Path("Text.dfm"));
  // The folder must exist for "od/../Text.dfm" to lead back to Text.dfm, which tests that paths
  // are compared by the file they reach and not by spelling.
  fs::create_directory(Path("od"));
  const std::string binary = test::ReadFile(Path("Bin.dfm")), text = test::ReadFile(Path("Text.dfm"));
  const struct {
    std::string Args, Says;
  } refused[] = {
      {"totext " + Quoted(Path("missing.dfm")) + " " + Quoted(Path("x.txt")),
       "IN: No such file: " + Path("missing.dfm").string()},
      {"tobinary " + Quoted(Path("missing.dfm")) + " " + Quoted(Path("x.dfm")),
       "IN: No such file: " + Path("missing.dfm").string()},
      {"totext " + Quoted(Path("Bin.dfm")) + " " + Quoted(Path("Bin.dfm")),
       "the text of " + Path("Bin.dfm").string() + " would replace the form itself"},
      {"tobinary " + Quoted(Path("Text.dfm")) + " " + Quoted(Path("od") / ".." / "Text.dfm"),
       "the binary form of " + Path("Text.dfm").string() + " would replace the form itself"},
  };
  for (const auto& row : refused) {
    SCOPED_TRACE(row.Args);
    EXPECT_EQ(Vexmigrate("form " + row.Args, &out), 2) << out;
    EXPECT_NE(out.find(row.Says), std::string::npos) << out;
  }
  EXPECT_EQ(test::ReadFile(Path("Bin.dfm")), binary);
  EXPECT_EQ(test::ReadFile(Path("Text.dfm")), text);
  EXPECT_FALSE(fs::exists(Path("x.txt")));
  EXPECT_FALSE(fs::exists(Path("x.dfm")));
}

}  // namespace
}  // namespace vex
