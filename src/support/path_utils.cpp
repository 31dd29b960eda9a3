/*
 * Takes path text apart, joins it, and asks the file system a few questions about it. The text
 * functions work on views and return new strings; ExtDot finds the extension for ExtractFileExt
 * and ChangeFileExt, and MakeBackupFileName builds on those two. Code that normalises or looks at
 * the disk turns the text into a std::filesystem path through Utf8Path first, while questions of
 * spelling go to the native layer. Nothing here keeps state between calls.
 */
#include "support/path_utils.h"

#include "support/native_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vex {

namespace {
bool IsDelim(char c) { return kPathDelims.find(c) != std::string_view::npos; }

size_t LastDelim(std::string_view path) { return path.find_last_of(kPathDelims); }

// Whether the names of a relative path are its lexically normal form: none empty, "." or "..".
bool PlainNames(std::string_view names) {
  // A separator at the end leaves an empty last name, so "sub/" is refused just as "a//b" and
  // "a/../b" are.
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(names.find_first_of(kPathDelims, start), names.size());
    const std::string_view name = names.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    if (end == names.size()) return true;
    start = end + 1;
  }
}

// Position of the extension's dot in the last component, or npos.
size_t ExtDot(std::string_view path) {
  size_t d = LastDelim(path);
  size_t dot = path.find_last_of('.');
  // A dot before the last separator belongs to a folder: in "v1.2/Makefile" the dot is at 2 and
  // the separator at 4, so there is no extension. A leading dot does count, which makes ".profile"
  // all extension.
  if (dot == std::string_view::npos || (d != std::string_view::npos && dot < d)) return std::string_view::npos;
  return dot;
}
}  // namespace

std::string CombinePath(std::string_view folder, std::string_view name) {
  std::string r(folder);
  if (!r.empty() && !IsDelim(r.back())) r += kPathDelim;
  if (name.size() >= 2 && IsDelim(name.front())) name.remove_prefix(1);
  r += name;
  return r;
}

std::string ToNativePath(std::string_view path) {
  std::string r(path);
  for (char& c : r)
    if (c == '\\' || c == '/') c = kPathDelim;
  return r;
}

std::string ExtractFileName(std::string_view path) {
  size_t d = LastDelim(path);
  return std::string(d == std::string_view::npos ? path : path.substr(d + 1));
}

std::string ExtractFilePath(std::string_view path) {
  size_t d = LastDelim(path);
  return d == std::string_view::npos ? std::string{} : std::string(path.substr(0, d + 1));
}

std::string ExtractFileExt(std::string_view path) {
  size_t dot = ExtDot(path);
  return dot == std::string_view::npos ? std::string{} : std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  size_t dot = ExtDot(path);
  std::string r(dot == std::string_view::npos ? path : path.substr(0, dot));
  r += ext;
  return r;
}

std::string MakeBackupFileName(std::string_view path) {
  std::string ext = ExtractFileExt(path);
  if (ext.size() >= 2) return ChangeFileExt(path, ".~" + ext.substr(1));
  return ChangeFileExt(path, ".~");
}

std::string GenericPath(std::string_view path) { return Utf8Path(path).generic_string(); }

bool LiesBelow(std::string_view FileName, std::string_view Folder) {
  const std::filesystem::path rel =
      Utf8Path(FileName).lexically_normal().lexically_relative(Utf8Path(Folder).lexically_normal());
  // The relative path is empty when the two have different roots, starts with ".." when the file
  // is outside, and is "." when both are the same, so a folder does not lie below itself.
  return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

std::string AbsolutePath(std::string_view path) {
  if (path.empty()) return {};
  std::error_code ec;
  // When absolute fails it returns an empty path, and the result is then empty too.
  std::string p = std::filesystem::absolute(Utf8Path(path), ec).lexically_normal().string();
  while (p.size() > 1 && p.back() == kPathDelim) p.pop_back();
  return p;
}

std::string RelativePath(std::string_view path, std::string_view base) {
  // A path that goes on from the base as spelled (a run's file and its folder, the usual case)
  // is cut off it, without the cost of normalising both.
  std::string_view folder = base;
  while (folder.size() > 1 && IsDelim(folder.back())) folder.remove_suffix(1);
  // With base "/run/" the folder is "/run", and "/run/sub/Unit1.pas" gives "sub/Unit1.pas". The
  // separator test keeps "/running/x" out, and names such as ".." need the normalising below.
  if (path.size() > folder.size() + 1 && path.starts_with(folder) && IsDelim(path[folder.size()]) &&
      PlainNames(path.substr(folder.size() + 1)) && Utf8Path(folder).has_root_directory()) {
    std::string rel(path.substr(folder.size() + 1));
    if (kPathDelim == '\\') std::replace(rel.begin(), rel.end(), '\\', '/');  // as generic_string writes it
    return rel;
  }
  fs::path rel = Utf8Path(path).lexically_normal().lexically_relative(Utf8Path(base).lexically_normal());
  // No relative path exists, for example between an absolute and a relative one, so the input goes
  // back as spelled.
  if (rel.empty()) return std::string(path);
  return rel.generic_string();
}

std::string ResolvePathCase(std::string_view path) { return native::SpellingOnDisk(path); }

bool FileExists(std::string_view path) {
  std::error_code ec;
  return fs::is_regular_file(Utf8Path(path), ec);
}

bool FileExistsAsSpelled(std::string_view path) { return FileExists(path) && native::LastNameSpelledAsOnDisk(path); }

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return fs::is_directory(Utf8Path(path), ec);
}

}  // namespace vex
