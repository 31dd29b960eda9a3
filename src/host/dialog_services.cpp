/*
 * Plays the dialogs without showing anything: a request is first appended to one shared record
 * list and then answered. Message boxes, files, folders and save warnings draw on separate queues,
 * so answers of different kinds need no common order. Since the record comes before the answer, a
 * question that throws for want of an answer still appears in the records.
 */
#include "host/dialog_services.h"

#include <algorithm>
#include <stdexcept>

namespace vex {

namespace {

template <class Answer>
Answer TakeAnswer(std::deque<Answer>& queue, std::string_view question) {
  if (queue.empty())
    throw std::logic_error("no scripted answer for: " + std::string(question));
  // The answer is moved out first because pop_front destroys the element that front refers to.
  Answer answer = std::move(queue.front());
  queue.pop_front();
  return answer;
}

}  // namespace

std::vector<TDialogRecord> TScriptedDialogs::RecordsOf(TDialogRecord::TKind kind) const {
  std::vector<TDialogRecord> found;
  std::copy_if(FRecords.begin(), FRecords.end(), std::back_inserter(found),
               [kind](const TDialogRecord& r) { return r.Kind == kind; });
  return found;
}

std::vector<std::string> TScriptedDialogs::MessageTexts() const {
  std::vector<std::string> texts;
  for (const TDialogRecord& r : RecordsOf(TDialogRecord::TKind::MessageBox)) texts.push_back(r.Text);
  return texts;
}

// ShellOpen has no part in this: its result is a fixed flag, not a queued answer.
bool TScriptedDialogs::AllAnswersUsed() const {
  return FMessageAnswers.empty() && FFileAnswers.empty() && FDirAnswers.empty() &&
         FSaveWarnAnswers.empty();
}

TModalResult TScriptedDialogs::MessageBox(std::string_view title, std::string_view text,
                                          TMsgDlgType type, TMsgDlgButtons buttons) {
  FRecords.push_back({.Kind = TDialogRecord::TKind::MessageBox,
                      .Title = std::string(title),
                      .Text = std::string(text),
                      .Type = type,
                      .Buttons = buttons});
  // The whole button set is compared, so mbOK | mbCancel (4 | 8 = 12) differs from mbOK (4) and
  // takes a queued answer.
  if (buttons == mbOK) return TModalResult::mrOk;
  return TakeAnswer(FMessageAnswers, "message box \"" + std::string(text) + "\"");
}

std::optional<std::string> TScriptedDialogs::OpenFile(const TOpenFileRequest& request) {
  FRecords.push_back({.Kind = TDialogRecord::TKind::OpenFile,
                      .Title = request.Title,
                      .Text = request.Filter,
                      .Extra = request.InitialDir});
  return TakeAnswer(FFileAnswers, "open-file dialog \"" + request.Filter + "\"");
}

std::optional<std::string> TScriptedDialogs::SelectDirectory(const TSelectDirectoryRequest& request) {
  // Text holds the preselected folder here and Extra the root, whereas an OpenFile record keeps
  // its starting folder in Extra.
  FRecords.push_back({.Kind = TDialogRecord::TKind::SelectDirectory,
                      .Title = request.Title,
                      .Text = request.Directory,
                      .Extra = request.Root});
  return TakeAnswer(FDirAnswers, "folder picker \"" + request.Title + "\"");
}

TSaveWarnAnswer TScriptedDialogs::SaveWarnDialog(const TSaveWarnRequest& request) {
  FRecords.push_back({.Kind = TDialogRecord::TKind::SaveWarn,
                      .Title = request.Caption,
                      .Text = request.Question,
                      .Extra = request.Note});
  return TakeAnswer(FSaveWarnAnswers, "save warning \"" + request.Question + "\"");
}

bool TScriptedDialogs::ShellOpen(std::string_view fileName) {
  FRecords.push_back({.Kind = TDialogRecord::TKind::ShellOpen, .Text = std::string(fileName)});
  return FShellOpenResult;
}

void TScriptedDialogs::SetWaitCursor(bool busy) {
  FRecords.push_back({.Kind = TDialogRecord::TKind::WaitCursor, .Busy = busy});
  // The depth is not clamped: show, show, restore leaves 1, and a restore without a show gives -1.
  FWaitDepth += busy ? 1 : -1;
}

}  // namespace vex
