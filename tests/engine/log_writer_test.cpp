/*
 * Checks the defaults of the run options and the bytes the log writer leaves on disk. The log
 * tests write real files in a temporary folder, close the log and read the file back, cutting off
 * the leading lines because the creation time differs from run to run. What is written before
 * opening or after closing a log must have no effect.
 */
#include "engine/log_writer.h"
#include "engine/replace_options.h"
#include "support/errors.h"

#include "common/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vex {
namespace {

using test::ReadFile;
using test::TempDir;

// The log without its first lines (header and creation time vary with the clock).
std::string LinesAfterHeader(const std::string& log, int headerLines) {
  std::size_t at = 0;
  // The log needs at least headerLines CRLF pairs: a failed find returns npos, and npos + 2 wraps
  // round to 1, so the search would start over near the top.
  for (int i = 0; i < headerLines; ++i) at = log.find("\r\n", at) + 2;
  return log.substr(at);
}

TEST(ReplaceOptions, DefaultsAndCaption) {
  TReplaceOptions o("BDE/IBX");
  EXPECT_EQ(o.SourceName(), "BDE/IBX");
  EXPECT_EQ(o.Caption(), "BDE/IBX Migration Wizard");
  EXPECT_EQ(o.Dest, sdProject);
  EXPECT_TRUE(o.MakeBackup);
  EXPECT_TRUE(o.WriteLog);
  EXPECT_FALSE(o.ViewLog);
  EXPECT_FALSE(o.IncludeSubDirs);
  EXPECT_EQ(o.CodePage, 1252);
}

TEST(LogWriter, WritesHeaderCreationLineAndLinesWithEmptyLinesAfter) {
  TempDir dir;
  const std::string name = (dir.path() / "log.txt").string();
  TLogWriter log;
  log.Header = "X Migration Wizard log";
  log.CreationTimeString = "Created at:";
  log.EmptyLineAfterString = true;
  log.OpenLogFile(name);
  log.WriteLine("plain");
  log.WriteLine(" ");
  log.WriteLine("ends in LF\n");
  log.WriteLine("ends in CR\r");
  log.CloseLogFile();
  log.WriteLine("after close");  // no file: nothing happens
  const std::string text = ReadFile(name);
  EXPECT_EQ(text.rfind("X Migration Wizard log\r\n\r\nCreated at: ", 0), 0u) << text;
  // Four lines are cut: the header, the creation line and the empty line after each. A lone space
  // comes out as an empty line, and text already ending in LF or CR gets one CRLF where "plain"
  // gets two.
  EXPECT_EQ(LinesAfterHeader(text, 4),
            "plain\r\n\r\n"
            "\r\n\r\n"
            "ends in LF\n\r\n"
            "ends in CR\r\r\n");
}

// A log opened to be kept later leaves the file as it was until Keep (a run that changes
// nothing keeps the log before it), and takes away the empty file it made when never kept.
TEST(LogWriter, ALogOpenedAtKeepReplacesTheFileOnlyWhenKept) {
  TempDir dir;
  const std::string name = (dir.path() / "log.txt").string();
  for (const bool earlier : {true, false}) {
    for (const bool keep : {true, false}) {
      SCOPED_TRACE(std::string(earlier ? "an earlier log" : "no earlier log") + (keep ? ", kept" : ", not kept"));
      // All four rounds share one name, so what a round leaves behind must go before the "no
      // earlier log" rounds.
      std::filesystem::remove(name);
      if (earlier) test::WriteFile(name, "earlier\r\n");
      TLogWriter log;
      log.OpenLogFile(name, TLogStart::AtKeep);
      log.WriteLine("held");
      // Even an explicit flush must not push the held line into the file before Keep.
      log.Flush();
      EXPECT_EQ(ReadFile(name), earlier ? "earlier\r\n" : "");
      if (keep) log.Keep();
      log.WriteLine("after");
      log.CloseLogFile();
      // With no Header set, the creation line is the only one to cut.
      if (keep)
        EXPECT_EQ(LinesAfterHeader(ReadFile(name), 1), "held\r\nafter\r\n");
      else if (earlier)
        EXPECT_EQ(ReadFile(name), "earlier\r\n");
      else
        EXPECT_FALSE(std::filesystem::exists(name));
    }
  }
}

TEST(LogWriter, NoHeaderLineWhenEmptyAndNoEmptyLinesByDefault) {
  TempDir dir;
  const std::string name = (dir.path() / "log.txt").string();
  TLogWriter log;
  log.OpenLogFile(name);
  log.WriteLine("a");
  log.CloseLogFile();
  const std::string text = ReadFile(name);
  EXPECT_EQ(text.rfind("Log created at: ", 0), 0u) << text;
  EXPECT_EQ(LinesAfterHeader(text, 1), "a\r\n");
}

TEST(LogWriter, LinesAreWrittenInTheAnsiCodePageAndTheFileIsCreatedAnew) {
  TempDir dir;
  const std::string name = (dir.path() / "log.txt").string();
  test::WriteFile(name, "old content that must go away, longer than the new one\r\n");
  TLogWriter log;
  log.CodePage = 1251;
  log.OpenLogFile(name);
  log.WriteLine("\xD0\x97");  // Cyrillic capital Ze
  log.CloseLogFile();
  // The two UTF-8 bytes D0 97 become the single byte C7 in code page 1251.
  EXPECT_EQ(LinesAfterHeader(ReadFile(name), 1), "\xC7\r\n");
}

TEST(LogWriter, UncreatableFileRaisesAnErrorNamingIt) {
  TempDir dir;
  // The folder "missing" is never made, so the file cannot be created in it.
  const std::string name = (dir.path() / "missing" / "log.txt").string();
  TLogWriter log;
  try {
    log.OpenLogFile(name);
    FAIL() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.FileName, name);
  }
  EXPECT_FALSE(log.IsOpen());
  log.Write("x", 1);  // harmless with no file
}

}  // namespace
}  // namespace vex
