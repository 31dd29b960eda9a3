#include "wizard/run_progress.h"

#include <QApplication>
#include <QProgressDialog>

#include "support/path_utils.h"
#include "wizard/wizard_texts.h"

namespace vex {

namespace {
// Runs that end sooner than this never show the dialog.
constexpr int kShowAfterMs = 700;
}  // namespace

TRunProgress::TRunProgress(QString title) : FTitle(std::move(title)) {}

TRunProgress::~TRunProgress() = default;

void TRunProgress::Step(std::size_t index, std::size_t count, const std::string& fileName) {
  // The last file known so far: the run ends soon after, and the outcome box that follows
  // must not sit beside a stale dialog.  A form file found in that unit brings it back.
  if (index + 1 >= count) {
    Close();
    return;
  }
  if (!FDialog || index == 0) {
    // The run cannot be cancelled half-way: the dialog has no Cancel button.
    FDialog = std::make_unique<QProgressDialog>(QString(), QString(), 0, 1, QApplication::activeWindow());
    FDialog->setWindowTitle(FTitle);
    FDialog->setWindowModality(Qt::ApplicationModal);
    FDialog->setMinimumDuration(kShowAfterMs);
    FDialog->setAutoClose(false);
    FDialog->setAutoReset(false);
    FDialog->setValue(0);
  }
  // The file list grows while units name their forms, so the range follows the count.
  FDialog->setMaximum(static_cast<int>(count));
  FDialog->setLabelText(QString::fromUtf8(wiztext::ConvertingFile)
                            .arg(QString::fromStdString(ExtractFileName(fileName))));
  // A modal progress dialog lets queued paint events run as its value moves.
  FDialog->setValue(static_cast<int>(index));
}

void TRunProgress::Close() { FDialog.reset(); }

}  // namespace vex
