// What the reliability tests share: snapshots of a tree, vexmigrate runs as child processes
// (with extra environment, killable), and the check of the promise made to the user after a
// run that may have been interrupted anywhere.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace vex::test {

// Every regular file below a folder: path relative to it -> bytes.
using TTree = std::map<std::string, std::string>;
TTree Snapshot(const std::filesystem::path& root);
void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to);

// A vexmigrate process with its standard output and error in one file.
class TChild {
 public:
  // With a memory limit (bytes of address space; 0 for none) the process fails to allocate
  // past it, so runaway memory shows as a failed run rather than a stalled machine.
  TChild(const std::vector<std::string>& args, const std::vector<std::string>& env, std::filesystem::path outputFile,
         std::size_t memoryLimit = 0);
  ~TChild();
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  void Kill();
  // Waits for the end: the exit status, or -1 when a signal ended it.  A process still running
  // after `timeout` is killed and gives kHung.
  static constexpr int kHung = -2;
  int Wait(std::chrono::seconds timeout = std::chrono::seconds(600));
  std::string Output() const;

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  std::filesystem::path output_;
};

struct TRunResult {
  int Status = 0;  // -1 when a signal ended the run, TChild::kHung when it did not end in time
  std::string Output;
};
struct TRunLimits {
  std::chrono::seconds Timeout{600};
  std::size_t MemoryLimit = 0;
};
// Runs vexmigrate to its end; `env` holds NAME=value entries added to the environment.
TRunResult RunVexmigrate(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                         const TRunLimits& limits = {});

// A small memory file system mounted for the test (needs the privilege to mount).
class TTmpfs {
 public:
  explicit TTmpfs(std::filesystem::path where) : path_(std::move(where)) { std::filesystem::create_directories(path_); }
  ~TTmpfs();
  TTmpfs(const TTmpfs&) = delete;
  TTmpfs& operator=(const TTmpfs&) = delete;
  // Mounts (or remounts) it with this size; false when mounting is not permitted.
  bool Mount(std::size_t kib, bool readOnly = false);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
};

// The convert command line the tests use on a folder.
std::vector<std::string> ConvertArgs(const std::filesystem::path& dir);

// After a run that may have stopped anywhere, with `before` the tree it started from and
// `converted` the tree a whole run makes: every original is its old bytes or its converted
// bytes, never anything in between; where one changed, the undo file lists it with a backup
// of its old bytes, and a restore brings every original back byte for byte; nothing else
// appeared but the backup folder, the log and, after a kill, the lock file, hidden temporary
// files of an unfinished replace and a hidden staging folder's files.  Returns how many such
// temporary files were left.
// The backup folder is RBackup in the tree unless given.
int ExpectNothingLost(const std::filesystem::path& dir, const TTree& before, const TTree& converted,
                      std::filesystem::path backupDir = {});

// Whether a folder holds a hidden staging folder (made when the temporary folder is on another
// file system than the files).
bool HasStagingFolder(const std::filesystem::path& dir);

// Whether the tree holds the converted bytes for every original.
bool AllConverted(const std::filesystem::path& dir, const TTree& before, const TTree& converted);

}  // namespace vex::test
