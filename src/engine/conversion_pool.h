// Converts the files of a replace run on several cores while the run keeps its order.  The run
// submits its files in list order; workers read, convert and stage them, each with a form parser
// of its own; the run takes the results back in the same order.  The workers touch nothing but
// the file they were given and its own staged copy, and only after the run has asked for those
// operations on its thread (the fault-injection count); every other file operation, each log
// line and list entry happens on the run's thread, in the order a single thread gives them, so a
// run on many cores writes exactly what a run on one core writes.
#pragma once

#include "engine/migration_report.h"
#include "support/file_utils.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vex {

class TFormParser;

// One file of the run on its way through the pool.
struct TFileConversion {
  std::string FileName;
  std::string StagedFileName;  // where a changed file is staged; empty when nothing is (dry run)
  std::size_t Size = 0;        // the file's size when submitted: the pool's count of bytes in flight
  TOriginalFile Original;      // the file as read (its bytes are dropped once converted)
  std::exception_ptr Error;    // reading or converting failed: raised when the run takes it
  std::exception_ptr StagingError;  // the staged copy's folder could not be made: raised if it is needed
  int StagingErrno = 0;        // why writing the staged copy failed; 0 when it did not
  int Changes = 0;             // changes made, as the log reports them
  bool Stage = false;          // the converted file differs: it goes to the staging folder
  std::string Staged;          // the converted file's bytes, until they are staged
  std::uint64_t OriginalHash = 0, ConvertedHash = 0;  // ContentHash of both, when staged
  std::vector<std::string> Forms;  // form files that a unit's resource directives name
  TFileReport Report;              // what the conversion did, when the run reports it
  TRenderedFile RenderedReport;    // the same as the report writes it
  std::string Diff;                // the file's part of the run's diff, when the run collects one
  bool Done = false;
};

class TConversionPool {
 public:
  using TConvert = std::function<void(TFileConversion& Job, TFormParser& Parser)>;

  // Parsers: one per worker; a single parser converts on the caller's thread, in Take.
  TConversionPool(std::vector<TFormParser*> Parsers, TConvert Convert);
  ~TConversionPool();
  TConversionPool(const TConversionPool&) = delete;
  TConversionPool& operator=(const TConversionPool&) = delete;

  // Whether the run should read and submit another file now: a few files per worker are kept
  // in flight, within a byte budget, so memory stays bounded whatever the tree.  Depends only on
  // what was submitted and taken, never on timing, so the run's file operations come in the
  // same order in every run.
  bool WantsMore() const;
  void Submit(std::unique_ptr<TFileConversion> Job);
  // The oldest submitted file, converted.  Precondition: something was submitted.
  std::unique_ptr<TFileConversion> Take();

  // Workers for a run: Jobs, or for Jobs 0 one per core up to eight.
  static unsigned WorkerCount(unsigned Jobs);

 private:
  void Work(TFormParser& Parser);

  TConvert FConvert;
  TFormParser* FInline = nullptr;  // the caller's parser when there are no workers
  std::vector<std::thread> FWorkers;
  std::deque<std::unique_ptr<TFileConversion>> FJobs;  // submitted, in order
  std::size_t FNextToStart = 0;                         // index into FJobs of the next job to convert
  std::size_t FBytesInFlight = 0;
  std::mutex FMutex;
  std::condition_variable FWork, FDone;
  std::size_t FIdleWorkers = 0;  // workers waiting for a job: only they need a signal
  bool FTaking = false;          // the run waits in Take for the oldest job
  bool FStop = false;
};

}  // namespace vex
