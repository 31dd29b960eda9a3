#include "fuzz_targets.h"

#include "engine/replacer.h"
#include "forms/binary_form.h"
#include "forms/form_parser.h"
#include "forms/form_text.h"
#include "grammar/ll1_parser.h"
#include "host/project_files.h"
#include "host/settings_store.h"
#include "pascal/pas_parser.h"
#include "support/errors.h"
#include "support/string_utils.h"
#include "support/text_encoding.h"
#include "vexabase/kinds_table.h"
#include "vexabase/vex_anydac.h"
#include "vexabase/vex_replacer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace vex::fuzz {

namespace {

// A broken property: report it and stop, so that the fuzzer keeps the input.
void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", property);
  std::abort();
}

// The readers that take a file name get the bytes through a file of this process's own.
class TScratchFile {
 public:
  explicit TScratchFile(std::string_view name) {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec) / ("vexfuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir, ec);
    path_ = (dir / name).string();
  }
  ~TScratchFile() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(path_).parent_path(), ec);
  }
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;
  const std::string& Write(std::string_view data) const {
    std::ofstream(path_, std::ios::binary | std::ios::trunc).write(data.data(), static_cast<std::streamsize>(data.size()));
    return path_;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The first byte picks one of the ten replacers, the rest is the text.
TComponentReplacer& ReplacerFor(std::string_view& data) {
  const int kind = data.empty() ? 0 : static_cast<unsigned char>(data[0]) % kKindCount;
  if (!data.empty()) data.remove_prefix(1);
  return VexReplacer(kind);
}

}  // namespace

void FuzzTextEncoding(std::string_view data) {
  // The first byte picks the encoding, the rest is the file's content after its mark.
  if (data.empty()) return;
  static constexpr TTextEncoding kEncodings[] = {
      {TEncodingKind::Default, 1252}, {TEncodingKind::Default, 1251}, {TEncodingKind::Default, 950},
      {TEncodingKind::UTF8, kDefaultCodePage}, {TEncodingKind::Unicode, kDefaultCodePage}};
  const TTextEncoding& enc = kEncodings[static_cast<unsigned char>(data[0]) % std::size(kEncodings)];
  std::string_view bytes = data.substr(1);
  try {
    std::string text = Decode(bytes, enc);
    Require(Encode(text, enc) == bytes, "decoding then encoding gives back the bytes");
  } catch (const EEncodingError&) {
    Require(enc.Kind == TEncodingKind::Unicode && bytes.size() % 2 == 1, "only odd UTF-16 data is refused");
  }
}

void FuzzResourceHeader(std::string_view data) {
  TRCData rc;
  try {
    std::size_t offset = ReadResourceHeader(data, rc, "fuzz.dfm");
    Require(offset <= data.size(), "the stream starts inside the file");
    std::string rewrapped = WrapResource(rc, data.substr(offset));
    TRCData again;
    Require(ReadResourceHeader(rewrapped, again, "fuzz.dfm") == rc.Name.size() + 10, "a written header reads back");
    Require(again.Name == rc.Name, "the name survives a rewrap");
  } catch (const EFormDataError&) {
  }
}

// The text of a stream, or the error it raises.
template <typename Convert>
std::string TextOrError(Convert convert) {
  try {
    return convert();
  } catch (const EFormDataError& e) {
    return std::string("error: ") + e.what();
  }
}

void FuzzBinaryForm(std::string_view data) {
  // Whole form files (so that real forms serve as seeds) or bare component streams.
  std::string_view stream = data;
  try {
    TRCData rc;
    if (IsResourceForm(data)) stream = data.substr(ReadResourceHeader(data, rc, "fuzz.dfm"));
  } catch (const EFormDataError&) {
    return;
  }
  // The one-pass conversion writes what the tree gives, text or error alike.
  const std::string text = TextOrError([&] { return ObjectBinaryToText(stream, "fuzz.dfm"); });
  Require(text == TextOrError([&] { return WriteFormText(ReadComponentStream(stream, "fuzz.dfm"), 0, "fuzz.dfm"); }),
          "the one-pass conversion and the tree give the same text");
  if (text.starts_with("error: ")) return;
  // What the reader accepted, the writer must take back; after that first trip (which may
  // store a value in the type the text gives it, a double as an extended) the text must
  // survive every further trip unchanged.
  try {
    const std::string settled = ObjectBinaryToText(ObjectTextToBinary(text, "fuzz.dfm"), "fuzz.dfm");
    Require(ObjectBinaryToText(ObjectTextToBinary(settled, "fuzz.dfm"), "fuzz.dfm") == settled,
            "text to binary to text keeps the text");
  } catch (const EFormDataError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Require(false, "the text of a binary form converts back to binary");
  }
}

