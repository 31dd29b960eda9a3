#include "support/path_utils.h"

#include "support/native_files.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vex {

namespace {
bool IsDelim(char c) { return kPathDelims.find(c) != std::string_view::npos; }

size_t LastDelim(std::string_view path) { return path.find_last_of(kPathDelims); }

// Position of the extension's dot in the last component, or npos.
size_t ExtDot(std::string_view path) {
  size_t d = LastDelim(path);
  size_t dot = path.find_last_of('.');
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
  return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

std::string AbsolutePath(std::string_view path) {
  if (path.empty()) return {};
  std::error_code ec;
  std::string p = std::filesystem::absolute(Utf8Path(path), ec).lexically_normal().string();
  while (p.size() > 1 && p.back() == kPathDelim) p.pop_back();
  return p;
}

std::string RelativePath(std::string_view path, std::string_view base) {
  std::error_code ec;
  fs::path rel = Utf8Path(path).lexically_normal().lexically_relative(Utf8Path(base).lexically_normal());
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
