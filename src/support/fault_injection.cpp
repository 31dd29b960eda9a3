#include "support/fault_injection.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace vex {

namespace {

struct TFaultPlan {
  unsigned long FailAt = 0;  // 0: never
  bool Abort = false;
  std::string TraceFile;
};

TFaultPlan ReadPlan() {
  TFaultPlan plan;
  if (const char* at = std::getenv("VEX_FAULT_AT"); at && *at) {
    char* rest = nullptr;
    plan.FailAt = std::strtoul(at, &rest, 10);
    plan.Abort = rest && std::strcmp(rest, ":abort") == 0;
  }
  if (const char* trace = std::getenv("VEX_FAULT_TRACE"); trace && *trace) plan.TraceFile = trace;
  return plan;
}

void Trace(const std::string& traceFile, unsigned long n, std::string_view operation, std::string_view path) {
  // One write per line with O_APPEND, so the line is complete even if the process dies next.
  int fd = ::open(traceFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string line = std::to_string(n) + '\t' + std::string(operation) + '\t' + std::string(path) + '\n';
  [[maybe_unused]] ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace

bool FileOperationAllowed(std::string_view operation, std::string_view path) {
  // The plan and the count belong to the process as a whole: the point of the hook is to
  // number every file operation the product makes, whoever makes it.
  static const TFaultPlan plan = ReadPlan();
  static std::atomic<unsigned long> count{0};
  unsigned long n = ++count;
  if (!plan.TraceFile.empty()) Trace(plan.TraceFile, n, operation, path);
  if (n != plan.FailAt) return true;
  if (plan.Abort) {
    std::raise(SIGKILL);
    std::_Exit(137);
  }
  errno = EIO;
  return false;
}

void RunBeforeReplaceHook() {
  if (const char* command = std::getenv("VEX_BEFORE_REPLACE"); command && *command) {
    [[maybe_unused]] const int status = std::system(command);
  }
}

}  // namespace vex