void FuzzFormFile(std::string_view data) {
  // A form file as a run reads it; a text form is written back as the same bytes.
  try {
    TFormFile file = ReadFormFile(data, kDefaultCodePage, "fuzz.dfm");
    if (!file.IsResource) Require(FormFileBytes(file.Text, file, "fuzz.dfm") == data, "an unchanged text form is written back as it was");
  } catch (const EVexError&) {
  }
}

void FuzzTokenizer(std::string_view data) {
  // Every byte belongs to exactly one lexeme, and every lexeme moves on.
  TPasParser parser(data);
  std::string joined;
  std::string_view lexeme;
  for (;;) {
    const std::size_t before = parser.Pos();
    if (parser.GetNext(lexeme) == LexEnd) break;
    Require(parser.Pos() > before, "each lexeme advances");
    joined += lexeme;
  }
  Require(joined == data, "the lexemes give back the text");
}

void FuzzFormParser(std::string_view data) {
  // The text is an object from its first byte.  Small texts are parsed by plain backtracking
  // too (its cost grows with 2 to the nesting depth), which must give the same result.
  struct TParsers {
    TFormParser Fast, Again, Plain;
    TParsers() { Plain.SetPlainBacktracking(true); }
  };
  static TParsers parsers;
  TFormParser &parser = parsers.Fast, &reparser = parsers.Again, &plain = parsers.Plain;
  int pos = 1;
  const bool ok = parser.ParseString(data, "<object>", pos);
  Require(ok ? pos > 1 && pos <= static_cast<int>(data.size()) + 1 : pos == 1, "the end lies in the text");
  const std::string rebuilt = parser.MakeObject(0);
  Require(ok == !rebuilt.empty(), "a parsed object rebuilds");
  if (data.size() <= 160) {
    int plainPos = 1;
    Require(plain.ParseString(data, "<object>", plainPos) == ok, "plain backtracking agrees on the result");
    Require(plainPos == pos && plain.MakeObject(0) == rebuilt, "plain backtracking agrees on the object");
  }
  if (!ok) return;
  int again = 1;
  Require(reparser.ParseString(rebuilt, "<object>", again), "the rebuilt object parses again");
  Require(reparser.Props().size() == parser.Props().size(), "the rebuilt object keeps its properties");
}

// Whether the form reader reads the text as a form.
bool ReadsAsForm(std::string_view text) {
  try {
    ParseFormText(text);
    return true;
  } catch (const EFormDataError&) {
    return false;
  }
}

void FuzzFormConversion(std::string_view data) {
  TComponentReplacer& replacer = ReplacerFor(data);
  try {
    TConvertedText converted = replacer.ConvertFormText(data);
    if (converted.Unchanged) Require(converted.Text == data, "an unchanged form keeps its text");
    if (!converted.Unchanged && ReadsAsForm(data))
      Require(ReadsAsForm(converted.Text), "a form the reader reads, it reads after the conversion");
  } catch (const EVexError&) {
  }
}

void FuzzSourceConversion(std::string_view data) {
  TComponentReplacer& replacer = ReplacerFor(data);
  std::vector<std::string> forms;
  try {
    TConvertedText converted = replacer.ConvertSourceText(data, "/fuzz/Unit1.pas", &forms);
    if (converted.Unchanged) Require(converted.Text == data, "an unchanged unit keeps its text");
  } catch (const EVexError&) {
  }
}

void FuzzProjectFile(std::string_view data) {
  // The first byte picks .dpr or .dproj.
  const bool dproj = !data.empty() && (data[0] & 1);
  if (!data.empty()) data.remove_prefix(1);
  static const TScratchFile dpr("Project1.dpr"), msbuild("Project1.dproj");
  try {
    ReadProjectFile((dproj ? msbuild : dpr).Write(data));
  } catch (const EFileError&) {
  }
}

void FuzzUndoFile(std::string_view data) {
  // What the restore reads of an undo file, without copying anything: its lines, each split
  // into the file and the backup looked up by name.
  try {
    TNameValueList entries;
    entries.Lines = SplitLines(ReadTextFile(data, kDefaultCodePage).Text);
    for (const std::string& line : entries.Lines) entries.Value(TNameValueList::NameOf(line));
  } catch (const EVexError&) {
  }
}

namespace {

// Every entry below a folder with its kind, permission bits and bytes (a link: its target), so
// that a change anywhere shows.
std::map<std::string, std::string> FolderState(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> state;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    std::string value = std::to_string(st.st_mode) + ":";
    if (S_ISLNK(st.st_mode)) value += fs::read_symlink(it->path(), ec).string();
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(it->path(), std::ios::binary);
      value.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    state[it->path().string()] = value;
  }
  return state;
}

