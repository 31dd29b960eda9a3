#include "support/background_writer.h"

#include "support/native_files.h"

namespace vex {

namespace {
constexpr std::size_t kBatchBytes = 1u << 20;
constexpr std::size_t kMaxWaitingBatches = 4;
}  // namespace

TBackgroundFileWriter::TBackgroundFileWriter(std::string_view path) : FFile(path), FWriter([this] { Write(); }) {}

TBackgroundFileWriter::~TBackgroundFileWriter() {
  {
    std::lock_guard lock(FMutex);
    FWaiting.clear();  // no Commit: nothing more is written
  }
  Stop();
}

void TBackgroundFileWriter::Append(std::string bytes) {
  if (bytes.empty()) return;
  FBatchBytes += bytes.size();
  FBatch.push_back(std::move(bytes));
  if (FBatchBytes >= kBatchBytes) HandOver();
}

void TBackgroundFileWriter::HandOver() {
  if (FBatch.empty()) return;
  {
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return FWaiting.size() < kMaxWaitingBatches; });
    FWaiting.push_back(std::move(FBatch));
  }
  FChanged.notify_all();
  FBatch.clear();
  FBatchBytes = 0;
}

void TBackgroundFileWriter::Write() {
  // The file this one replaces goes from the cache now, while the caller works: the rename
  // that replaces it then has little left to free.
  native::ForgetCachedContent(FFile.Target());
  std::unique_lock lock(FMutex);
  for (;;) {
    FChanged.wait(lock, [this] { return FStopping || !FWaiting.empty(); });
    if (FWaiting.empty()) return;
    const TBatch batch = std::move(FWaiting.front());
    FWaiting.pop_front();
    lock.unlock();
    FChanged.notify_all();
    for (const std::string& piece : batch) FFile.Append(piece);  // a failure fails the later ones and the commit
    // Written out while the caller works, not all at once by a flush of the volume later.
    FFile.StartWriteBack();
    lock.lock();
  }
}

void TBackgroundFileWriter::Stop() {
  if (!FWriter.joinable()) return;
  {
    std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FChanged.notify_all();
  FWriter.join();
}

bool TBackgroundFileWriter::Commit(TFlush flush) {
  HandOver();
  Stop();
  return FFile.Commit(flush);
}

}  // namespace vex
