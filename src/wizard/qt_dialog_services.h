// The dialog services of a desktop session: Qt message boxes, file and folder dialogs, the
// save-warning form, the desktop's "open" for files and the application's wait cursor.
#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

#include "host/dialog_services.h"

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

// The name filters of a file dialog for a filter written as "Text|patterns|Text|patterns"
// (patterns separated by ';'): one "Text (patterns)" entry per pair, with "*.*" standing for
// every file as it does on Windows.
QStringList QtNameFilters(std::string_view filter);

}  // namespace vex
