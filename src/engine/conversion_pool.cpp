#include "engine/conversion_pool.h"

#include "engine/expert_res.h"
#include "support/errors.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace vex {

namespace {
// Files and bytes kept in flight: enough to keep every worker busy, little enough that the
// run's memory stays a small multiple of its largest file.
constexpr std::size_t kJobsPerWorker = 16;
constexpr std::size_t kBytesInFlight = 8u << 20;

// A failure is kept with its file and raised when the run takes that file, in the run's order.
void Convert(const TConversionPool::TConvert& Convert, TFileConversion& Job, TFormParser& Parser) {
  if (Job.Error) return;
  try {
    Convert(Job, Parser);
  } catch (const std::bad_alloc&) {
    // A file too large for the memory: said with its name, not as a bare "std::bad_alloc".
    std::string().swap(Job.Original.Bytes);
    std::string().swap(Job.Staged);
    Job.Error = std::make_exception_ptr(EFileError(std::string(res::sOutOfMemory), Job.FileName));
  } catch (...) {
    Job.Error = std::current_exception();
  }
}
}  // namespace

TConversionPool::TConversionPool(std::vector<TFormParser*> Parsers, TConvert Convert) : FConvert(std::move(Convert)) {
  assert(!Parsers.empty());
  if (Parsers.size() == 1) {
    FInline = Parsers.front();
    return;
  }
  for (TFormParser* parser : Parsers) FWorkers.emplace_back([this, parser] { Work(*parser); });
}

TConversionPool::~TConversionPool() {
  {
    std::lock_guard lock(FMutex);
    FStop = true;
  }
  FWork.notify_all();
  for (std::thread& worker : FWorkers) worker.join();
}

unsigned TConversionPool::WorkerCount(unsigned Jobs) {
  if (Jobs > 0) return Jobs;
  // Beyond about eight workers the run's own thread, which does every file operation, is the
  // limit, while each worker still costs its parser and its allocator arena in memory.
  constexpr unsigned kDefaultMaxWorkers = 8;
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores, 1u, kDefaultMaxWorkers);
}

bool TConversionPool::WantsMore() const {
  const std::size_t workers = FWorkers.empty() ? 1 : FWorkers.size();
  return FJobs.empty() || (FJobs.size() < kJobsPerWorker * workers && FBytesInFlight < kBytesInFlight);
}

void TConversionPool::Submit(std::unique_ptr<TFileConversion> Job) {
  bool wake;
  {
    std::lock_guard lock(FMutex);
    FBytesInFlight += Job->Size;
    FJobs.push_back(std::move(Job));
    wake = FIdleWorkers > 0;
  }
  if (wake) FWork.notify_one();
}

std::unique_ptr<TFileConversion> TConversionPool::Take() {
  std::unique_lock lock(FMutex);
  assert(!FJobs.empty());
  if (FInline) {
    Convert(FConvert, *FJobs.front(), *FInline);
  } else {
    FTaking = true;
    FDone.wait(lock, [this] { return FJobs.front()->Done; });
    FTaking = false;
    --FNextToStart;
  }
  std::unique_ptr<TFileConversion> job = std::move(FJobs.front());
  FJobs.pop_front();
  FBytesInFlight -= job->Size;
  return job;
}

void TConversionPool::Work(TFormParser& Parser) {
  std::unique_lock lock(FMutex);
  for (;;) {
    if (!FStop && FNextToStart == FJobs.size()) {
      ++FIdleWorkers;
      FWork.wait(lock, [this] { return FStop || FNextToStart < FJobs.size(); });
      --FIdleWorkers;
    }
    if (FStop) return;
    TFileConversion& job = *FJobs[FNextToStart++];
    lock.unlock();
    Convert(FConvert, job, Parser);
    lock.lock();
    job.Done = true;
    // Only the oldest job ends the run's wait.
    if (FTaking && &job == FJobs.front().get()) FDone.notify_one();
  }
}

}  // namespace vex
