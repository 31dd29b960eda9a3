// Malformed units and forms, end to end through vexmigrate: each run ends with a clear error
// naming the file (exit status 1, every original untouched) or with a conversion that a
// restore undoes byte for byte - never a crash, a hang or memory without bound.
#include "common/test_env.h"
#include "run_checks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <string_view>

namespace vex {
namespace {

namespace fs = std::filesystem;
using namespace test;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// A literal with NUL bytes in it, whole.
template <std::size_t N>
std::string WithNuls(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string Utf16(std::string_view ascii) {
  std::string s;
  for (char c : ascii) (s += c) += '\0';
  return s;
}

const std::string kUnit =
    "unit Unit1;\r\n\r\ninterface\r\n\r\nuses\r\n  DB, DBTables;\r\n\r\ntype\r\n  TForm1 = class(TForm)\r\n"
    "    Query1: TQuery;\r\n  end;\r\n\r\nimplementation\r\n\r\n{$R *.dfm}\r\n\r\nend.\r\n";
const std::string kForm = "object Form1: TForm1\r\n  object Query1: TQuery\r\n    SQL.Strings = (\r\n      'select 1')\r\n  end\r\nend\r\n";

// A binary form: the resource header with the given size field, then the stream.
std::string ResourceForm(std::string_view stream, std::uint32_t size) {
  std::string s = Bytes({0xFF, 0x0A, 0x00}) + "TFORM1" + Bytes({0, 0x30, 0x10});
  for (int shift = 0; shift < 32; shift += 8) s.push_back(static_cast<char>((size >> shift) & 0xFF));
  return s + std::string(stream);
}
std::string ResourceForm(std::string_view stream) { return ResourceForm(stream, static_cast<std::uint32_t>(stream.size())); }

// TPF0, then an object TForm1 "Form1" whose one property is the given value bytes.
std::string StreamWithValue(std::string_view value) {
  return "TPF0" + Bytes({6}) + "TForm1" + Bytes({5}) + "Form1" + Bytes({7}) + "Caption" + std::string(value);
}

std::string Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "object P" + std::to_string(i) + ": TPanel\r\n";
  s += "object Query1: TQuery\r\nend\r\n";
  for (int i = 0; i < depth; ++i) s += "end\r\n";
  return s;
}

struct THostileCase {
  const char* What;
  std::string UnitBytes;  // Unit1.pas
  std::string FormBytes;  // Unit1.dfm; empty for none
  const char* Culprit;    // the file an error must name
  std::string Kept = {};  // bytes the culprit must still hold after a conversion
};

std::vector<THostileCase> Cases() {
  return {
      {"unit in UTF-16 cut inside a character", "\xFF\xFE" + Utf16(kUnit) + "u", kForm, "Unit1.pas"},
      {"form in UTF-16 cut inside a character", kUnit, "\xFF\xFE" + Utf16(kForm) + "o", "Unit1.dfm"},
      {"unit with a big-endian UTF-16 mark", "\xFE\xFF" + Utf16(kUnit), kForm, "Unit1.pas"},
      {"unit with a UTF-32 mark", Bytes({0xFF, 0xFE, 0, 0}) + Utf16(kUnit), kForm, "Unit1.pas"},
      {"unit of a lone UTF-8 mark", "\xEF\xBB\xBF", kForm, "Unit1.pas"},
      {"unit with half a UTF-8 mark", "\xEF\xBB" + kUnit, kForm, "Unit1.pas"},
      {"form of a lone UTF-16 mark", kUnit, "\xFF\xFE", "Unit1.dfm"},
      {"unit with NUL bytes", WithNuls("unit Unit1;\0\0uses DBTables;\0") + kUnit, kForm, "Unit1.pas"},
      {"form with NUL bytes after its end", kUnit, kForm + WithNuls("\0\0tail: object Q2: TQuery end"), "Unit1.dfm",
       WithNuls("\0\0tail: object Q2: TQuery end")},
      {"form with NUL bytes inside", kUnit, WithNuls("object Form1: TForm1\0 object Q: TQuery\0end\0end"), "Unit1.dfm"},
      {"unit with an unterminated string", kUnit + "const S = 'never closed\r\n", kForm, "Unit1.pas"},
      {"unit with an unterminated brace comment", "{ never closed\r\n" + kUnit, kForm, "Unit1.pas"},
      {"unit with an unterminated paren comment", kUnit + "(* never closed", kForm, "Unit1.pas"},
      {"unit ending in the middle of the uses clause", "unit Unit1;\r\ninterface\r\nuses DB, DBTables", kForm, "Unit1.pas"},
      {"form with an unterminated string", kUnit, "object Form1: TForm1\r\n  Caption = 'never closed\r\n" + kForm.substr(22), "Unit1.dfm"},
      {"form without its last end", kUnit, kForm.substr(0, kForm.size() - 5), "Unit1.dfm"},
      {"form nested 100000 objects deep", kUnit, Nested(100000), "Unit1.dfm"},
      {"binary form whose size field is 4 GiB", kUnit, ResourceForm(StreamWithValue(Bytes({6, 1, 'x', 0, 0})), 0xFFFFFFFF), "Unit1.dfm"},
      {"binary form with a string longer than the file", kUnit, ResourceForm(StreamWithValue(Bytes({12, 0xFF, 0xFF, 0xFF, 0x7F, 'x'}))), "Unit1.dfm"},
      {"binary form with a binary value of 2 GiB", kUnit, ResourceForm(StreamWithValue(Bytes({10, 0xFF, 0xFF, 0xFF, 0x7F}))), "Unit1.dfm"},
      {"binary form with a list that never ends", kUnit, ResourceForm(StreamWithValue(std::string(1, 1) + std::string(100000, 1))), "Unit1.dfm"},
      {"binary form with an unknown value type", kUnit, ResourceForm(StreamWithValue(Bytes({0x7F, 0, 0}))), "Unit1.dfm"},
      {"binary form cut in its header", kUnit, Bytes({0xFF, 0x0A, 0x00, 'T', 'F'}), "Unit1.dfm"},
      {"bare binary stream without a header", kUnit, StreamWithValue(Bytes({6, 1, 'x', 0, 0})), "Unit1.dfm"},
  };
}

// Memory the tests let one run have: far above what any of these inputs needs converted, far
// below what a runaway would take.  Sanitizer builds reserve address space of their own.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kMemoryLimit = 0;
#else
constexpr std::size_t kMemoryLimit = std::size_t{3} << 30;
#endif


TEST(HostileInput, MalformedFilesGiveAClearErrorOrAConversion) {
  TempDir work;
  for (const THostileCase& c : Cases()) {
    SCOPED_TRACE(c.What);
    const fs::path dir = work.path() / "app";
    fs::remove_all(dir);
    WriteFile(dir / "Unit1.pas", c.UnitBytes);
    if (!c.FormBytes.empty()) WriteFile(dir / "Unit1.dfm", c.FormBytes);
    const TTree before = Snapshot(dir);
    TRunResult r = RunVexmigrate(ConvertArgs(dir), {}, {std::chrono::seconds(120), kMemoryLimit});
    ASSERT_NE(r.Status, TChild::kHung) << "the run did not end";
    ASSERT_TRUE(r.Status == 0 || r.Status == 1) << "status " << r.Status << ": " << r.Output;
    EXPECT_EQ(r.Output.find("std::"), std::string::npos) << "an error of the language runtime: " << r.Output;
    std::cout << "[ hostile    ] " << c.What << ": " << (r.Status == 0 ? "converted" : r.Output.substr(0, r.Output.find('\n'))) << '\n';
    if (r.Status == 1) {
      EXPECT_NE(r.Output.find((dir / c.Culprit).string()), std::string::npos) << "the error does not name the file: " << r.Output;
      for (const auto& [rel, old] : before) EXPECT_EQ(ReadFile(dir / rel), old) << rel;
    } else {
      if (!c.Kept.empty()) {
        EXPECT_NE(ReadFile(dir / c.Culprit).find(c.Kept), std::string::npos) << "bytes dropped";
      }
      ExpectNothingLost(dir, before, Snapshot(dir));
    }
  }
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// A single line of 100 MB, in a unit (a comment) and in a form (a string property).
TEST(HostileInput, HundredMegabyteLineIsConvertedInBoundedMemory) {
  TempDir work;
  const fs::path dir = work.path() / "app";
  const std::string line(100u << 20, 'x');
  WriteFile(dir / "Unit1.pas", kUnit + "// " + line + "\r\n");
  WriteFile(dir / "Unit1.dfm", "object Form1: TForm1\r\n  Caption = '" + line + "'\r\n" + kForm.substr(22));
  const TTree before = Snapshot(dir);
  TRunResult r = RunVexmigrate(ConvertArgs(dir), {}, {std::chrono::seconds(600), kMemoryLimit});
  ASSERT_NE(r.Status, TChild::kHung) << "the run did not end";
  ASSERT_TRUE(r.Status == 0 || r.Status == 1) << "status " << r.Status << ": " << r.Output.substr(0, 2000);
  if (r.Status == 1) {
    EXPECT_NE(r.Output.find(dir.string()), std::string::npos) << r.Output.substr(0, 2000);
    for (const auto& [rel, old] : before) EXPECT_EQ(ReadFile(dir / rel), old) << rel;
    return;
  }
  const std::string form = ReadFile(dir / "Unit1.dfm");
  EXPECT_NE(form.find("TVexQuery"), std::string::npos);
  EXPECT_NE(form.find(line), std::string::npos);
  EXPECT_NE(ReadFile(dir / "Unit1.pas").find(line), std::string::npos);
  ExpectNothingLost(dir, before, Snapshot(dir));
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// Files that are no regular files, or too large for the memory: each run ends at once with an
// error naming the file and its cause, never blocking on a FIFO, reading a device without end
// or reporting a bare "std::bad_alloc".
TEST(HostileInput, SpecialAndHugeFilesAreNamedWithTheirCause) {
  TempDir work;
  const fs::path app = work.path() / "app";
  WriteFile(app / "Main.dpr", "program Main;\r\nuses\r\n  Unit1 in 'Unit1.pas';\r\nbegin\r\nend.\r\n");
  const fs::path unit = app / "Unit1.pas";
  const fs::path fifo = work.path() / "defs.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct TCase {
    const char* What;
    std::function<void()> Setup;
    std::vector<std::string> ExtraArgs;
    int Status;
    std::string Named;  // what the message must hold
  };
  const TCase cases[] = {
      {"a unit that is a link to /dev/zero",
       [&] { fs::create_symlink("/dev/zero", unit); },
       {},
       1,
       unit.string() + ": Cannot read the file. (not a regular file)"},
      {"a unit larger than the memory",
       [&] {
         std::ofstream(unit).close();
         fs::resize_file(unit, std::uintmax_t{6} << 30);  // sparse: no disk space taken
       },
       {},
       1,
       unit.string() + ": Not enough memory"},
      {"a FIFO as the connection definitions",
       [&] { WriteFile(unit, kUnit); },
       {"--connection-defs", fifo.string()},
       2,
       "Not a regular file: " + fifo.string()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Without a memory limit (sanitizer builds) the huge file would be read whole.
    if (kMemoryLimit == 0 && std::string_view(c.What).find("memory") != std::string_view::npos) continue;
    fs::remove(unit);
    c.Setup();
    std::vector<std::string> args = {"convert", "--from", "AnyDAC", "--project", (app / "Main.dpr").string(),
                                     "--quiet"};
    args.insert(args.end(), c.ExtraArgs.begin(), c.ExtraArgs.end());
    const TRunResult r = RunVexmigrate(args, {}, {std::chrono::seconds(60), kMemoryLimit});
    EXPECT_EQ(r.Status, c.Status) << r.Output;
    EXPECT_NE(r.Output.find(c.Named), std::string::npos) << r.Output;
    EXPECT_EQ(r.Output.find("std::"), std::string::npos) << r.Output;
  }
}

}  // namespace
}  // namespace vex
