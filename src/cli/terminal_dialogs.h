// The dialog services of the command line: messages go to the terminal, the save-warning
// question is asked there and answered on standard input.  There is no file or folder picker
// on the terminal: those report a cancel.
#pragma once

#include <iosfwd>
#include <string>

#include "host/dialog_services.h"

namespace vex {

class TTerminalDialogs final : public IDialogServices {
 public:
  // Questions are read from `in`; information goes to `out`, warnings and errors to `err`.
  TTerminalDialogs(std::istream& in, std::ostream& out, std::ostream& err) : FIn(in), FOut(out), FErr(err) {}

  TModalResult MessageBox(std::string_view title, std::string_view text, TMsgDlgType type,
                          TMsgDlgButtons buttons) override;
  std::optional<std::string> OpenFile(const TOpenFileRequest&) override { return std::nullopt; }
  std::optional<std::string> SelectDirectory(const TSelectDirectoryRequest&) override { return std::nullopt; }
  // "Continue? [y]es, [n]o, [a]lways (yes, and do not ask again):"; the end of the input is No.
  // With Action set, the question says that instead of the dialog's question and note, which
  // speak of an IDE's project and forms.
  TSaveWarnAnswer SaveWarnDialog(const TSaveWarnRequest& request) override;
  std::string Action;
  bool ShellOpen(std::string_view fileName) override;
  void SetWaitCursor(bool) override {}

 private:
  std::istream& FIn;
  std::ostream& FOut;
  std::ostream& FErr;
};

}  // namespace vex