// Files below a folder that carry a set-user-ID, set-group-ID or sticky bit.
std::set<std::string> SetIdFiles(const std::filesystem::path& root) {
  std::set<std::string> files;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07000)) files.insert(it->path());
  }
  return files;
}

}  // namespace

void FuzzRestore(std::string_view data) {
  namespace fs = std::filesystem;
  // A scratch root with a project and its backup folder, and a folder outside it.  The first
  // byte says how many of the next bytes fill the backup folder: each makes the backup Uk.~pas
  // (k from the byte) a regular file, a set-user-ID file, a link to a file or a folder outside,
  // a FIFO, a hard link to a file outside, or a folder.  The rest is the undo file, where @R, @A,
  // @B and @O stand for the root, the project, the backup folder and the outside folder.
  static const TScratchFile scratch("restore");
  const fs::path base = scratch.Path(), root = base / "root", app = root / "app", backup = app / "RBackup",
                 outside = base / "outside";
  std::error_code ec;
  fs::remove_all(base, ec);
  fs::create_directories(backup, ec);
  fs::create_directories(outside / "dir", ec);
  std::ofstream(outside / "victim.pas") << "victim";
  std::ofstream(outside / "dir" / "U1.pas") << "outside unit";
  std::ofstream(app / "U0.pas") << "converted";
  fs::create_directories(app / "sub", ec);
  std::ofstream(app / "sub" / "U1.pas") << "converted";
  fs::create_symlink(outside / "victim.pas", app / "L.pas", ec);
  fs::create_directory_symlink(outside / "dir", app / "D", ec);
  ::mkfifo((app / "F.pas").c_str(), 0644);
  const std::size_t setup =
      data.empty() ? 0 : std::min<std::size_t>(static_cast<unsigned char>(data[0]) % 8, data.size() - 1);
  for (std::size_t k = 1; k <= setup; ++k) {
    const auto b = static_cast<unsigned char>(data[k]);
    const fs::path name = backup / ((b / 7) % 2 ? "sub" : "") / ("U" + std::to_string((b / 14) % 4) + ".~pas");
    fs::create_directories(name.parent_path(), ec);
    // Each entry replaces what an earlier one made of that name: writing into a FIFO made
    // before would block for ever.
    fs::remove_all(name, ec);
    switch (b % 7) {
      case 0:
        std::ofstream(name) << "original";
        break;
      case 1:
        std::ofstream(name) << "#!";
        ::chmod(name.c_str(), 06755);
        break;
      case 2:
        fs::create_symlink(outside / "victim.pas", name, ec);
        break;
      case 3:
        fs::create_directory_symlink(outside / "dir", name, ec);
        break;
      case 4:
        ::mkfifo(name.c_str(), 0644);
        break;
      case 5:
        fs::create_hard_link(outside / "victim.pas", name, ec);
        break;
      case 6:
        fs::create_directories(name, ec);
        break;
    }
  }
  std::string undo(data.substr(data.empty() ? 0 : setup + 1));
  for (const auto& [mark, path] : {std::pair{"@R", root}, {"@A", app}, {"@B", backup}, {"@O", outside}})
    for (std::size_t at; (at = undo.find(mark)) != std::string::npos;) undo.replace(at, 2, path.string());
  std::ofstream(backup / "RExpert.reu", std::ios::binary) << undo;

  const auto outsideBefore = FolderState(outside);
  const auto setIdBefore = SetIdFiles(root);
  try {
    VexReplacer(0).PerformRestore((backup / "RExpert.reu").string());
  } catch (const EVexError&) {  // EEncodingError too: it is one of the family
  }
  Require(FolderState(outside) == outsideBefore, "a restore changes nothing outside its root");
  Require(SetIdFiles(root) == setIdBefore, "a restore writes no set-id file");
}

void FuzzSettingsFile(std::string_view data) {
  static const TScratchFile file("settings.ini");
  try {
    TSettingsStore store(file.Write(data));
    for (const char* section : {"BDE Migration Wizard", "AnyDAC/FireDAC Migration Wizard", ""}) {
      for (const std::string& ident : store.ReadSection(section)) {
        store.ReadString(section, ident, "");
        store.ReadInteger(section, ident, 0);
        store.ReadBool(section, ident, false);
      }
    }
  } catch (const EFileError&) {
  }
}

void FuzzAnyDacIni(std::string_view data) {
  static const TScratchFile file("ADConnectionDefs.ini");
  ReadIniSection(file.Write(data), "MyConnection");
  ReadIniSection(file.Path(), "");
  // The script rows read a collection through the form-text reader.
  try {
    ScriptSqlLines(ParseFormValue(data));
  } catch (const EFormDataError&) {
  }
}

}  // namespace vex::fuzz
