#include "support/file_utils.h"

#include "support/path_utils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include <atomic>

namespace fs = std::filesystem;

namespace vex {

namespace {
// A name beside `path` for the bytes that will replace it.
fs::path SiblingTempName(const fs::path& path) {
  static std::atomic<unsigned> serial{0};
  return path.parent_path() /
         ("." + path.filename().string() + ".vextmp" + std::to_string(getpid()) + "_" + std::to_string(++serial));
}
}  // namespace

bool ForceFolders(std::string_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
  return !ec && fs::is_directory(fs::path(path), ec);
}

std::string AllocateTempFolder(std::string_view prefix, unsigned counter) {
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec || tmp.empty()) return {};
  std::string pre(prefix.substr(0, 3));
  // The counter runs through the 16-bit unique numbers, as the temporary-name scheme does.
  for (unsigned tries = 0; tries < 0x10000; ++tries, ++counter) {
    if ((counter & 0xFFFF) == 0) counter = 1;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", counter & 0xFFFF);
    fs::path candidate = tmp / (pre + hex);
    if (fs::exists(candidate, ec)) continue;
    if (fs::create_directory(candidate, ec) && !ec) return candidate.string();
    if (!fs::exists(candidate, ec)) return {};
  }
  return {};
}

void ClearFolder(std::string_view folder) {
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

bool DeleteFolder(std::string_view folder) {
  if (folder.empty()) return false;
  ClearFolder(folder);
  std::error_code ec;
  return fs::remove(fs::path(folder), ec) && !ec;
}

bool CopyFolder(std::string_view source, std::string_view target) {
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(source), ec), end; !ec && it != end; it.increment(ec)) {
    fs::path dest = fs::path(target) / it->path().filename();
    if (it->is_directory(ec)) {
      if (!fs::is_directory(dest, ec) && !ForceFolders(dest.string())) return true;
      CopyFolder(it->path().string(), dest.string());
    } else if (!CopyFileOver(it->path().string(), dest.string())) {
      return true;  // the first failed file stops this folder
    }
  }
  return true;
}

bool CopyFileOver(std::string_view source, std::string_view target) {
  std::error_code ec;
  fs::path dest(target);
  fs::path tmp = SiblingTempName(dest);
  if (!fs::copy_file(fs::path(source), tmp, fs::copy_options::overwrite_existing, ec) || ec) {
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, dest, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(tmp, ignored);
    return false;
  }
  return true;
}

std::optional<std::string> ReadWholeFile(std::string_view path) {
  std::ifstream in{fs::path(path), std::ios::binary};
  if (!in) return std::nullopt;
  std::string data;
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  if (size > 0) {
    data.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(data.data(), size);
    if (!in) return std::nullopt;
  }
  return data;
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes) {
  fs::path dest(path);
  fs::path tmp = SiblingTempName(dest);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(tmp, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, dest, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(tmp, ignored);
    return false;
  }
  return true;
}

}  // namespace vex
