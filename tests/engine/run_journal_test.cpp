/*
 * Checks that a run journal survives the trip to text and back, that malformed text is rejected,
 * and that the same holds through a real file. SampleJournal supplies the data for the three
 * tests, so a change to its values also changes the literal strings the first test searches for.
 */
#include "engine/run_journal.h"

#include "common/test_env.h"
#include "support/errors.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TRunJournal SampleJournal() {
  TRunJournal journal;
  journal.State = TRunState::Replacing;
  journal.Root = "/home/u/app 100%";
  journal.UndoFileName = "RExpert.reu";
  journal.Started = "2026-12-18T22:30:05Z";
  // Each entry gives path, size, modification time in nanoseconds, two hashes and the backup name;
  // the text form instead puts backup and path last.
  journal.Files = {
      {"sub/Unit2.pas", 1234, 1766096400123456789, 0xEF46DB3751D8E999ULL, 1, "sub/Unit2.~pas"},
      // Every byte a name can hold survives: tabs, line breaks, the escape character itself.
      {"odd\tname\n%41.pas", 0, -1'500'000'000, 2, 3, "odd\tname\n%41.~pas"},
      {"../shared/Data.pas", 7, 0, 4, 5, "Data.~pas"},
  };
  return journal;
}

bool operator==(const TJournalFile& a, const TJournalFile& b) {
  return a.Path == b.Path && a.Size == b.Size && a.ModifiedNs == b.ModifiedNs && a.OriginalHash == b.OriginalHash &&
         a.ConvertedHash == b.ConvertedHash && a.Backup == b.Backup;
}

TEST(RunJournal, TextReadsBackAsWritten) {
  const TRunJournal journal = SampleJournal();
  const std::string text = JournalText(journal);
  const TRunJournal read = ParseJournal(text, "j");
  EXPECT_EQ(read.State, journal.State);
  EXPECT_EQ(read.Root, journal.Root);
  EXPECT_EQ(read.UndoFileName, journal.UndoFileName);
  EXPECT_EQ(read.Started, journal.Started);
  // Must stop the test on a mismatch, since the loop below indexes both lists up to the expected
  // size.
  ASSERT_EQ(read.Files.size(), journal.Files.size());
  for (std::size_t k = 0; k < journal.Files.size(); ++k) EXPECT_TRUE(read.Files[k] == journal.Files[k]) << k;
  // A reader with a text editor sees one line per file, the fields as the header describes them.
  EXPECT_NE(
      text.find(
          "\nfile\t1234\t1766096400.123456789\tef46db3751d8e999\t0000000000000001\tsub/Unit2.~pas\tsub/Unit2.pas\n"),
      std::string::npos)
      << text;
  // The name's own % is written as %25, so %41 becomes %2541; left bare, it would read back as the
  // letter A.
  EXPECT_NE(text.find("\todd%09name%0A%2541.pas\n"), std::string::npos) << text;
  // Seconds round down and the fraction counts forward: -1500000000 ns is -2 s plus 0.5 s, hence
  // -2.500000000.
  EXPECT_NE(text.find("\t-2.500000000\t"), std::string::npos) << "half a second before 1970: " << text;
  EXPECT_TRUE(text.starts_with("vexmigrate run journal 1\n# "));
}

TEST(RunJournal, AnythingButAJournalOfAKnownVersionIsRefusedNamingTheFile) {
  const std::string good = JournalText(SampleJournal());
  const std::string cases[] = {
      "",
      "RExpert.reu contents\r\n",
      "vexmigrate run journal 2\nstate\tcommitted\n",  // newer: refused, not misread
      "vexmigrate run journal 1\n",                    // no state
      "vexmigrate run journal 1\nstate\tdone\n",
      "vexmigrate run journal 1\nstate\tcommitted\nfile\t1\t2\n",
      "vexmigrate run journal 1\nstate\tcommitted\nfile\t1\t0.000000000\tzz\t0000000000000001\tb\tp\n",
      "vexmigrate run journal 1\nstate\tcommitted\nroot\t/a%4\n",
  };
  // The last three cases break inside a line: two of a file line's six fields, a hash that is not
  // hexadecimal, and an escape cut off after one digit.
  for (const std::string& text : cases) {
    try {
      ParseJournal(text, "/backup/RExpert.journal");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const EFileError& e) {
      EXPECT_EQ(e.FileName, "/backup/RExpert.journal");
    }
  }
  // Later additions of new keys do not make this version refuse the file.
  EXPECT_NO_THROW(ParseJournal(good + "checked\tsomething new\n", "j"));
}

TEST(RunJournal, IsWrittenAndReadAsAFile) {
  test::TempDir dir;
  const std::string path = JournalPath(dir.path().string());
  // A journal that does not exist yet reads as an empty result, not as an error.
  EXPECT_FALSE(ReadJournal(path));
  ASSERT_TRUE(WriteJournal(path, SampleJournal(), TFlush::Now));
  const auto read = ReadJournal(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->State, TRunState::Replacing);
  EXPECT_EQ(read->Files.size(), 3u);
}

}  // namespace
}  // namespace vex
