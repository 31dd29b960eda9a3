// The dialog services of a desktop session: Qt message boxes, file and folder dialogs, the
// save-warning form, the desktop's "open" for files and the application's wait cursor.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <string_view>

#include "host/dialog_services.h"

class QApplication;

namespace vex {

class TQtDialogServices : public IDialogServices {
 public:
  TModalResult MessageBox(std::string_view title, std::string_view text, TMsgDlgType type,
                          TMsgDlgButtons buttons) override;
  std::optional<std::string> OpenFile(const TOpenFileRequest& request) override;
  std::optional<std::string> SelectDirectory(const TSelectDirectoryRequest& request) override;
  TSaveWarnAnswer SaveWarnDialog(const TSaveWarnRequest& request) override;
  bool ShellOpen(std::string_view fileName) override;
  void SetWaitCursor(bool busy) override;
};

// A desktop session of this process: its Qt application (one at a time per process) and the
// dialog services on it.
class TQtDesktop {
 public:
  explicit TQtDesktop(std::string applicationName);
  ~TQtDesktop();
  TQtDesktop(const TQtDesktop&) = delete;
  TQtDesktop& operator=(const TQtDesktop&) = delete;

  IDialogServices& Dialogs() { return FDialogs; }

 private:
  // QApplication keeps the argument count and vector it was given for its whole life.
  std::string FName;
  int FArgc = 1;
  char* FArgv[2];
  std::unique_ptr<QApplication> FApp;
  TQtDialogServices FDialogs;
};

// The name filters of a file dialog for a filter written as "Text|patterns|Text|patterns"
// (patterns separated by ';'): one "Text (patterns)" entry per pair, with "*.*" standing for
// every file as it does on Windows.
QStringList QtNameFilters(std::string_view filter);

}  // namespace vex
