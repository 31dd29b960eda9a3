/*
 * Runs vexmigrate as a child process and checks a folder afterwards against two snapshots, the
 * tree before the run and the tree a whole run makes. RunVexmigrate drives one TChild: the
 * constructor forks, Wait reaps the process and keeps its status, and Output reads the file both
 * streams went to. ExpectNothingLost follows each changed original through the undo file to its
 * backup, then starts a restore with RunVexmigrate. That restore rewrites the folder, so
 * AllConverted has to be asked before it.
 */
#include "run_checks.h"

#include "common/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vex::test {

namespace fs = std::filesystem;

TTree Snapshot(const fs::path& root) {
  TTree tree;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && !e.is_symlink()) tree[fs::relative(e.path(), root).string()] = ReadFile(e.path());
  return tree;
}

void CopyTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

TChild::TChild(const std::vector<std::string>& args, const std::vector<std::string>& env, fs::path outputFile,
               std::size_t memoryLimit)
    : output_(std::move(outputFile)) {
  std::vector<std::string> argv{VexmigrateExe().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  for (auto& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  // The given entries replace inherited ones of the same name.
  std::vector<std::string> envStrings(env);
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const auto sameName = [&](const std::string& given) {
      // Both prefixes keep the '=', so only whole names match: a given A=1 replaces an inherited
      // A=2 but not AB=2, as "A=" differs from "AB=".
      return entry.substr(0, entry.find('=') + 1) == std::string_view(given).substr(0, given.find('=') + 1);
    };
    if (std::none_of(env.begin(), env.end(), sameName)) envStrings.emplace_back(entry);
  }
  std::vector<char*> cenv;
  for (auto& e : envStrings) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    int fd = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    if (memoryLimit > 0) {
      const rlimit limit{memoryLimit, memoryLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    execve(cargs[0], cargs.data(), cenv.data());
    // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied from
    // the parent, and Wait then returns 127.
    _exit(127);
  }
  if (pid_ < 0) throw std::runtime_error("fork failed");
}

TChild::~TChild() {
  if (pid_ > 0) {
    Kill();
    Wait();
  }
}

void TChild::Kill() {
  // kill with pid -1 would signal every process the test may reach, hence the guard. The process
  // is not reaped here; Wait does that.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

int TChild::Wait(std::chrono::seconds timeout) {
  bool hung = false;
  if (pid_ > 0) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      // WNOHANG gives 0 while the child runs, which leads to the short sleep. After a timeout kill
      // the loop goes on until the child is reaped, so no zombie stays.
      const pid_t done = waitpid(pid_, &status_, WNOHANG);
      if (done == pid_ || (done < 0 && errno != EINTR)) break;
      if (!hung && std::chrono::steady_clock::now() > deadline) {
        hung = true;
        ::kill(pid_, SIGKILL);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Once reaped, the number may be given to another process, so Kill must not use it again. A
    // later Wait decodes the stored status_.
    pid_ = -1;
  }
  if (hung) return kHung;
  // A Windows program (under Wine) killed by the fault hook ends with the status of a kill -9.
  if (UnderWine() && WIFEXITED(status_) && WEXITSTATUS(status_) == 137) return -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string TChild::Output() const { return fs::exists(output_) ? UnixPaths(ReadFile(output_)) : std::string(); }

TRunResult RunVexmigrate(const std::vector<std::string>& args, const std::vector<std::string>& env,
                         const TRunLimits& limits) {
  char name[] = "/tmp/vexrun-XXXXXX";
  int fd = mkstemp(name);
  if (fd >= 0) ::close(fd);
  TRunResult result;
  {
    TChild child(args, env, name, limits.MemoryLimit);
    result.Status = child.Wait(limits.Timeout);
    result.Output = child.Output();
  }
  ::unlink(name);
  return result;
}

TTmpfs::~TTmpfs() {
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

bool TTmpfs::Mount(std::size_t kib, bool readOnly) {
  const std::string options = "size=" + std::to_string(kib) + "k";
  // A second call changes the mounted file system in place: Mount(64) then Mount(64, true) passes
  // MS_RDONLY with MS_REMOUNT and keeps the files.
  const unsigned long flags = (readOnly ? MS_RDONLY : 0) | (mounted_ ? MS_REMOUNT : 0);
  if (::mount("tmpfs", path_.c_str(), "tmpfs", flags, options.c_str()) != 0) return false;
  mounted_ = true;
  return true;
}

std::vector<std::string> ConvertArgs(const fs::path& dir) {
  return {"convert", "--from", "BDE", "--dir", dir.string(), "--subdirs", "--quiet"};
}

namespace {

std::map<std::string, std::string> ReadUndoFile(const fs::path& undo) {
  std::map<std::string, std::string> entries;
  std::string text = UnixPaths(ReadFile(undo));
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() : end + 2;
    size_t eq = line.find('=');
    // Splits at the first '=', so "a=b=c" gives "a" -> "b=c". Of two lines with one name the first
    // counts.
    if (eq != std::string::npos) entries.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  return entries;
}

}  // namespace

bool HasStagingFolder(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_directory() && e.path().filename().string().starts_with(".$DS")) return true;
  return false;
}

bool AllConverted(const fs::path& dir, const TTree& before, const TTree& converted) {
  for (const auto& [rel, bytes] : before) {
    // at() throws for a name that `converted` lacks, so both trees need the same originals. A
    // missing file gives false, and extra files are not looked at.
    std::error_code ec;
    if (!fs::is_regular_file(dir / rel, ec) || ReadFile(dir / rel) != converted.at(rel)) return false;
  }
  return true;
}

int ExpectNothingLost(const fs::path& dir, const TTree& before, const TTree& converted, fs::path backupDir) {
  if (backupDir.empty()) backupDir = dir / "RBackup";
  // The hidden sibling a replace writes before renaming it: ".<name>.vextmp<pid>_<n>".
  const auto isTemporaryName = [](const std::string& name) {
    // For ".Main.pas.vextmp12_3" mark is 9, and from 16 on only digits and '_' follow, so it
    // counts as temporary.
    const std::size_t mark = name.rfind(".vextmp");
    return name.starts_with('.') && mark != std::string::npos && mark > 1 &&
           name.find_first_not_of("0123456789_", mark + 7) == std::string::npos;
  };
  // The hidden staging folder a run makes beside the files when the temporary folder is on
  // another file system: ".$DS<hex>".
  const auto inStagingFolder = [](const std::string& rel) {
    const std::string first = rel.substr(0, rel.find('/'));
    return first.size() > 4 && first.starts_with(".$DS") &&
           first.find_first_not_of("0123456789ABCDEF", 4) == std::string::npos;
  };
  int leftovers = 0;
  std::vector<std::string> changed;
  for (const auto& [rel, old] : before) {
    std::string now = ReadFile(dir / rel);
    EXPECT_TRUE(now == old || now == converted.at(rel)) << rel << " is neither its old nor its converted content";
    // A file whose conversion leaves its bytes as they were never enters `changed` and needs no
    // undo entry.
    if (now != old) changed.push_back(rel);
  }
  for (const auto& [rel, bytes] : Snapshot(dir)) {
    if (before.contains(rel) || rel.starts_with("RBackup/") || rel == "Wiz_Log.txt" || rel == "Wiz_Report.md" ||
        rel == ".vexmigrate.lock")
      continue;
    if (isTemporaryName(fs::path(rel).filename().string()) || inStagingFolder(rel)) {
      ++leftovers;
      continue;
    }
    ADD_FAILURE() << "unexpected file in the tree: " << rel;
  }
  // A run stopped before its first replacement owes no undo file, and there is nothing to restore.
  if (changed.empty()) return leftovers;

  const fs::path undo = backupDir / "RExpert.reu";
  if (!fs::exists(undo)) {
    ADD_FAILURE() << "originals changed but there is no undo file";
    return leftovers;
  }
  const auto entries = ReadUndoFile(undo);
  for (const std::string& rel : changed) {
    // The lookup is by exact text, so `dir` must be spelled as the undo file spells it.
    auto entry = entries.find((dir / rel).string());
    if (entry == entries.end()) {
      ADD_FAILURE() << rel << " changed but is not in the undo file";
      continue;
    }
    EXPECT_TRUE(fs::exists(entry->second) && ReadFile(entry->second) == before.at(rel)) << "backup of " << rel;
  }
  TRunResult restore = RunVexmigrate({"restore", undo.string()});
  EXPECT_EQ(restore.Status, 0) << restore.Output;
  for (const auto& [rel, old] : before) EXPECT_EQ(ReadFile(dir / rel), old) << rel << " after the restore";
  return leftovers;
}

}  // namespace vex::test
