/*
 * Turns a run journal into text and back, and reads and writes that text as a file. JournalText
 * builds the whole text from a TRunJournal, and ParseJournal rebuilds the struct line by line,
 * throwing EFileError on text it can't accept. WriteJournal and ReadJournal wrap these two with
 * file access. The helpers come in pairs that must stay inverse to each other: EscapedPath with
 * UnescapedPath, TimeText with ParseTime, RunStateName with ParseState. No state is kept between
 * calls.
 */
#include "engine/run_journal.h"

#include "engine/expert_res.h"
#include "support/content_hash.h"
#include "support/errors.h"
#include "support/path_utils.h"
#include "support/string_utils.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace vex {

namespace {

// The version number follows directly after the trailing space. ParseNumber skips no blanks, so
// the space has to be part of this prefix.
constexpr std::string_view kFirstLine = "vexmigrate run journal ";

// Written at the top of every journal, so that a reader needs nothing but the file itself.
constexpr std::string_view kDescription =
    "# The record of one replace run of vexmigrate, kept beside the run's undo file.\n"
    "# Each line below this comment is a key, a tab and the value; a line that starts with \"#\" is\n"
    "# a comment.  Text is UTF-8; in paths, \"%\" and two hexadecimal digits stand for the byte\n"
    "# \"%\" itself, a tab, a line break or another control character.\n"
    "# state    how far the run got: started (converting; no original replaced yet), replacing\n"
    "#          (replacing the originals: some may be converted, some not), committed (every\n"
    "#          changed original replaced), restored (every original put back, by a restore or by\n"
    "#          the run itself after a failure)\n"
    "# root     the folder the run converted (for a project, the project's folder)\n"
    "# undo     the name of the run's undo file in this folder\n"
    "# started  when the run started (UTC)\n"
    "# file     one changed file, six tab-separated fields:\n"
    "#          the original's size in bytes; its modification time in seconds since 1970-01-01\n"
    "#          UTC, a dot and nine digits of nanoseconds; the XXH64 hash (seed 0, 16 hexadecimal\n"
    "#          digits, as `xxhsum -H1` prints it) of the original and of the converted file; the\n"
    "#          backup's path relative to this folder; the file's path relative to the root\n";

// Takes an unsigned char because a plain char may be signed: UTF-8 bytes from 0x80 up would then
// be negative, pass as less than 0x20 and be escaped.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

// Keeps tabs and line breaks out of the values, since the journal uses them as separators. "%" is
// escaped too, or a path that really contains "%09" would come back with a tab. Example: a, tab,
// b, "%" becomes "a%09b%25".
std::string EscapedPath(std::string_view path) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (!NeedsEscape(c)) {
      out += ch;
      continue;
    }
    out += '%';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Gives 0 to 15, or -1 for any other character. Lower case is accepted although EscapedPath writes
// upper case.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes EscapedPath, and accepts an escape for any byte, not just those that need one. Returns
// nullopt if a "%" lacks its two hexadecimal digits.
std::optional<std::string> UnescapedPath(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: in "%4", i + 2 is 2 and equals the size, so it is
    // refused; "%41" has size 3 and passes.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// Seconds, a dot and nine digits of nanoseconds added to them (the seconds may be negative).
std::string TimeText(std::int64_t ns) {
  std::int64_t seconds = ns / 1'000'000'000, rest = ns % 1'000'000'000;
  // Division truncates toward zero, so a time before 1970 leaves a negative remainder. Borrowing
  // one second makes the fraction positive: -1 ns gives 0 and -1, then -1 and 999999999, written
  // "-1.999999999". ParseTime adds the two parts and gets -1 again.
  if (rest < 0) {
    rest += 1'000'000'000;
    --seconds;
  }
  std::string digits = std::to_string(rest);
  return std::to_string(seconds) + "." + std::string(9 - digits.size(), '0') + digits;
}

// Succeeds only if the number fills the whole text; blanks, a leading "+", trailing characters and
// values out of range for T all give nullopt.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> ParseTime(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || text.size() - dot - 1 != 9) return std::nullopt;
  const auto seconds = ParseNumber<std::int64_t>(text.substr(0, dot));
  const auto rest = ParseNumber<std::int64_t>(text.substr(dot + 1));
  // The length test counts characters, so a signed fraction such as "-12345678" also has nine; it
  // is refused here.
  if (!seconds || !rest || *rest < 0) return std::nullopt;
  return *seconds * 1'000'000'000 + *rest;
}

// Compares with the names RunStateName gives, so the spelling is kept in one place. A new state
// must also be added to this list, or journals that hold it can't be read back.
std::optional<TRunState> ParseState(std::string_view text) {
  for (const TRunState state : {TRunState::Started, TRunState::Replacing, TRunState::Committed, TRunState::Restored})
    if (RunStateName(state) == text) return state;
  return std::nullopt;
}

// Keeps empty fields, so n tabs always give n + 1 fields: "a", tab, tab, "b" yields "a", "" and
// "b". The views point into the caller's text and must not outlive it.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Splits before unescaping, so a tab escaped inside a path can't be taken for a separator. An
// empty backup is accepted, an empty path is not.
std::optional<TJournalFile> ParseFileFields(std::string_view value) {
  const std::vector<std::string_view> f = SplitTabs(value);
  if (f.size() != 6) return std::nullopt;
  TJournalFile file;
  const auto size = ParseNumber<std::uint64_t>(f[0]);
  const auto modified = ParseTime(f[1]);
  const auto original = ParseContentHash(f[2]);
  const auto converted = ParseContentHash(f[3]);
  auto backup = UnescapedPath(f[4]);
  auto path = UnescapedPath(f[5]);
  if (!size || !modified || !original || !converted || !backup || !path || path->empty()) return std::nullopt;
  // The struct's members are in a different order from the fields of the line: the path comes
  // first here but last in the text.
  return TJournalFile{std::move(*path), *size, *modified, *original, *converted, std::move(*backup)};
}

}  // namespace

