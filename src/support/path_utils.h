// Path helpers.  Paths use the native separator ('/'; '\' on Windows, where '/' separates
// too); paths read from Delphi files may use '\', which ToNativePath turns into the native
// one.  File names follow the Delphi rules (the extension is the part from the last '.' of the
// last path component).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vex {

#ifdef _WIN32
inline constexpr char kPathDelim = '\\';
inline constexpr std::string_view kPathDelims = "\\/";
#else
inline constexpr char kPathDelim = '/';
inline constexpr std::string_view kPathDelims = "/";
#endif

// A std::filesystem path of UTF-8 text.  Every path of text goes through here, never through
// std::filesystem::path(std::string): on Windows that reads the text in the C library's code
// page, one byte per character, while path::string() writes UTF-8 (GCC's library), so a name
// with a character outside ASCII would not survive the trip.  (On POSIX the two are the same.)
inline std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// Joins a folder and a name with exactly one separator: the folder, a separator unless the
// folder is empty or already ends in one, then the name without its first character when the
// name is at least two characters long and starts with a separator.
std::string CombinePath(std::string_view folder, std::string_view name);
std::string ToNativePath(std::string_view path);             // '\' and '/' -> kPathDelim
std::string ExtractFileName(std::string_view path);          // after the last separator
std::string ExtractFilePath(std::string_view path);          // up to and with the last separator
std::string ExtractFileExt(std::string_view path);           // ".pas", or empty
std::string ChangeFileExt(std::string_view path, std::string_view ext);
// Unit1.pas -> Unit1.~pas, Makefile -> Makefile.~, "a." -> "a.~"
std::string MakeBackupFileName(std::string_view path);
// The path with '/' between its parts, as RelativePath writes it (on Windows '\' turns to '/').
std::string GenericPath(std::string_view path);
// Whether the file lies below the folder, both absolute.
bool LiesBelow(std::string_view FileName, std::string_view Folder);
// The path made absolute against the current folder, normalised, without a trailing separator.
std::string AbsolutePath(std::string_view path);
// The path of `path` relative to the folder `base` ("sub/Unit1.pas", or "../x/y.dfm").
std::string RelativePath(std::string_view path, std::string_view base);
// Finds `path` the way Windows would, without regard to case, and returns it spelled as on
// disk: on a case-sensitive file system, when no file of that exact name exists, each
// component is matched inside its folder; on Windows the file system finds it and tells its
// spelling.  Returns the input when nothing matches.
std::string ResolvePathCase(std::string_view path);
bool FileExists(std::string_view path);       // a regular file (or link to one)
// FileExists, and the file's name is spelled exactly so on disk (Windows finds a file by a
// name in any case).
bool FileExistsAsSpelled(std::string_view path);
bool DirectoryExists(std::string_view path);

}  // namespace vex
