// A file written in pieces under TAtomicFileWriter's rules, the pieces written on a thread of
// its own: the caller goes on with its work while the disk takes them.  Pieces are handed over
// in batches of a megabyte or so, not one by one (waking the writer costs a system call), and
// at most a few batches wait; beyond that Append waits for the writer.
#pragma once

#include "support/file_utils.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vex {

class TBackgroundFileWriter {
 public:
  // Makes the temporary file beside `path` here, on the caller's thread.
  explicit TBackgroundFileWriter(std::string_view path);
  // Without a Commit the temporary file is removed.
  ~TBackgroundFileWriter();
  TBackgroundFileWriter(const TBackgroundFileWriter&) = delete;
  TBackgroundFileWriter& operator=(const TBackgroundFileWriter&) = delete;

  // A failure stays with the writer, for Commit.
  void Append(std::string bytes);
  // Once every piece is written: TAtomicFileWriter::Commit, false (errno) when a piece failed.
  bool Commit(TFlush flush);

 private:
  void Write();
  void Stop();

  using TBatch = std::vector<std::string>;
  void HandOver();

  TAtomicFileWriter FFile;
  TBatch FBatch;  // the caller's, not handed over yet
  std::size_t FBatchBytes = 0;
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<TBatch> FWaiting;  // in order
  bool FStopping = false;
  std::thread FWriter;
};

}  // namespace vex