std::string_view RunStateName(TRunState State) {
  switch (State) {
    case TRunState::Started:
      return "started";
    case TRunState::Replacing:
      return "replacing";
    case TRunState::Committed:
      return "committed";
    case TRunState::Restored:
      return "restored";
  }
  // Reached only by a value outside the enumeration.
  return {};
}

std::string JournalPath(std::string_view BackupDir) { return CombinePath(BackupDir, kJournalFileName); }

std::string JournalTimeNow() {
  using namespace std::chrono;
  // Cut to whole seconds first, so that the time of day left after subtracting the day has no
  // fraction to print.
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss time{now - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::string JournalText(const TRunJournal& Journal) {
  std::string text;
  // Only an estimate to save reallocations; longer entries still fit, as the string grows.
  text.reserve(kDescription.size() + 256 + Journal.Files.size() * 120);
  ((text += kFirstLine) += std::to_string(kJournalVersion)) += '\n';
  text += kDescription;
  ((text += "state\t") += RunStateName(Journal.State)) += '\n';
  // Empty values get no line at all; ParseJournal then leaves the member as it was
  // default-constructed.
  if (!Journal.Root.empty()) ((text += "root\t") += EscapedPath(Journal.Root)) += '\n';
  if (!Journal.UndoFileName.empty()) ((text += "undo\t") += EscapedPath(Journal.UndoFileName)) += '\n';
  if (!Journal.Started.empty()) ((text += "started\t") += Journal.Started) += '\n';
  for (const TJournalFile& file : Journal.Files) {
    text += "file\t";
    (text += std::to_string(file.Size)) += '\t';
    (text += TimeText(file.ModifiedNs)) += '\t';
    (text += ContentHashText(file.OriginalHash)) += '\t';
    (text += ContentHashText(file.ConvertedHash)) += '\t';
    (text += EscapedPath(file.Backup)) += '\t';
    (text += EscapedPath(file.Path)) += '\n';
  }
  return text;
}

// Lines may come in any order after the first. Unknown keys are passed over, a repeated state,
// root, undo or started replaces the earlier value, and each file line adds an entry. Only the
// state is required.
TRunJournal ParseJournal(std::string_view Text, const std::string& FileName) {
  // Never returns, as it always throws; the declared return type just lets callers write "return
  // fail(...)" where a journal or nothing else is expected.
  auto fail = [&FileName](std::size_t lineNumber, std::string_view what) -> TRunJournal {
    throw EFileError(
        "Not a run journal of this program: line " + std::to_string(lineNumber) + " " + std::string(what) + ".",
        FileName);
  };
  const std::size_t firstEnd = Text.find('\n');
  const std::string_view first = Text.substr(0, firstEnd);
  if (!first.starts_with(kFirstLine)) return fail(1, "does not name the format");
  const auto version = ParseNumber<int>(first.substr(kFirstLine.size()));
  if (!version || *version < 1) return fail(1, "names no version");
  // Tested before any other line is read, so a newer format is reported as such and not as a
  // damaged journal.
  if (*version > kJournalVersion)
    throw EFileError(
        "The run journal was written by a newer version of vexmigrate (format " + std::to_string(*version) + ").",
        FileName);
  TRunJournal journal;
  bool hasState = false;
  std::size_t lineNumber = 1;
  for (std::size_t start = firstEnd == std::string_view::npos ? Text.size() : firstEnd + 1; start < Text.size();) {
    ++lineNumber;
    // A last line without a line break ends at the end of the text; start then moves past the size
    // and the loop stops.
    const std::size_t end = std::min(Text.find('\n', start), Text.size());
    const std::string_view line = Text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line.starts_with('#')) continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return fail(lineNumber, "has no tab after its key");
    const std::string_view key = line.substr(0, tab), value = line.substr(tab + 1);
    if (key == "state") {
      const auto state = ParseState(value);
      if (!state) return fail(lineNumber, "names no known state");
      journal.State = *state;
      hasState = true;
    } else if (key == "root" || key == "undo") {
      auto path = UnescapedPath(value);
      if (!path) return fail(lineNumber, "holds a damaged path");
      (key == "root" ? journal.Root : journal.UndoFileName) = std::move(*path);
    } else if (key == "started") {
      journal.Started = value;
    } else if (key == "file") {
      auto file = ParseFileFields(value);
      if (!file) return fail(lineNumber, "is not a file entry of six fields");
      journal.Files.push_back(std::move(*file));
    }
  }
  // A text cut off before its state line ends up here, since the default state must not pass for a
  // recorded one.
  if (!hasState) return fail(lineNumber, "ends the file without a state");
  return journal;
}

// A missing journal is a normal result and gives nullopt; one that exists but can't be read or
// parsed throws.
std::optional<TRunJournal> ReadJournal(const std::string& Path) {
  if (!FileExists(Path)) return std::nullopt;
  const std::optional<std::string> bytes = ReadWholeFile(Path);
  if (!bytes) throw EFileError::FromErrno(res::sCannotReadFile, Path);
  return ParseJournal(*bytes, Path);
}

// Writes the complete journal each time, so a change of state means passing the full file list
// again. Failure is reported through the result, which the caller has to check.
bool WriteJournal(const std::string& Path, const TRunJournal& Journal, TFlush Flush) {
  return WriteFileAtomic(Path, JournalText(Journal), Flush);
}

}  // namespace vex
