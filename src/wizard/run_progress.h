// The progress dialog of a replace run: it follows the run's files and comes up only when the
// run lasts longer than a moment, so short runs show just the wait cursor.
#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <string>

class QProgressDialog;

namespace vex {

class TRunProgress {
 public:
  // `title` is the window title (the options' caption).
  explicit TRunProgress(QString title);
  ~TRunProgress();
  TRunProgress(const TRunProgress&) = delete;
  TRunProgress& operator=(const TRunProgress&) = delete;

  // Called before file `index` of `count` is converted (the count grows as units name their
  // forms).
  void Step(std::size_t index, std::size_t count, const std::string& fileName);
  // Takes the dialog down (also done when the object goes).
  void Close();

 private:
  QString FTitle;
  std::unique_ptr<QProgressDialog> FDialog;
};

}  // namespace vex
