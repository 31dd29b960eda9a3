// The dialogs and desktop services that the wizard and the expert use: message boxes, the
// open-file dialog, the folder picker, the save-warning dialog, "open with the shell" and the
// wait cursor.  One interface, two implementations: the Qt one (real dialogs, beside the
// wizard's forms) and TScriptedDialogs below, which answers from a queue and records every
// question so that tests can drive and check a flow.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// Icon of a message box.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message box, combined as a bit set.
enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbOpenReport = 1u << 7,  // the outcome box of a run that wrote a migration report
};
using TMsgDlgButtons = unsigned;

// How a modal dialog was closed.  mrCancel is also the answer to Escape and the close button.
enum class TModalResult { mrNone, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo, mrOpenReport };

// The open-file dialog's settings.  Filter is "Text|pattern[;pattern]|Text|pattern...",
// as in "Undo files (*.reu)|*.reu|All files (*.*)|*.*".
struct TOpenFileRequest {
  std::string Title;          // empty: the dialog's default title
  std::string Filter;
  std::string InitialDir;     // empty: the dialog's current folder
  std::string FileName;       // preselected file name, may be empty
  bool FileMustExist = true;  // with it, the folder must exist too
};

// The folder picker's settings (title "Select directory" in the wizard).
struct TSelectDirectoryRequest {
  std::string Title;
  std::string Root;       // empty: no root folder
  std::string Directory;  // preselected folder, may be empty
};

// The save-warning dialog: a Yes/No question with a note and the check box
// "&Don't ask me this again" (initially unticked).
struct TSaveWarnRequest {
  std::string Caption;   // the window title
  std::string Question;  // lblWarn
  std::string Note;      // lblNote
};
struct TSaveWarnAnswer {
  bool Yes = false;         // closed with "&Yes"; any other way of closing is No
  bool DontAskAgain = false;  // state of the check box when the dialog closed
};

class IDialogServices {
 public:
  virtual ~IDialogServices() = default;

  // A modal message box with the title (the options' Caption), the text, the icon and the
  // buttons; returns the button pressed (mrOk for a box that has only OK).
  virtual TModalResult MessageBox(std::string_view title, std::string_view text, TMsgDlgType type,
                                  TMsgDlgButtons buttons) = 0;
  // The open-file dialog; the chosen file's full path, or nullopt when the user cancelled.
  virtual std::optional<std::string> OpenFile(const TOpenFileRequest& request) = 0;
  // The folder picker; the chosen folder, or nullopt when the user cancelled.
  virtual std::optional<std::string> SelectDirectory(const TSelectDirectoryRequest& request) = 0;
  // The save-warning dialog shown modally.
  virtual TSaveWarnAnswer SaveWarnDialog(const TSaveWarnRequest& request) = 0;
  // Opens a file with the desktop's associated program; whether that could be started.
  virtual bool ShellOpen(std::string_view fileName) = 0;
  // Shows (true) or restores (false) the wait cursor.  Calls nest: the cursor comes back
  // after as many restores as shows.
  virtual void SetWaitCursor(bool busy) = 0;
};

// What one question or request looked like, as TScriptedDialogs recorded it.
struct TDialogRecord {
  enum class TKind { MessageBox, OpenFile, SelectDirectory, SaveWarn, ShellOpen, WaitCursor };
  TKind Kind{};
  std::string Title{};  // message box title, dialog title or caption
  std::string Text{};   // message box text, filter, save-warning question, file to open
  std::string Extra{};  // save-warning note, initial folder
  TMsgDlgType Type = TMsgDlgType::mtCustom;
  TMsgDlgButtons Buttons = 0;
  bool Busy = false;  // WaitCursor: shown or restored
};

// Answers questions from queues, in order, and records everything it was asked.  A box whose
// only button is OK is answered mrOk without taking an answer from the queue; any other
// question with no answer queued throws std::logic_error naming it, so a flow that asks more
// than a test expected fails loudly.
class TScriptedDialogs : public IDialogServices {
 public:
  void QueueMessageAnswer(TModalResult answer) { FMessageAnswers.push_back(answer); }
  void QueueOpenFile(std::optional<std::string> answer) { FFileAnswers.push_back(std::move(answer)); }
  void QueueDirectory(std::optional<std::string> answer) { FDirAnswers.push_back(std::move(answer)); }
  void QueueSaveWarn(TSaveWarnAnswer answer) { FSaveWarnAnswers.push_back(answer); }
  // What ShellOpen reports (true unless changed).
  void SetShellOpenResult(bool result) { FShellOpenResult = result; }

  const std::vector<TDialogRecord>& Records() const { return FRecords; }
  // The records of one kind, in order.
  std::vector<TDialogRecord> RecordsOf(TDialogRecord::TKind kind) const;
  // Texts of the message boxes shown, in order.
  std::vector<std::string> MessageTexts() const;
  // Current nesting of the wait cursor (0: normal cursor).
  int WaitDepth() const { return FWaitDepth; }
  // Whether every queued answer was used.
  bool AllAnswersUsed() const;
  void ClearRecords() { FRecords.clear(); }

  TModalResult MessageBox(std::string_view title, std::string_view text, TMsgDlgType type,
                          TMsgDlgButtons buttons) override;
  std::optional<std::string> OpenFile(const TOpenFileRequest& request) override;
  std::optional<std::string> SelectDirectory(const TSelectDirectoryRequest& request) override;
  TSaveWarnAnswer SaveWarnDialog(const TSaveWarnRequest& request) override;
  bool ShellOpen(std::string_view fileName) override;
  void SetWaitCursor(bool busy) override;

 private:
  std::deque<TModalResult> FMessageAnswers;
  std::deque<std::optional<std::string>> FFileAnswers;
  std::deque<std::optional<std::string>> FDirAnswers;
  std::deque<TSaveWarnAnswer> FSaveWarnAnswers;
  bool FShellOpenResult = true;
  int FWaitDepth = 0;
  std::vector<TDialogRecord> FRecords;
};

}  // namespace vex
