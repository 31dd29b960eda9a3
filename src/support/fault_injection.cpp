#include "support/fault_injection.h"

#include "support/native_files.h"
#include "support/platform.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vex {

namespace {

struct TFaultPlan {
  unsigned long FailAt = 0;  // 0: never
  bool Abort = false;
  bool Gone = false;  // every operation from FailAt on fails
  std::string TraceFile;
};

TFaultPlan ReadPlan() {
  TFaultPlan plan;
  if (const std::string at = EnvironmentValue("VEX_FAULT_AT"); !at.empty()) {
    char* rest = nullptr;
    plan.FailAt = std::strtoul(at.c_str(), &rest, 10);
    plan.Abort = rest && std::strcmp(rest, ":abort") == 0;
    plan.Gone = rest && std::strcmp(rest, ":gone") == 0;
  }
  plan.TraceFile = EnvironmentValue("VEX_FAULT_TRACE");
  return plan;
}

void Trace(const std::string& traceFile, unsigned long n, std::string_view operation, std::string_view path) {
  // One write per line, appended, so the line is complete even if the process dies next.
  native::AppendToFile(traceFile, std::to_string(n) + '\t' + std::string(operation) + '\t' + std::string(path) + '\n');
}

}  // namespace

bool FileOperationAllowed(std::string_view operation, std::string_view path) {
  // The plan and the count belong to the process as a whole: the point of the hook is to
  // number every file operation the product makes, whoever makes it.
  static const TFaultPlan plan = ReadPlan();
  static std::atomic<unsigned long> count{0};
  unsigned long n = ++count;
  if (!plan.TraceFile.empty()) Trace(plan.TraceFile, n, operation, path);
  if (plan.FailAt == 0 || n < plan.FailAt || (n > plan.FailAt && !plan.Gone)) return true;
  if (plan.Abort) KillCurrentProcess();
  errno = EIO;
  return false;
}

void RunBeforeReplaceHook() {
  if (const std::string command = EnvironmentValue("VEX_BEFORE_REPLACE"); !command.empty()) {
    [[maybe_unused]] const int status = std::system(command.c_str());
  }
}

}  // namespace vex
